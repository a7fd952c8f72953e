// The audio routine must neither allocate, free nor lock. This executable replaces the
// global allocation functions and the C allocator (JUCE's HeapBlock and MemoryBlock use
// malloc directly) and wraps the pthread lock calls; all of them count only while the calling
// thread has armed them, so JUCE's own threads (timers, message queue) cannot disturb the
// result. Locks built on atomics alone (juce::SpinLock) are invisible here; the routine takes
// none: it reads parameters through the tree's atomics and writes only relaxed atomics.

#include "ProcessorTestUtils.h"
#include "ReplacedAllocation.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <dlfcn.h>
#include <mutex>
#include <new>
#include <pthread.h>
#include <shared_mutex>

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

namespace
{
thread_local bool armed = false;
std::atomic<int> allocations {0};
std::atomic<int> deallocations {0};
std::atomic<int> lockCalls {0};

void count (std::atomic<int>& counter) noexcept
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
} // namespace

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
    count (allocations);
    return __libc_malloc (size);
}
extern "C" void* calloc (std::size_t number, std::size_t size) noexcept
{
    count (allocations);
    return __libc_calloc (number, size);
}
extern "C" void* realloc (void* memory, std::size_t size) noexcept
{
    count (allocations);
    return __libc_realloc (memory, size);
}
extern "C" int posix_memalign (void** memory, std::size_t alignment, std::size_t size) noexcept
{
    count (allocations);
    *memory = __libc_memalign (alignment, size);
    return *memory != nullptr ? 0 : ENOMEM;
}
extern "C" void* aligned_alloc (std::size_t alignment, std::size_t size) noexcept
{
    count (allocations);
    return __libc_memalign (alignment, size);
}
extern "C" void free (void* memory) noexcept
{
    if (memory != nullptr)
        count (deallocations);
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
    static const auto next = nextLockFunction<pthread_mutex_t> ("pthread_mutex_lock");
    return countLock (next, mutex);
}
extern "C" int pthread_mutex_trylock (pthread_mutex_t* mutex)
{
    static const auto next = nextLockFunction<pthread_mutex_t> ("pthread_mutex_trylock");
    return countLock (next, mutex);
}
extern "C" int pthread_rwlock_rdlock (pthread_rwlock_t* lock)
{
    static const auto next = nextLockFunction<pthread_rwlock_t> ("pthread_rwlock_rdlock");
    return countLock (next, lock);
}
extern "C" int pthread_rwlock_wrlock (pthread_rwlock_t* lock)
{
    static const auto next = nextLockFunction<pthread_rwlock_t> ("pthread_rwlock_wrlock");
    return countLock (next, lock);
}

namespace
{
struct Counts
{
    int allocations, deallocations, locks;
};

TEST (RealtimeSafety, TheCountersSeeAllocationsFreesAndLocks)
{
    struct Case
    {
        const char* what;
        void (*run)();
        Counts expected;
        bool needsMallocCounting;
    };
    const Case cases[] = {
        {"new and delete",
         []
         {
             int* volatile escaped = new int (3); // volatile: the compiler may not elide it
             delete escaped;
         },
         {1, 1, 0},
         false},
        {"a HeapBlock",
         []
         {
             juce::HeapBlock<float> block (64);
             block[0] = 1.0f;
         },
         {1, 1, 0},
         true},
        {"calloc and realloc",
         []
         {
             void* volatile memory = std::calloc (4, 4);
             memory = std::realloc (memory, 1 << 16);
             std::free (memory);
         },
         {2, 1, 0},
         true},
        {"a std::mutex",
         []
         {
             std::mutex mutex;
             const std::lock_guard<std::mutex> lock (mutex);
         },
         {0, 0, 1},
         false},
        {"a CriticalSection",
         []
         {
             const juce::CriticalSection section;
             const juce::ScopedLock lock (section);
             const juce::ScopedTryLock tryLock (section);
         },
         {0, 0, 2},
         false},
        {"a shared_mutex both ways",
         []
         {
             std::shared_mutex mutex;
             {
                 const std::shared_lock<std::shared_mutex> reader (mutex);
             }
             const std::unique_lock<std::shared_mutex> writer (mutex);
         },
         {0, 0, 2},
         false},
    };

    for (const auto& c : cases)
    {
        if (c.needsMallocCounting && !VANTOREL_COUNT_MALLOC)
            continue;

        {
            const Watch watch;
            c.run();
        }
        EXPECT_EQ (allocations.load(), c.expected.allocations) << c.what;
        EXPECT_EQ (deallocations.load(), c.expected.deallocations) << c.what;
        EXPECT_EQ (lockCalls.load(), c.expected.locks) << c.what;
    }
}

using vantorel::test::FakePlayHead;
using vantorel::test::setPlain;

template <typename Sample>
void runScenario (VantorelProcessor& processor, int numChannels)
{
    FakePlayHead head;
    head.position = juce::AudioPlayHead::PositionInfo {};
    head.position->setTimeInSamples (int64_t {1000});
    processor.setPlayHead (&head);
    processor.prepareToPlay (48000.0, 512);

    juce::AudioBuffer<Sample> buffer (numChannels, 512);
    juce::MidiBuffer midi;
    int64_t position = 0;
    auto fill = [&] (int samples)
    {
        buffer.setSize (numChannels, samples, false, false, true);
        vantorel::test::fillSine (buffer, 997.0, 48000.0, 0.5f, position);
        position += samples;
    };

    // The first block after a prepare counts like any other.
    fill (512);
    {
        const Watch watch;
        processor.processBlock (buffer, midi);
        ASSERT_EQ (allocations.load() + deallocations.load() + lockCalls.load(), 0) << "first block";
    }

    int step = 0;

    // Parameter moves, stereo changes and bypass flips between blocks, from this thread.
    auto changeSomething = [&]
    {
        setPlain (processor, vantorel::bandTable[(size_t) (step % vantorel::numBands)].id, (float) ((step % 7) - 3));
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
            ASSERT_EQ (deallocations.load(), 0) << "round " << round << ", " << samples << " samples";
            ASSERT_EQ (lockCalls.load(), 0) << "round " << round << ", " << samples << " samples";
        }
    }

    processor.setPlayHead (nullptr);
}

// Stereo and mono, on the single- and the double-precision path.
TEST (RealtimeSafety, AudioRoutineNeitherAllocatesNorLocks)
{
    struct Case
    {
        int channels;
        bool doublePrecision;
    };

    for (const auto& c : {Case {2, false}, Case {1, false}, Case {2, true}, Case {1, true}})
    {
        SCOPED_TRACE (::testing::Message() << c.channels << " channels, double " << c.doublePrecision);
        VantorelProcessor processor;

        if (c.channels == 1)
        {
            ASSERT_TRUE (vantorel::test::useMonoLayout (processor));
        }

        if (c.doublePrecision)
        {
            processor.setProcessingPrecision (juce::AudioProcessor::doublePrecision);
            runScenario<double> (processor, c.channels);
        }
        else
        {
            runScenario<float> (processor, c.channels);
        }
    }
}

} // namespace
