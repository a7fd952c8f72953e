#pragma once

// Counts the allocations, frees and lock calls a thread makes while it has armed the counters.
// It replaces the C allocator (JUCE's HeapBlock and MemoryBlock use malloc directly) and
// operator new and delete, and wraps the pthread lock calls; all of them count only on the
// armed thread, so other threads (JUCE's timers and message queue, a host's) cannot disturb
// the result. Locks built on atomics alone (juce::SpinLock) are invisible here. As with
// ReplacedAllocation.h, one file of an executable includes this, which links with -ldl.

#include "ReplacedAllocation.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <dlfcn.h>
#include <pthread.h>

// A sanitizer brings its own allocator; under one only operator new and delete are counted.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VANTOREL_COUNT_MALLOC 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define VANTOREL_COUNT_MALLOC 0
#endif
#endif
#ifndef VANTOREL_COUNT_MALLOC
#define VANTOREL_COUNT_MALLOC 1
#endif

namespace vantorel::test
{
inline thread_local bool armed = false;
inline std::atomic<int> allocations {0};
inline std::atomic<int> deallocations {0};
inline std::atomic<int> lockCalls {0};

inline void count (std::atomic<int>& counter) noexcept
{
    if (armed)
        counter.fetch_add (1, std::memory_order_relaxed);
}

/** Counts allocations, frees and lock calls made by this thread inside its scope. */
struct Watch
{
    Watch()
    {
        allocations = 0;
        deallocations = 0;
        lockCalls = 0;
        armed = true;
    }
    ~Watch() { armed = false; }
};

template <typename Object>
using LockFunction = int (*) (Object*);

template <typename Object>
LockFunction<Object> nextLockFunction (const char* name)
{
    return reinterpret_cast<LockFunction<Object>> (dlsym (RTLD_NEXT, name));
}

template <typename Object>
int countLock (LockFunction<Object> next, Object* object)
{
    count (lockCalls);
    return next (object);
}
} // namespace vantorel::test

#if VANTOREL_COUNT_MALLOC
// glibc's own entry points, which the replacements below hand on to.
extern "C" void* __libc_malloc (std::size_t);
extern "C" void* __libc_calloc (std::size_t, std::size_t);
extern "C" void* __libc_realloc (void*, std::size_t);
extern "C" void* __libc_memalign (std::size_t, std::size_t);
extern "C" void __libc_free (void*);

// The executable's definitions win over libc's for every caller in the process.
extern "C" void* malloc (std::size_t size) noexcept
{
    vantorel::test::count (vantorel::test::allocations);
    return __libc_malloc (size);
}
extern "C" void* calloc (std::size_t number, std::size_t size) noexcept
{
    vantorel::test::count (vantorel::test::allocations);
    return __libc_calloc (number, size);
}
extern "C" void* realloc (void* memory, std::size_t size) noexcept
{
    vantorel::test::count (vantorel::test::allocations);
    return __libc_realloc (memory, size);
}
extern "C" int posix_memalign (void** memory, std::size_t alignment, std::size_t size) noexcept
{
    vantorel::test::count (vantorel::test::allocations);
    *memory = __libc_memalign (alignment, size);
    return *memory != nullptr ? 0 : ENOMEM;
}
extern "C" void* aligned_alloc (std::size_t alignment, std::size_t size) noexcept
{
    vantorel::test::count (vantorel::test::allocations);
    return __libc_memalign (alignment, size);
}
extern "C" void free (void* memory) noexcept
{
    if (memory != nullptr)
        vantorel::test::count (vantorel::test::deallocations);
    __libc_free (memory);
}
#endif

// operator new and delete, which the whole executable, JUCE included, allocates through.
void vantorel::test::onReplacedAllocate (std::size_t) noexcept
{
    if (!VANTOREL_COUNT_MALLOC)
        count (allocations); // otherwise malloc counts it
}

void vantorel::test::onReplacedRelease (void* memory) noexcept
{
    if (!VANTOREL_COUNT_MALLOC && memory != nullptr)
        count (deallocations);
}

extern "C" int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    using namespace vantorel::test;
    static const auto next = nextLockFunction<pthread_mutex_t> ("pthread_mutex_lock");
    return countLock (next, mutex);
}
extern "C" int pthread_mutex_trylock (pthread_mutex_t* mutex)
{
    using namespace vantorel::test;
    static const auto next = nextLockFunction<pthread_mutex_t> ("pthread_mutex_trylock");
    return countLock (next, mutex);
}
extern "C" int pthread_rwlock_rdlock (pthread_rwlock_t* lock)
{
    using namespace vantorel::test;
    static const auto next = nextLockFunction<pthread_rwlock_t> ("pthread_rwlock_rdlock");
    return countLock (next, lock);
}
extern "C" int pthread_rwlock_wrlock (pthread_rwlock_t* lock)
{
    using namespace vantorel::test;
    static const auto next = nextLockFunction<pthread_rwlock_t> ("pthread_rwlock_wrlock");
    return countLock (next, lock);
}
