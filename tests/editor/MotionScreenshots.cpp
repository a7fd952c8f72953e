// Pictures of the face's moving parts for a person to look at: the curve window in its states and
// the tray mid-judder, each as the whole face and as a close crop.
#include "EditorFixture.h"
#include "VantorelEditor.h"
#include "VantorelProcessor.h"

#include <gtest/gtest.h>

namespace
{
// A face on a hand-driven clock: time moves only when a test changes nowMs, so each picture shows
// a chosen moment however slow the machine is.
struct ShotFace
{
    ShotFace()
    {
        // The lambda holds this object's address, so a ShotFace has to stay where it was built.
        editor.clock = [this] { return nowMs; };
        editor.setSize (1040, 832);
    }

    void set (const char* id, float value)
    {
        auto* p = processor.parameters.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }

    // The default 90 ticks pass 1.5 s of face time without waiting. The clock moves before each
    // tick, so every tick sees a new time.
    void settle (int ticks = 90)
    {
        for (int k = 0; k < ticks; ++k)
        {
            nowMs += 1000.0 / 60.0;
            editor.animationTick();
        }
    }

    // The whole face, and the design rectangle close up.
    void shoot (const juce::String& name, juce::Rectangle<float> closeUp)
    {
        // Both pictures come from one snapshot, so the crop shows the same moment as the whole
        // face.
        const auto image = facet::test::snapshot (editor);
        const auto write = [] (const juce::Image& picture, const juce::String& file)
        { facet::test::writeScreenshot (picture, juce::File (VANTOREL_SCREENSHOT_DIR), file); };

        write (image, name);
        // The crop is given in design units and rounded outwards to whole pixels: at this double
        // size, 85, 125, 310, 42 becomes 170, 250, 620, 84.
        write (image.getClippedImage (editor.toWindow (closeUp).getSmallestIntegerContainer()), name + "-close");
    }

    VantorelProcessor processor;
    VantorelEditor editor {processor};
    double nowMs = 50000.0;
};

const juce::Rectangle<float> windowCloseUp {85.0f, 125.0f, 310.0f, 42.0f};
const juce::Rectangle<float> trayCloseUp {105.0f, 368.0f, 400.0f, 42.0f};
} // namespace

TEST (MotionScreenshots, CurveWindow)
{
    {
        ShotFace face;
        // Stands in for sound, as no audio is processed here; set before settling so that the
        // ticks can respond to it.
        face.processor.outputLevel = 0.3f;
        face.settle();
        face.shoot ("curve-defaults", windowCloseUp);
    }
    {
        ShotFace face;
        face.set ("weight", 3.0f);
        face.set ("air", -3.0f);
        face.processor.outputLevel = 0.3f;
        face.settle();
        face.shoot ("curve-weight+3-air-3", windowCloseUp);
    }
    {
        ShotFace face;
        face.set ("stereo", 1.0f);
        face.set ("voice", 2.0f);
        face.set ("bite", -1.5f);
        face.processor.outputLevel = 0.3f;
        face.settle();
        face.shoot ("curve-mid", {85.0f, 125.0f, 425.0f, 145.0f});
    }
    {
        ShotFace face;
        face.set ("weight", 3.0f);
        face.set ("air", -3.0f);
        // The faders match the second case, so the two pictures differ only by the bypass.
        face.set ("bypass", 1.0f);
        face.processor.outputLevel = 0.3f;
        face.settle();
        face.shoot ("curve-bypassed", windowCloseUp);
    }
}

TEST (MotionScreenshots, TrayMidJudder)
{
    ShotFace face;
    face.settle (1);
    // The click handler runs at this same clock reading, so the times below count from the press.
    const double press = face.nowMs;
    face.editor.getEjectButton().onClick();

    // 0.5 s: in the judder, out and shaking sideways.
    face.nowMs = press + 500.0;
    face.editor.animationTick();
    face.shoot ("tray-judder", trayCloseUp);

    // The clock goes back without a tick, so only what painting itself reads from the clock can
    // differ from the picture before.
    face.nowMs = press + 100.0;
    face.shoot ("tray-eject-pressed", trayCloseUp);
}
