// A host drives the processor from several threads at once: the audio thread runs
// without pause while another thread saves and restores state, a third automates the
// faders with gestures, and the message thread opens, paints and closes the face.
// Run under ThreadSanitizer this finds data races; in any build it finds deadlocks (a
// watchdog stops a run that hangs) and lost parameter values.

#include "Parameters.h"
#include "VantorelProcessor.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace
{
namespace params = vantorel::parameters;
using Clock = std::chrono::steady_clock;

// Each writer stops at this point at the latest, however slow the build (sanitizers).
constexpr auto runTime = std::chrono::milliseconds (1500);
constexpr auto hangLimit = std::chrono::seconds (90);
constexpr int blockSize = 256;

/** Aborts the process if the test has not finished in time: a deadlock fails loudly
    instead of hanging the whole test run. */
class Watchdog
{
public:
    Watchdog()
        : thread (
              [this]
              {
                  std::unique_lock<std::mutex> lock (mutex);
                  if (!finished.wait_for (lock, hangLimit, [this] { return done; }))
                  {
                      std::fprintf (stderr, "Concurrency test hung for %d s: deadlock\n", (int) hangLimit.count());
                      std::abort();
                  }
              })
    {
    }

    ~Watchdog()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            done = true;
        }
        finished.notify_one();
        thread.join();
    }

private:
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::thread thread;
};

/** Normalised values on a 1/1024 grid map to plain values and back without rounding,
    so the checks below can compare exactly. */
float gridValue (int k)
{
    return (float) (k % 1025) / 1024.0f;
}

juce::MemoryBlock blockListing (const std::vector<std::pair<const char*, float>>& values,
                                const char* rootName = "STATE")
{
    juce::XmlElement state (rootName);
    for (const auto& [id, plain] : values)
    {
        auto* child = state.createNewChildElement ("PARAM");
        child->setAttribute ("id", id);
        child->setAttribute ("value", plain);
    }
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (state, block);
    return block;
}

/** The plain value a saved block holds for a parameter, or NaN when it is missing. */
float savedValue (const juce::MemoryBlock& block, const char* id)
{
    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    if (xml == nullptr)
        return std::nanf ("");
    for (const auto* child : xml->getChildWithTagNameIterator ("PARAM"))
        if (child->getStringAttribute ("id") == id)
            return (float) child->getDoubleAttribute ("value", std::nan (""));
    return std::nanf ("");
}

/** The audio thread: blocks of noise, one in seven through the host's bypass path. */
class AudioThread
{
public:
    explicit AudioThread (VantorelProcessor& p)
        : processor (p)
        , thread ([this] { run(); })
    {
    }

    ~AudioThread()
    {
        stop = true;
        thread.join();
    }

    int blocks() const { return count.load(); }
    bool outputStayedFinite() const { return finite.load(); }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        juce::Random random (11);

        while (!stop)
        {
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (channel, i, random.nextFloat() * 2.0f - 1.0f);

            if (count % 7 == 3)
                processor.processBlockBypassed (buffer, midi);
            else
                processor.processBlock (buffer, midi);

            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < blockSize; ++i)
                    if (!std::isfinite (buffer.getSample (channel, i)))
                        finite = false;
            ++count;
        }
    }

    VantorelProcessor& processor;
    std::atomic<bool> stop {false};
    std::atomic<int> count {0};
    std::atomic<bool> finite {true};
    std::thread thread;
};

/** Runs the message thread's share: opens the face, lets its timers and painting run,
    optionally moves a parameter as a click would, and closes it again. */
template <typename WhileOpen>
int cycleTheEditor (VantorelProcessor& processor, Clock::time_point until, WhileOpen&& whileOpen)
{
    auto* mm = juce::MessageManager::getInstance();
    int cycles = 0;

    while (Clock::now() < until)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        if (editor == nullptr)
            break;

        // Not put on the desktop: JUCE's window set-up needs atoms that only a window
        // manager creates, and the bare X server the tests run on has none. Timers,
        // attachments and painting run all the same.
        editor->setVisible (true);
        mm->runDispatchLoopUntil (15);
        (void) editor->createComponentSnapshot (editor->getLocalBounds());
        whileOpen (cycles);
        mm->runDispatchLoopUntil (5);
        editor.reset();
        mm->runDispatchLoopUntil (2);
        ++cycles;
    }
    return cycles;
}

class Concurrency : public ::testing::Test
{
protected:
    void SetUp() override
    {
        processor.setRateAndBufferSizeDetails (48000.0, blockSize);
        processor.prepareToPlay (48000.0, blockSize);
    }

    juce::RangedAudioParameter& parameter (int index)
    {
        return *processor.parameters.getParameter (params::ids[(size_t) index]);
    }

    float plain (int index) { return processor.parameters.getRawParameterValue (params::ids[(size_t) index])->load(); }

    // What the host would get back after all threads have finished: let the message
    // thread deliver what is still queued first.
    juce::MemoryBlock settle()
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block;
    }

    /** Audio, fader automation, a second host thread doing stateWork (which returns the
        stereo choice it set), and the face with ON clicks, all until the run time is up. */
    template <typename StateWork>
    void runHostSession (StateWork&& stateWork)
    {
        const auto until = Clock::now() + runTime;
        AudioThread audio (processor);

        std::thread automation (
            [&]
            {
                for (int k = 0; Clock::now() < until; ++k)
                {
                    const int band = k % vantorel::numBands;
                    const float value = gridValue (k * 37 + band);
                    auto& p = parameter (band);
                    p.beginChangeGesture();
                    p.setValueNotifyingHost (value);
                    p.endChangeGesture();
                    lastBand[(size_t) band] = p.convertFrom0to1 (value);
                }
            });

        std::thread state (
            [&]
            {
                for (int k = 0; Clock::now() < until; ++k)
                    lastStereo = stateWork (k);
            });

        const int cycles = cycleTheEditor (processor, until,
                                           [&] (int cycle)
                                           {
                                               auto& onSwitch = parameter (params::bypass);
                                               const float value = cycle % 2 == 0 ? 1.0f : 0.0f;
                                               onSwitch.beginChangeGesture();
                                               onSwitch.setValueNotifyingHost (value);
                                               onSwitch.endChangeGesture();
                                               lastBypass = value;
                                           });

        automation.join();
        state.join();
        EXPECT_GT (cycles, 0);
        EXPECT_GT (audio.blocks(), 0);
        EXPECT_TRUE (audio.outputStayedFinite());
    }

    void expectEveryWriterKeptItsLastValue()
    {
        const auto saved = settle();

        for (int band = 0; band < vantorel::numBands; ++band)
        {
            const auto* id = params::ids[(size_t) band];
            EXPECT_EQ (plain (band), lastBand[(size_t) band].load()) << id;
            EXPECT_EQ (savedValue (saved, id), lastBand[(size_t) band].load()) << id;
        }
        EXPECT_EQ (plain (params::stereo), lastStereo.load());
        EXPECT_EQ (savedValue (saved, "stereo"), lastStereo.load());
        EXPECT_EQ (plain (params::bypass), lastBypass.load());
        EXPECT_EQ (savedValue (saved, "bypass"), lastBypass.load());
    }

    Watchdog watchdog;
    VantorelProcessor processor;
    std::array<std::atomic<float>, vantorel::numBands> lastBand {};
    std::atomic<float> lastStereo {0.0f};
    std::atomic<float> lastBypass {0.0f};
};
} // namespace

// Whole presets restored over and over while audio runs and the face comes and goes:
// the last preset restored is what the parameters hold and what is saved.
TEST_F (Concurrency, PresetsRestoredWhileAudioRunsAndTheFaceOpens)
{
    // Every parameter listed: the bands, then stereo and bypass.
    const auto listing = [] (const std::array<float, 6>& bands, float stereo, float bypass)
    {
        std::vector<std::pair<const char*, float>> values;
        for (int band = 0; band < vantorel::numBands; ++band)
            values.push_back ({params::ids[(size_t) band], bands[(size_t) band % bands.size()]});
        values.push_back ({params::ids[params::stereo], stereo});
        values.push_back ({params::ids[params::bypass], bypass});
        return blockListing (values);
    };
    const auto presetA = listing ({1.5f, -0.75f, 0.25f, -3.0f, 3.0f, -1.25f}, 1.0f, 0.0f);
    const auto presetB = listing ({-2.5f, 2.0f, -0.5f, 0.125f, -1.0f, 2.75f}, 2.0f, 1.0f);
    const auto until = Clock::now() + runTime;
    std::atomic<int> restores {0};
    std::atomic<bool> savedBlocksReadable {true};

    {
        AudioThread audio (processor);
        std::thread state (
            [&]
            {
                juce::MemoryBlock saved;
                while (Clock::now() < until)
                {
                    const auto& preset = restores % 2 == 0 ? presetA : presetB;
                    processor.setStateInformation (preset.getData(), (int) preset.getSize());
                    processor.getStateInformation (saved);
                    if (std::isnan (savedValue (saved, "weight")) || std::isnan (savedValue (saved, "bypass")))
                        savedBlocksReadable = false;
                    ++restores;
                }
            });

        const int cycles = cycleTheEditor (processor, until, [] (int) {});
        state.join();

        EXPECT_GT (cycles, 0);
        EXPECT_GT (audio.blocks(), 0);
        EXPECT_TRUE (audio.outputStayedFinite());
    }

    EXPECT_TRUE (savedBlocksReadable);
    const auto& last = (restores - 1) % 2 == 0 ? presetA : presetB;
    const auto saved = settle();

    for (int i = 0; i < params::count; ++i)
    {
        const auto* id = params::ids[(size_t) i];
        EXPECT_EQ (plain (i), savedValue (last, id)) << id;
        EXPECT_EQ (savedValue (saved, id), savedValue (last, id)) << id;
    }
}

// Automation with gestures on the six faders from one thread, a second thread that
// moves the stereo choice while saving state and offering the processor damaged blocks,
// and the ON switch clicked on the face, all at once: each parameter ends at the last
// value its own writer set, and a saved block says the same.
TEST_F (Concurrency, AutomationSavesAndClicksKeepTheirLastValues)
{
    runHostSession (
        [this] (int k)
        {
            const auto choice = (float) (k % 3);
            auto& stereo = parameter (params::stereo);
            stereo.beginChangeGesture();
            stereo.setValueNotifyingHost (stereo.convertTo0to1 (choice));
            stereo.endChangeGesture();

            juce::MemoryBlock saved;
            processor.getStateInformation (saved);
            // A truncated copy of a real block and a block of another product are ignored,
            // whatever else is going on.
            processor.setStateInformation (saved.getData(), (int) saved.getSize() / 2);
            const auto foreign = blockListing ({{"weight", 2.0f}}, "OTHER");
            processor.setStateInformation (foreign.getData(), (int) foreign.getSize());
            return choice;
        });
    expectEveryWriterKeptItsLastValue();
}

// The same session, but the stereo choice arrives through restored blocks that list only
// it. The faders must keep what automation last set: a partial restore that merges in a
// copy of the tree taken before it was applied writes that copy's stale fader values back
// over any automation that landed in between.
TEST_F (Concurrency, PartialRestoresLeaveAutomatedFadersAlone)
{
    runHostSession (
        [this] (int k)
        {
            const auto choice = (float) (k % 3);
            const auto block = blockListing ({{"stereo", choice}});
            processor.setStateInformation (block.getData(), (int) block.getSize());
            return choice;
        });
    expectEveryWriterKeptItsLastValue();
}
