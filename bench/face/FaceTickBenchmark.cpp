// One tick of the face's animator with the repaints it asks for, painted as a window would paint
// them: into the window's image, clipped to the regions asked for. The editor is at 1.5x zoom
// (780 x 624), the size a host opens it at on an ordinary display.
#include "RepaintRecorder.h"
#include "VantorelEditor.h"
#include "VantorelProcessor.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
constexpr double tickMs = 1000.0 / 60.0;

struct FaceRig
{
    FaceRig()
        : recorder (facet::test::RepaintRecorder::watch (editor))
    {
        editor.clock = [this] { return nowMs; };
        editor.setSize (780, 624);
        editor.setVisible (true);
        processor.transportValid = true;
        processor.transportSeconds = 30.0;

        // The first paint decodes the art; a window has long done that before it animates.
        juce::Graphics g (canvas);
        editor.paintEntireComponent (g, true);
        tick();
        recorder.clear();
    }

    // One tick and the paint of what it asked for.
    void tick()
    {
        nowMs += tickMs;
        editor.animationTick();

        if (!recorder.nothingAsked())
        {
            regions += (long) recorder.regions.size();
            juce::Graphics g (canvas);
            g.reduceClipRegion (recorder.asked());
            editor.paintEntireComponent (g, true);
            recorder.clear();
        }
    }

    void play() { processor.transportSeconds = processor.transportSeconds.load() + tickMs / 1000.0; }

    // Counted from here on.
    void startCounting() { regions = 0; }

    void report (benchmark::State& state) const
    {
        state.counters["regionsPerTick"] = (double) regions / (double) state.iterations();
    }

    VantorelProcessor processor;
    VantorelEditor editor {processor};
    facet::test::RepaintRecorder& recorder;
    juce::Image canvas {juce::Image::RGB, 780, 624, true};
    double nowMs = 100000.0;
    long regions = 0;
};

// The transport plays at a steady level: the reels turn every tick.
void playing (benchmark::State& state)
{
    FaceRig rig;
    rig.processor.outputLevel = 0.25f;

    for (int k = 0; k < 120; ++k) // the glow settles on the level
        rig.tick();

    rig.startCounting();

    for (auto _ : state)
    {
        rig.play();
        rig.tick();
    }

    rig.report (state);
}

// Playing music: the reels turn and the level moves, so the window glows up and down as well.
void playingMusic (benchmark::State& state)
{
    FaceRig rig;
    int k = 0;

    for (auto _ : state)
    {
        rig.play();
        rig.processor.outputLevel = (float) (0.2 + 0.15 * std::sin (++k * 0.9)); // a beat's swing
        rig.tick();
    }

    rig.report (state);
}

// The tray's 1.2 s run on a still transport, pressed again as soon as the lockout allows.
void trayRunning (benchmark::State& state)
{
    FaceRig rig;
    int k = 0;

    for (auto _ : state)
    {
        if (k++ % 73 == 0)
        {
            rig.nowMs += 5000.0;
            rig.editor.getEjectButton().onClick();
        }

        rig.tick();
    }

    rig.report (state);
}

// Nothing moves: a stopped transport, silence, the tray at rest.
void still (benchmark::State& state)
{
    FaceRig rig;

    for (int k = 0; k < 60; ++k)
        rig.tick();

    rig.startCounting();

    for (auto _ : state)
        rig.tick();

    rig.report (state);
}
// A host opening the face: the editor made on a running processor and sized at 1.5x, then (with the
// argument 1) its first paint, with no other editor open, so that the art is decoded afresh each time.
void opening (benchmark::State& state)
{
    VantorelProcessor processor;
    juce::Image canvas (juce::Image::RGB, 780, 624, true);

    for (auto _ : state)
    {
        VantorelEditor editor (processor);
        editor.setSize (780, 624);
        editor.setVisible (true);

        if (state.range (0) != 0)
        {
            juce::Graphics g (canvas);
            editor.paintEntireComponent (g, true);
        }
    }
}
} // namespace

BENCHMARK (opening)->Name ("faceOpen/made")->Arg (0)->Unit (benchmark::kMillisecond);
BENCHMARK (opening)->Name ("faceOpen/firstPaint")->Arg (1)->Unit (benchmark::kMillisecond);
BENCHMARK (playing)->Name ("faceTick/playing")->Unit (benchmark::kMicrosecond);
BENCHMARK (playingMusic)->Name ("faceTick/playingMusic")->Unit (benchmark::kMicrosecond);
BENCHMARK (trayRunning)->Name ("faceTick/trayRunning")->Unit (benchmark::kMicrosecond);
BENCHMARK (still)->Name ("faceTick/still")->Unit (benchmark::kMicrosecond);
