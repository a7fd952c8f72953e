// The audio routine must neither allocate nor lock. This executable replaces the global
// allocation functions and wraps the pthread mutex calls; both count only while the calling
// thread has armed them, so JUCE's own threads (timers, message queue) cannot disturb the
// result. Locks built on atomics alone (juce::SpinLock) are invisible here; the routine takes
// none: it reads parameters through the tree's atomics and writes only relaxed atomics.

#include "ProcessorTestUtils.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <dlfcn.h>
#include <new>
#include <pthread.h>

namespace
{
thread_local bool armed = false;
std::atomic<int> allocations {0};
std::atomic<int> lockCalls {0};

void* allocate (std::size_t size, std::size_t alignment = 0)
{
    if (armed)
        allocations.fetch_add (1);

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

/** Counts allocations and mutex calls made by this thread inside its scope. */
struct Watch
{
    Watch()
    {
        allocations = 0;
        lockCalls = 0;
        armed = true;
    }
    ~Watch() { armed = false; }
};

using MutexFunction = int (*) (pthread_mutex_t*);

MutexFunction nextMutexFunction (const char* name)
{
    return reinterpret_cast<MutexFunction> (dlsym (RTLD_NEXT, name));
}
} // namespace

// Global replacements: these are what the whole executable, JUCE included, allocates through.
void* operator new (std::size_t size)
{
    if (auto* memory = allocate (size))
        return memory;
    throw std::bad_alloc();
}
void* operator new[] (std::size_t size)
{
    return operator new (size);
}
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    return allocate (size);
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    return allocate (size);
}
void* operator new (std::size_t size, std::align_val_t alignment)
{
    if (auto* memory = allocate (size, (std::size_t) alignment))
        return memory;
    throw std::bad_alloc();
}
void* operator new[] (std::size_t size, std::align_val_t alignment)
{
    return operator new (size, alignment);
}
void operator delete (void* memory) noexcept
{
    std::free (memory);
}
void operator delete[] (void* memory) noexcept
{
    std::free (memory);
}
#if __cpp_sized_deallocation
void operator delete (void* memory, std::size_t) noexcept
{
    std::free (memory);
}
#endif
#if __cpp_sized_deallocation
void operator delete[] (void* memory, std::size_t) noexcept
{
    std::free (memory);
}
#endif
void operator delete (void* memory, std::align_val_t) noexcept
{
    std::free (memory);
}
void operator delete[] (void* memory, std::align_val_t) noexcept
{
    std::free (memory);
}
#if __cpp_sized_deallocation
void operator delete (void* memory, std::size_t, std::align_val_t) noexcept
{
    std::free (memory);
}
#endif
#if __cpp_sized_deallocation
void operator delete[] (void* memory, std::size_t, std::align_val_t) noexcept
{
    std::free (memory);
}
#endif

// The executable's definitions win over libc's for every caller in the process.
extern "C" int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    static const auto next = nextMutexFunction ("pthread_mutex_lock");
    if (armed)
        lockCalls.fetch_add (1);
    return next (mutex);
}

extern "C" int pthread_mutex_trylock (pthread_mutex_t* mutex)
{
    static const auto next = nextMutexFunction ("pthread_mutex_trylock");
    if (armed)
        lockCalls.fetch_add (1);
    return next (mutex);
}

namespace
{
using vantorel::test::FakePlayHead;
using vantorel::test::setPlain;

TEST (RealtimeSafety, TheCountersSeeAllocationsAndLocks)
{
    {
        const Watch watch;
        int* volatile escaped = new int (3); // volatile: the compiler may not elide it
        delete escaped;
        std::mutex mutex;
        const std::lock_guard<std::mutex> lock (mutex);
    }
    EXPECT_EQ (allocations.load(), 1);
    EXPECT_EQ (lockCalls.load(), 1);
}

void runScenario (VantorelProcessor& processor, int numChannels)
{
    FakePlayHead head;
    head.position = juce::AudioPlayHead::PositionInfo {};
    head.position->setTimeInSamples (int64_t {1000});
    processor.setPlayHead (&head);
    processor.prepareToPlay (48000.0, 512);

    juce::AudioBuffer<float> buffer (numChannels, 512);
    juce::MidiBuffer midi;
    int64_t position = 0;
    auto fill = [&] (int samples)
    {
        buffer.setSize (numChannels, samples, false, false, true);
        vantorel::test::fillSine (buffer, 997.0, 48000.0, 0.5f, position);
        position += samples;
    };

    // The first block may touch lazily created framework state; it is not counted.
    fill (512);
    processor.processBlock (buffer, midi);

    const char* const bands[] = {"weight", "body", "box", "voice", "bite", "air"};
    int step = 0;

    // Parameter moves, stereo changes and bypass flips between blocks, from this thread.
    auto changeSomething = [&]
    {
        setPlain (processor, bands[step % 6], (float) ((step % 7) - 3));
        if (step % 5 == 0)
            setPlain (processor, "stereo", (float) ((step / 5) % 3));
        if (step % 9 == 0)
            setPlain (processor, "bypass", (step / 9) % 2 == 0 ? 1.0f : 0.0f);
        if (step % 13 == 0)
            head.position.reset();
        else if (step % 13 == 1)
            head.position = juce::AudioPlayHead::PositionInfo {};
        ++step;
    };

    const int blockSizes[] = {512, 1, 31, 32, 33, 480, 0, 512, 7};

    for (int round = 0; round < 40; ++round)
    {
        for (const int samples : blockSizes)
        {
            changeSomething();
            fill (samples);
            const Watch watch;

            if (round % 4 == 3)
                processor.processBlockBypassed (buffer, midi);
            else
                processor.processBlock (buffer, midi);

            ASSERT_EQ (allocations.load(), 0) << "round " << round << ", " << samples << " samples";
            ASSERT_EQ (lockCalls.load(), 0) << "round " << round << ", " << samples << " samples";
        }
    }

    processor.setPlayHead (nullptr);
}

TEST (RealtimeSafety, StereoAudioRoutineNeitherAllocatesNorLocks)
{
    VantorelProcessor processor;
    runScenario (processor, 2);
}

TEST (RealtimeSafety, MonoAudioRoutineNeitherAllocatesNorLocks)
{
    VantorelProcessor processor;
    juce::AudioProcessor::BusesLayout mono;
    mono.inputBuses.add (juce::AudioChannelSet::mono());
    mono.outputBuses.add (juce::AudioChannelSet::mono());
    ASSERT_TRUE (processor.setBusesLayout (mono));
    runScenario (processor, 1);
}

} // namespace
