// The audio routine must neither allocate, free nor lock. This executable counts the
// allocator's and the pthread lock calls made while a thread has armed them. Locks built on
// atomics alone (juce::SpinLock) are invisible to that; the routine takes none: it reads
// parameters through the tree's atomics and writes only relaxed atomics.

#include "CountedCalls.h"
#include "ProcessorTestUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <shared_mutex>

namespace
{
using namespace vantorel::test;

struct Counts
{
    int allocations, deallocations, locks;
};

// Tests the instrument itself: the zeros demanded of the audio routine mean something only if the
// counters do see such calls.
TEST (RealtimeSafety, TheCountersSeeAllocationsFreesAndLocks)
{
    struct Case
    {
        const char* what;
        // A plain function pointer, which a lambda without captures converts to. Calling it
        // allocates nothing of its own.
        void (*run)();
        Counts expected;
        // True for cases that reach malloc, calloc or realloc directly, without passing through
        // operator new.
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
             // A realloc counts as one allocation and no free, so with the calloc before and the
             // free after, the case expects {2, 1, 0}.
             memory = std::realloc (memory, 1 << 16);
             std::free (memory);
         },
         {2, 1, 0},
         true},
        {"a std::mutex",
         []
         {
             std::mutex mutex;
             // Only taking the lock counts. The unlock at the end of the scope adds nothing.
             const std::lock_guard<std::mutex> lock (mutex);
         },
         {0, 0, 1},
         false},
        {"a CriticalSection",
         []
         {
             const juce::CriticalSection section;
             const juce::ScopedLock lock (section);
             // A CriticalSection is re-entrant, so the same thread gets it twice without blocking.
             // The try counts as a lock call too, which makes two.
             const juce::ScopedTryLock tryLock (section);
         },
         {0, 0, 2},
         false},
        {"a shared_mutex both ways",
         []
         {
             std::shared_mutex mutex;
             {
                 // The reader has to leave its scope first: asking for the exclusive lock while
                 // still holding the shared one could deadlock.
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
            // The inner scope limits the watch to the call, so the checks below are made outside
            // it. The expected numbers are absolute, so counts must not carry over from the case
            // before.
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

// Runs one block right after the prepare and then 40 rounds of nine blocks, changing parameters
// and transport in between. The watch covers only the processing call. Setup, parameter changes
// and refilling may allocate or lock, so they stay outside it.
template <typename Sample>
void runScenario (VantorelProcessor& processor, int numChannels)
{
    FakePlayHead head;
    head.position = juce::AudioPlayHead::PositionInfo {};
    // Only a sample position, so the first block has to derive the seconds itself.
    head.position->setTimeInSamples (int64_t {1000});
    processor.setPlayHead (&head);
    processor.prepareToPlay (48000.0, 512);

    juce::AudioBuffer<Sample> buffer (numChannels, 512);
    juce::MidiBuffer midi;
    int64_t position = 0;
    auto fill = [&] (int samples)
    {
        // The last argument keeps the memory from the first, largest size. Old contents need not
        // be kept or cleared, as fillSine overwrites them.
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
        // Gains run from -3 to 3 dB. Six bands against seven gains means that each band meets each
        // gain within 42 steps.
        setPlain (processor, vantorel::bandTable[(size_t) (step % vantorel::numBands)].id, (float) ((step % 7) - 3));
        if (step % 5 == 0)
            setPlain (processor, "stereo", (float) ((step / 5) % 3));
        // A round has nine blocks, so this falls on the first block of each: the parameter is on
        // in even rounds and off in odd ones. The host's bypass below runs in rounds 3, 7, 11 and
        // so on, when the parameter is off, so each kind of bypass is met alone.
        if (step % 9 == 0)
            setPlain (processor, "bypass", (step / 9) % 2 == 0 ? 1.0f : 0.0f);
        // One block in thirteen sees no position. The next gets a position without a time, which
        // then stays for eleven more.
        if (step % 13 == 0)
            head.position.reset();
        else if (step % 13 == 1)
            head.position = juce::AudioPlayHead::PositionInfo {};
        ++step;
    };

    // Includes an empty block, a single sample and sizes on either side of 32. The largest equals
    // the prepared 512.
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

    // The head is local to this function while the processor belongs to the caller, so its pointer
    // must not stay behind.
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
            // Layout and precision are both chosen before runScenario calls prepareToPlay.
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
