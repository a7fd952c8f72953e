#pragma once

// The global operator new and delete, replaced for a whole executable (JUCE and GoogleTest
// included) so that a test can count what they are asked for. The including file defines the
// two hooks below, and only one file of an executable includes this: a replacement is an
// ordinary definition, never an inline one.

#include <cstddef>
#include <cstdlib>
#include <new>

namespace vantorel::test
{
/** Told of each allocation operator new makes, before it makes it. */
void onReplacedAllocate (std::size_t size) noexcept;
/** Told of each pointer operator delete gives back (null included). */
void onReplacedRelease (void* memory) noexcept;

inline void* replacedAllocate (std::size_t size, std::size_t alignment) noexcept
{
    onReplacedAllocate (size);

    if (size == 0)
        size = 1;

    void* memory = nullptr;
    if (alignment > alignof (std::max_align_t))
    {
        if (posix_memalign (&memory, alignment, size) != 0)
            memory = nullptr;
    }
    else
    {
        memory = std::malloc (size);
    }

    return memory;
}

inline void replacedRelease (void* memory) noexcept
{
    onReplacedRelease (memory);
    std::free (memory);
}
} // namespace vantorel::test

void* operator new (std::size_t size)
{
    if (auto* memory = vantorel::test::replacedAllocate (size, 0))
        return memory;
    throw std::bad_alloc();
}
void* operator new[] (std::size_t size)
{
    return operator new (size);
}
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    return vantorel::test::replacedAllocate (size, 0);
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    return vantorel::test::replacedAllocate (size, 0);
}
void* operator new (std::size_t size, std::align_val_t alignment)
{
    if (auto* memory = vantorel::test::replacedAllocate (size, (std::size_t) alignment))
        return memory;
    throw std::bad_alloc();
}
void* operator new[] (std::size_t size, std::align_val_t alignment)
{
    return operator new (size, alignment);
}
void operator delete (void* memory) noexcept
{
    vantorel::test::replacedRelease (memory);
}
void operator delete[] (void* memory) noexcept
{
    vantorel::test::replacedRelease (memory);
}
void operator delete (void* memory, std::align_val_t) noexcept
{
    vantorel::test::replacedRelease (memory);
}
void operator delete[] (void* memory, std::align_val_t) noexcept
{
    vantorel::test::replacedRelease (memory);
}
#if !__cpp_sized_deallocation
// <new> declares the sized forms only when this compiler calls them, but code built with them
// (GoogleTest, from g++) calls them all the same: replace them too, or a sanitizer's own would
// free what ours allocated.
void operator delete (void*, std::size_t) noexcept;
void operator delete[] (void*, std::size_t) noexcept;
void operator delete (void*, std::size_t, std::align_val_t) noexcept;
void operator delete[] (void*, std::size_t, std::align_val_t) noexcept;
#endif
void operator delete (void* memory, std::size_t) noexcept
{
    vantorel::test::replacedRelease (memory);
}
void operator delete[] (void* memory, std::size_t) noexcept
{
    vantorel::test::replacedRelease (memory);
}
void operator delete (void* memory, std::size_t, std::align_val_t) noexcept
{
    vantorel::test::replacedRelease (memory);
}
void operator delete[] (void* memory, std::size_t, std::align_val_t) noexcept
{
    vantorel::test::replacedRelease (memory);
}
