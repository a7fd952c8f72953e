// The face's moving pieces on the real editor of a real processor: what each tick asks to repaint,
// and what the snapshots show. The tick is called directly with chosen processor values and a
// chosen clock; the test never pumps the message loop, so the editor's own timer stays out of it.
#include "CurveWindow.h"
#include "EditorFixture.h"
#include "ReelMotion.h"
#include "RepaintRecorder.h"
#include "TrayMotion.h"
#include "VantorelEditor.h"
#include "VantorelProcessor.h"
#include "WindowGlow.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using facet::test::RepaintRecorder;
using facet::test::snapshot;

constexpr double tickMs = 1000.0 / 60.0;
const juce::Colour holeColour (0xff0b0b0a);

// Built-in places of the pieces, in design pixels.
const juce::Rectangle<float> reelLeft {281.9f, 1.1f, 17.8f, 17.8f}, reelRight {357.2f, 1.5f, 17.8f, 17.8f};
const juce::Rectangle<float> cdTray {115.7f, 380.5f, 311.6f, 19.3f}, ejectButton {442.9f, 376.8f, 50.4f, 25.2f};
const juce::Rectangle<float> glass {95.7f, 134.3f, 289.3f, 23.7f};

struct TickedFace
{
    explicit TickedFace (int width = 780, int height = 624)
        : recorder (RepaintRecorder::watch (editor))
    {
        editor.clock = [this] { return nowMs; };
        editor.setSize (width, height);
        editor.setVisible (true); // a hidden component asks for no repaints at all
        processor.transportValid = true;
        processor.transportSeconds = 30.0;
        tick(); // the first tick takes the clock and places the pointer
        recorder.clear();
    }

    void tick()
    {
        nowMs += tickMs;
        editor.animationTick();
    }

    void play (int ticks)
    {
        for (int k = 0; k < ticks; ++k)
        {
            processor.transportSeconds = processor.transportSeconds.load() + 1.0 / 60.0;
            tick();
        }
    }

    juce::Rectangle<int> region (juce::Rectangle<float> design) const
    {
        return editor.toWindow (design).getSmallestIntegerContainer();
    }

    void setGain (const char* id, float db)
    {
        auto* p = processor.parameters.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (db));
    }

    VantorelProcessor processor;
    VantorelEditor editor {processor};
    RepaintRecorder& recorder;
    double nowMs = 20000.0;
};

// How many pixels of two same-sized images differ.
int differingPixels (const juce::Image& a, const juce::Image& b)
{
    int n = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            n += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
    return n;
}

// Every region asked for lies inside the expected one, and something was asked.
void expectOnlyWithin (const RepaintRecorder& recorder, juce::Rectangle<int> expected, const char* what)
{
    EXPECT_FALSE (recorder.regions.empty()) << what;
    EXPECT_EQ (0, recorder.wholeRequests) << what;

    for (const auto& r : recorder.regions)
        EXPECT_TRUE (expected.contains (r)) << what << ": " << r.toString() << " outside " << expected.toString();
}
} // namespace

TEST (FaceAnimation, NothingMovingAsksForNoRepaint)
{
    TickedFace face;

    // Stopped transport, silence, tray closed: a second of ticks costs only arithmetic.
    for (int k = 0; k < 60; ++k)
        face.tick();

    EXPECT_TRUE (face.recorder.nothingAsked()) << face.recorder.asked().getBounds().toString();

    // The same with the host giving no position and no audio passing.
    face.processor.transportValid = false;
    face.tick(); // the clock falls back to the sample count: one jump, which moves nothing
    for (int k = 0; k < 60; ++k)
        face.tick();

    EXPECT_TRUE (face.recorder.nothingAsked());
}

// While music plays the reels show their turn every other tick, 30 frames a second, each reel whose rim
// has moved half a pixel since it was last drawn (both at once as one region), and nothing else is
// repainted.
TEST (FaceAnimation, PlayingRepaintsOnlyTheReelsThirtyTimesASecond)
{
    for (const auto size : {juce::Point<int> (520, 416), juce::Point<int> (780, 624), juce::Point<int> (1040, 600)})
    {
        TickedFace face (size.x, size.y);
        const auto left = face.region (vantorelui::ReelMotion::reelRegion (reelLeft));
        const auto right = face.region (vantorelui::ReelMotion::reelRegion (reelRight));
        const auto both = face.region (
            vantorelui::ReelMotion::reelRegion (reelLeft).getUnion (vantorelui::ReelMotion::reelRegion (reelRight)));
        int frames = 0;

        for (int k = 0; k < 60; ++k)
        {
            face.recorder.clear();
            face.play (1);

            if (face.recorder.nothingAsked())
                continue;

            // The slower left reel's rim moves 0.35 turns a second: at the smallest size 0.65 pixels a
            // frame; the first frame of the start shows whatever it turned.
            ++frames;
            ASSERT_EQ (1u, face.recorder.regions.size()) << k << " at " << size.toString();
            EXPECT_EQ (both, face.recorder.regions[0]) << k << " at " << size.toString();
        }

        EXPECT_EQ (30, frames) << size.toString();

        // And on the snapshot, only pixels of the reels change.
        const auto before = snapshot (face.editor);
        face.play (20);
        const auto after = snapshot (face.editor);

        for (int y = 0; y < before.getHeight(); ++y)
            for (int x = 0; x < before.getWidth(); ++x)
                if (before.getPixelAt (x, y) != after.getPixelAt (x, y))
                {
                    ASSERT_TRUE (left.contains (x, y) || right.contains (x, y)) << x << ", " << y;
                }

        EXPECT_NE (before.getPixelAt (left.getCentreX() + 3, left.getCentreY()),
                   after.getPixelAt (left.getCentreX() + 3, left.getCentreY()));
    }
}

TEST (FaceAnimation, ReelsFollowTheAudioAt48kHzIn512SampleBlocks)
{
    TickedFace face;
    face.processor.transportValid = false;
    face.processor.currentSampleRate = 48000.0;
    face.processor.samplesProcessed = 0;
    face.tick();
    const float start = face.editor.getMotion().reels.reelTravel;

    // 10 s of ticks; the audio thread has counted the whole blocks that fit before each one.
    for (int k = 1; k <= 600; ++k)
    {
        face.processor.samplesProcessed = (int64_t) std::floor (k / 60.0 * 48000.0 / 512.0) * 512;
        face.tick();
    }

    const double turns = (face.editor.getMotion().reels.reelTravel - start) / 10.0;
    EXPECT_NEAR (-0.35, -turns * 0.35, 0.35 * 0.01);
    EXPECT_NEAR (-0.55 * 2.0 * juce::MathConstants<double>::pi * 10.0, face.editor.getMotion().reels.rightAngle(), 0.1);
}

TEST (FaceAnimation, RewindTurnsBackAndALocateMovesNothing)
{
    TickedFace face;
    face.play (60);
    const auto& motion = face.editor.getMotion();
    const float travel = motion.reels.reelTravel;

    face.recorder.clear();
    face.processor.transportSeconds = face.processor.transportSeconds.load() - 0.5;
    face.tick();
    EXPECT_NEAR (travel - 0.5f, motion.reels.reelTravel, 1e-4f);
    EXPECT_EQ (1u, face.recorder.regions.size()) << "both reels, far round";

    face.recorder.clear();
    face.processor.transportSeconds = face.processor.transportSeconds.load() + 10.0;
    face.tick();
    EXPECT_NEAR (travel - 0.5f, motion.reels.reelTravel, 1e-4f);
    EXPECT_TRUE (face.recorder.nothingAsked());

    face.play (1); // and on from the new place
    EXPECT_NEAR (travel - 0.5f + 1.0f / 60.0f, motion.reels.reelTravel, 1e-4f);
}

TEST (FaceAnimation, GlowFollowsTheLevelAndSilenceLetsItGo)
{
    TickedFace face;
    const auto window = face.region (vantorelui::WindowGlow::glowRegion (glass));

    face.processor.outputLevel = 0.5f; // about -6 dBFS
    face.tick();
    expectOnlyWithin (face.recorder, window, "a level arriving");
    EXPECT_EQ (window, face.recorder.regions[0]);

    for (int k = 0; k < 120; ++k)
        face.tick();

    EXPECT_NEAR (vantorelui::WindowGlow::target (0.5f), face.editor.getMotion().glow.windowGlow, 0.01f);

    // Steady: no more repaints.
    face.recorder.clear();
    for (int k = 0; k < 60; ++k)
        face.tick();
    EXPECT_TRUE (face.recorder.nothingAsked());

    // Silence: the glow decays towards 0, repainting the window only while it shows.
    face.processor.outputLevel = 0.0f;
    for (int k = 0; k < 120; ++k)
        face.tick();

    EXPECT_LT (face.editor.getMotion().glow.windowGlow, 0.01f);
    expectOnlyWithin (face.recorder, window, "decay");
    face.recorder.clear();

    for (int k = 0; k < 60; ++k)
        face.tick();

    EXPECT_TRUE (face.recorder.nothingAsked());
}

TEST (FaceAnimation, EjectPressesWithinFiveSecondsAnimateOnce)
{
    struct Case
    {
        double apartMs;
        int runs;
    };

    for (const auto c : {Case {3000.0, 1}, Case {5000.0, 2}})
    {
        TickedFace face;
        const auto tray = face.region (vantorelui::TrayMotion::trayRegion (cdTray, ejectButton));
        const double base = face.nowMs;
        const double presses[] = {base + 5.0, base + 5.0 + c.apartMs}; // between two ticks
        std::size_t nextPress = 0;
        int runs = 0;
        bool wasMoving = false;

        for (int k = 1; k <= 9 * 60; ++k)
        {
            const double tickAt = base + k * tickMs;

            for (; nextPress < 2 && presses[nextPress] <= tickAt; ++nextPress)
            {
                face.nowMs = presses[nextPress];
                face.editor.getEjectButton().onClick();
            }

            face.nowMs = tickAt;
            face.editor.animationTick();
            const bool moving = face.editor.getMotion().tray.trayMoving;
            runs += moving && !wasMoving ? 1 : 0;
            wasMoving = moving;
        }

        EXPECT_EQ (c.runs, runs) << c.apartMs;

        for (const auto& r : face.recorder.regions)
            EXPECT_EQ (tray, r);

        // Each run repaints every tick through 1.2 s and once more at rest.
        EXPECT_EQ ((std::size_t) (73 * c.runs), face.recorder.regions.size()) << c.apartMs;
    }
}

TEST (FaceAnimation, TrayOnTheSnapshot)
{
    TickedFace face (520, 416);
    const auto atRest = snapshot (face.editor);
    const int column = 270; // the middle of the tray

    const double pressMs = face.nowMs;
    face.editor.getEjectButton().onClick();

    // The pressed eject button sits 1.2 pixels in only for the first 0.18 s.
    face.nowMs = pressMs + 100.0;
    face.editor.animationTick();
    const auto pressed = snapshot (face.editor);
    EXPECT_EQ (holeColour, pressed.getPixelAt (468, 377));

    // 0.32 s: the judder's first peak, 4.74 design pixels out; the slot shows dark above the tray.
    face.nowMs = pressMs + 320.0;
    face.editor.animationTick();
    const auto out = snapshot (face.editor);

    for (int y = 381; y <= 384; ++y)
        EXPECT_EQ (holeColour, out.getPixelAt (column, y)) << y;

    EXPECT_NE (atRest.getPixelAt (column, 382), out.getPixelAt (column, 382));
    EXPECT_NE (holeColour, out.getPixelAt (468, 377));

    // After 1.2 s: the tick that ends the run repaints, and the tray is exactly where it started.
    face.recorder.clear();
    face.nowMs = pressMs + 1210.0;
    face.editor.animationTick();
    EXPECT_FALSE (face.editor.getMotion().tray.trayMoving);
    EXPECT_EQ (1u, face.recorder.regions.size());

    const auto rested = snapshot (face.editor);
    const auto trayArea = face.region (vantorelui::TrayMotion::trayRegion (cdTray, ejectButton));

    for (int y = trayArea.getY(); y < trayArea.getBottom(); ++y)
        for (int x = trayArea.getX(); x < trayArea.getRight(); ++x)
            ASSERT_EQ (atRest.getPixelAt (x, y), rested.getPixelAt (x, y)) << x << ", " << y;

    face.recorder.clear();
    face.tick();
    EXPECT_TRUE (face.recorder.nothingAsked());
}

// On a loaded machine the window gets round to a repaint late, and the ticks come unevenly. What the
// screen shows of the tray must still be what the ticks asked for, whenever the paint happens: a paint
// that went by its own clock would draw a moment that no later repaint replaces. Two faces are ticked
// alike; one is painted at once, the other late; both show the same tray at every step, and rest at the end.
TEST (FaceAnimation, TheTrayOnScreenIsWhatTheTicksAskedForHoweverLateThePaint)
{
    TickedFace prompt (520, 416), late (520, 416);
    const auto trayArea = prompt.region (vantorelui::TrayMotion::trayRegion (cdTray, ejectButton));
    const auto atRest = snapshot (prompt.editor).getClippedImage (trayArea).createCopy();

    // The windows as they stand: every later paint lands on these, clipped to what was asked for.
    auto promptScreen = snapshot (prompt.editor), lateScreen = snapshot (late.editor);
    const auto paintAsked = [] (TickedFace& face, juce::Image& screen)
    {
        if (face.recorder.nothingAsked())
            return;

        juce::Graphics g (screen);
        g.reduceClipRegion (face.recorder.asked());
        face.editor.paintEntireComponent (g, true);
        face.recorder.clear();
    };

    const double pressMs = prompt.nowMs;
    for (auto* face : {&prompt, &late})
        face->editor.getEjectButton().onClick();

    juce::Random random (42);
    double t = pressMs;

    while (t < pressMs + 2000.0)
    {
        t += tickMs + (random.nextInt (4) == 0 ? random.nextDouble() * 90.0 : 0.0);

        for (auto* face : {&prompt, &late})
        {
            face->nowMs = t;
            face->editor.animationTick();
        }

        paintAsked (prompt, promptScreen);
        late.nowMs = t + 1.0 + random.nextDouble() * 40.0;
        paintAsked (late, lateScreen);

        const auto shownPrompt = promptScreen.getClippedImage (trayArea),
                   shownLate = lateScreen.getClippedImage (trayArea);
        ASSERT_EQ (0, differingPixels (shownPrompt, shownLate)) << "at " << (t - pressMs) << " ms";
    }

    EXPECT_FALSE (late.editor.getMotion().tray.trayMoving);
    EXPECT_EQ (0, differingPixels (atRest, lateScreen.getClippedImage (trayArea)));
}

TEST (FaceAnimation, CurveFollowsTheFadersWhereverTheyAreSet)
{
    TickedFace face;
    const auto gainsNow = [&]
    {
        vantorel::BandGains gains {};
        for (int i = 0; i < vantorel::numBands; ++i)
            gains[(size_t) i] = face.editor.getFader (i).getValue();
        return gains;
    };

    EXPECT_EQ (vantorelui::CurveWindow::buildTrace ({}, glass).toString(), face.editor.getCurvePath().toString());

    // Host automation moves the fader, which rebuilds the trace and repaints the window.
    face.recorder.clear();
    face.setGain ("weight", 3.0f);
    face.setGain ("air", -3.0f);
    EXPECT_EQ (3.0, face.editor.getFader (0).getValue());
    EXPECT_EQ (vantorelui::CurveWindow::buildTrace ({3.0, 0.0, 0.0, 0.0, 0.0, -3.0}, glass).toString(),
               face.editor.getCurvePath().toString());
    EXPECT_TRUE (face.recorder.asked().containsRectangle (face.region (glass)));

    // A host at 96 kHz still sees the 48 kHz response.
    face.processor.prepareToPlay (96000.0, 512);
    face.setGain ("bite", 1.5f);
    EXPECT_EQ (vantorelui::CurveWindow::buildTrace (gainsNow(), glass).toString(),
               face.editor.getCurvePath().toString());

    // The ON switch dims it: the window is repainted.
    face.recorder.clear();
    face.processor.parameters.getParameter ("bypass")->setValueNotifyingHost (1.0f);
    EXPECT_TRUE (face.recorder.asked().containsRectangle (face.region (glass)));
}

namespace
{
// The row of the trace's brightest green in one column of the window, at 1x.
int traceRow (const juce::Image& image, int x)
{
    int best = -1, bestGreen = -1;

    for (int y = 134; y < 158; ++y)
    {
        const auto c = image.getPixelAt (x, y);
        const int green = c.getGreen() - c.getRed();

        if (green > bestGreen)
        {
            bestGreen = green;
            best = y;
        }
    }

    return best;
}
} // namespace

TEST (FaceAnimation, TraceRowsOnTheSnapshot)
{
    TickedFace face (520, 416);
    const int centreRow = juce::roundToInt (134.3f + 23.7f / 2.0f); // the centre line's row

    const auto flat = snapshot (face.editor);
    for (const int x : {110, 180, 250, 320, 375})
        EXPECT_NEAR (centreRow, traceRow (flat, x), 1) << x;

    face.setGain ("weight", 3.0f);
    const auto weight = snapshot (face.editor);

    // About half-way up at the left end (a quarter of the plot's height above the centre), on the
    // centre line at the right.
    EXPECT_NEAR ((float) centreRow - 17.7f / 4.0f, (float) traceRow (weight, 100), 1.5f);
    EXPECT_LE (traceRow (weight, 100), centreRow - 3);
    EXPECT_NEAR (centreRow, traceRow (weight, 320), 1);
    EXPECT_NEAR (centreRow, traceRow (weight, 375), 1);
}

TEST (FaceAnimation, BypassedTraceIgnoresTheLevel)
{
    const auto coreAt = [] (bool on, float level)
    {
        TickedFace face (520, 416);
        face.setGain ("voice", 3.0f);
        face.processor.parameters.getParameter ("bypass")->setValueNotifyingHost (on ? 0.0f : 1.0f);
        face.processor.outputLevel = level;

        for (int k = 0; k < 120; ++k)
            face.tick();

        const auto image = snapshot (face.editor);
        return image.getPixelAt (240, traceRow (image, 240));
    };

    EXPECT_EQ (coreAt (false, 0.0f), coreAt (false, 1.0f));
    EXPECT_GT (coreAt (true, 1.0f).getGreen(), coreAt (true, 0.0f).getGreen());
    EXPECT_GT (coreAt (true, 0.0f).getGreen(), coreAt (false, 0.0f).getGreen());
}
