#include "FaceWindowRun.h"

#include "FaceLayout.h"
#include "RepaintRecorder.h"
#include "VantorelEditor.h"
#include "VantorelProcessor.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <ctime>
#include <map>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace vantorel::bench
{

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

double threadCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + (double) t.tv_nsec * 1e-9;
}

double processCpuSeconds()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    return (double) usage.ru_utime.tv_sec + (double) usage.ru_utime.tv_usec * 1e-6 + (double) usage.ru_stime.tv_sec +
           (double) usage.ru_stime.tv_usec * 1e-6;
}

int currentThreadId()
{
    return (int) syscall (SYS_gettid);
}

// Each thread's voluntary context switches so far, by thread id: a thread that sleeps and wakes
// again counts one.
std::map<int, long> wakesByThread()
{
    std::map<int, long> wakes;

    for (const auto& entry :
         juce::RangedDirectoryIterator (juce::File ("/proc/self/task"), false, "*", juce::File::findDirectories))
    {
        const auto status = entry.getFile().getChildFile ("status").loadFileAsString();
        const auto line = status.fromFirstOccurrenceOf ("voluntary_ctxt_switches:", false, false)
                              .upToFirstOccurrenceOf ("\n", false, false);
        wakes[entry.getFile().getFileName().getIntValue()] = line.trim().getLargeIntValue();
    }

    return wakes;
}

float reelTravelOf (juce::Component& shown)
{
    auto* editor = dynamic_cast<VantorelEditor*> (&shown);
    return editor != nullptr ? editor->getMotion().reels.reelTravel : 0.0f;
}

// The yardsticks: a window that shows nothing, with or without a 60 Hz timer, and one whose timer
// repaints the face's two busiest regions (the reels and the glass) on every tick, filled plainly.
struct PlainWindow final : juce::Component, juce::Timer
{
    explicit PlainWindow (bool ticking, std::vector<juce::Rectangle<int>> toRepaint = {})
        : regions (std::move (toRepaint))
    {
        setOpaque (true);

        if (ticking)
            startTimerHz (60);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

    void timerCallback() override
    {
        for (const auto& r : regions)
            repaint (r);
    }

    std::vector<juce::Rectangle<int>> regions;
};

// The face's reel and glass regions on a window of this size.
std::vector<juce::Rectangle<int>> busiestRegions (int width, int height)
{
    const auto s = (float) width / (float) vantorel::art::designWidth;
    const auto toWindow = [&] (juce::Rectangle<float> design) {
        return (design * s).getSmallestIntegerContainer().getIntersection ({0, 0, width, height});
    };

    using vantorelui::ReelMotion;
    const auto layout = vantorelui::builtInLayout();
    return {toWindow (ReelMotion::reelRegion (layout.reelLeft).getUnion (ReelMotion::reelRegion (layout.reelRight))),
            toWindow (vantorelui::WindowGlow::glowRegion (layout.window))};
}

// A host's transport: where the next block starts, moving only while playing.
class MovingPlayHead final : public juce::AudioPlayHead
{
public:
    std::atomic<int64_t> position {0};
    bool playing = true;

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        const auto samples = position.load (std::memory_order_relaxed);
        info.setTimeInSamples (samples);
        info.setTimeInSeconds ((double) samples / sampleRate);
        info.setIsPlaying (playing);
        return info;
    }
};
} // namespace

FaceWindowRun::Result FaceWindowRun::run() const
{
    Result result;

    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        return result;

    VantorelProcessor processor;
    processor.setPlayConfigDetails (2, 2, sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    MovingPlayHead head;
    head.playing = playing;
    head.position = 48000 * 30; // somewhere in the song
    processor.setPlayHead (&head);

    // The plain window is the yardstick: what any window of this size costs in this process, with
    // the processor running the same audio, before the face does anything.
    std::unique_ptr<juce::Component> shown;

    if (window == Window::face)
        shown = std::make_unique<VantorelEditor> (processor);
    else if (window == Window::plainRepainting)
        shown = std::make_unique<PlainWindow> (true, busiestRegions (width, height));
    else
        shown = std::make_unique<PlainWindow> (window == Window::plainWithTimer);

    auto& recorder = facet::test::RepaintRecorder::watch (*shown);
    shown->setSize (width, height);
    shown->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    shown->setVisible (true);

    // Let the window come up and paint, and a still face settle into its resting pace, before the clocks
    // start: what is measured is the steady state.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (1500);
    recorder.clear();
    const float travelBefore = reelTravelOf (*shown);

    std::atomic<bool> stop {false};
    std::atomic<double> audioCpu {0.0};
    std::atomic<int> audioThread {0};

    std::thread audio (
        [&]
        {
            audioThread = currentThreadId();
            juce::AudioBuffer<float> buffer (2, blockSize);
            juce::MidiBuffer midi;
            int64_t sample = 0;
            const double start = threadCpuSeconds();
            auto next = std::chrono::steady_clock::now();
            const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration> (
                std::chrono::duration<double> (blockSize / sampleRate));

            while (!stop.load())
            {
                // A mix at about -12 dBFS whose loudness breathes, as music's does.
                for (int i = 0; i < blockSize; ++i, ++sample)
                {
                    const double t = (double) sample / sampleRate;
                    const float swell = (float) (0.5 + 0.5 * std::sin (6.283185307179586 * 0.7 * t));
                    const float x = playing ? 0.35f * swell * (float) std::sin (6.283185307179586 * 220.0 * t) : 0.0f;
                    buffer.setSample (0, i, x);
                    buffer.setSample (1, i, 0.8f * x);
                }

                processor.processBlock (buffer, midi);

                if (playing)
                    head.position += blockSize;

                next += period;
                std::this_thread::sleep_until (next);
            }

            audioCpu = threadCpuSeconds() - start;
        });

    while (audioThread.load() == 0)
        std::this_thread::yield();

    const auto wakesBefore = wakesByThread();
    const double processStart = processCpuSeconds();
    const double messageStart = threadCpuSeconds();
    const auto wallStart = std::chrono::steady_clock::now();

    // The message loop as a host runs it: blocking until there is something to do. (The timed
    // loop polls every millisecond, which would cost more than the face.)
    juce::Timer::callAfterDelay ((int) (seconds * 1000.0),
                                 [] { juce::MessageManager::getInstance()->stopDispatchLoop(); });
    juce::MessageManager::getInstance()->runDispatchLoop();

    result.messageThreadCpuSeconds = threadCpuSeconds() - messageStart;
    result.processCpuSeconds = processCpuSeconds() - processStart;
    result.wallSeconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - wallStart).count();

    for (const auto& [thread, wakes] : wakesByThread())
    {
        if (thread == audioThread.load())
            continue;

        const auto before = wakesBefore.find (thread);
        const auto woke = wakes - (before != wakesBefore.end() ? before->second : 0);
        (thread == currentThreadId() ? result.messageWakes : result.otherWakes) += woke;
    }

    stop = true;
    audio.join();
    processor.setPlayHead (nullptr);

    result.audioThreadCpuSeconds = audioCpu;
    result.repaintRegions = (long) recorder.regions.size();

    for (const auto& r : recorder.regions)
        result.repaintedPixels += (double) r.getWidth() * (double) r.getHeight();

    result.reelTurns = std::abs (reelTravelOf (*shown) - travelBefore) * 0.35;
    result.ran = true;
    shown->removeFromDesktop();
    return result;
}

} // namespace vantorel::bench
