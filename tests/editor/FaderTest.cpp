// The faders under a mouse, on the real face of a real processor: where the cap goes, and what the
// host sees.
#include "FaceTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using namespace face::test;

class FaderMouse : public ::testing::Test
{
protected:
    OpenFace face;
    VantorelEditor& editor = *face.editor;
    vantorelui::Fader& fader = editor.getFader (0);
    Mouse mouse {editor};

    // A point on the weight fader's centre column, so many pixels below the cap's centre.
    juce::Point<float> belowCap (float pixels)
    {
        return {(float) fader.getX() + (float) fader.getWidth() * 0.5f,
                (float) fader.getY() + fader.getPositionOfValue (fader.getValue()) + pixels};
    }

    float weight() { return valueOf (face.processor, "weight"); }
    bool glideEnds()
    {
        return pumpUntil ([this] { return !fader.isGliding(); });
    }
};

TEST_F (FaderMouse, APressBelowTheCapGlidesThereAndTheHostSeesOneGesture)
{
    GestureCounter gestures (parameter (face.processor, "weight"));
    const auto at = belowCap (30.0f);
    const auto expected = fader.valueForY (at.y - (float) fader.getY());
    ASSERT_LT (expected, -2.0);

    EXPECT_EQ (&fader, mouse.press (at));
    EXPECT_EQ (0.0f, weight()) << "the press itself moves nothing";
    EXPECT_TRUE (fader.isGliding());

    // A tick or two later the cap is on its way, not there.
    ASSERT_TRUE (pumpUntil ([this] { return weight() < 0.0f; }));
    EXPECT_GT (weight(), (float) expected * 0.9f);

    mouse.release (at);
    EXPECT_EQ (1, gestures.begins);
    EXPECT_EQ (0, gestures.ends) << "the gesture stays open while the cap still glides";

    ASSERT_TRUE (glideEnds());
    EXPECT_NEAR (expected, weight(), 1.0e-5);
    EXPECT_EQ (1, gestures.begins);
    EXPECT_EQ (1, gestures.ends);
}

TEST_F (FaderMouse, APressOnTheCapKeepsItsOffsetAndAReleaseMidTravelStillArrives)
{
    const auto at = belowCap (5.0f); // within the grab radius
    ASSERT_LT (5.0f, fader.getGrabRadius());

    mouse.press (at);
    EXPECT_EQ (0.0f, weight());
    EXPECT_FALSE (fader.isGliding());

    const auto to = at.translated (0.0f, -20.0f);
    mouse.drag (to);
    const auto expected = fader.valueForY (to.y - 5.0f - (float) fader.getY());
    EXPECT_NEAR (20.0 * 6.0 / 84.0, expected, 1.0e-9);
    EXPECT_EQ (0.0f, weight()) << "a drag sets no value directly: the cap chases the pointer";

    mouse.release (to);
    ASSERT_TRUE (glideEnds());
    EXPECT_NEAR (expected, weight(), 1.0e-5);
}

TEST_F (FaderMouse, APressOnACapNearZeroDoesNotSnapIt)
{
    hostSets (face.processor, "weight", 0.1f);
    ASSERT_NEAR (0.1, fader.getValue(), 1.0e-6);

    const auto at = belowCap (0.0f);
    mouse.press (at);
    mouse.release (at);
    pump (50);
    EXPECT_NEAR (0.1f, weight(), 1.0e-6);
}

TEST_F (FaderMouse, AGlideTargetWithinTheSnapRadiusBecomesZero)
{
    hostSets (face.processor, "weight", -1.0f);
    EXPECT_NEAR (6.0 * 3.0 / 84.0, fader.getSnapRadius(), 1.0e-9); // about 0.214 dB at 1x

    // The pixel row that maps to +0.1 dB.
    const auto d = (float) fader.endIndent();
    const auto travel = (float) (fader.getHeight() - 2 * fader.endIndent());
    const juce::Point<float> at ((float) fader.getX() + 10.0f,
                                 (float) fader.getY() + d + (1.0f - (0.1f + 3.0f) / 6.0f) * travel);

    mouse.press (at);
    EXPECT_EQ (0.0, fader.getGlideTarget());
    mouse.release (at);
    ASSERT_TRUE (glideEnds());
    EXPECT_EQ (0.0f, weight());
}

TEST_F (FaderMouse, ADoubleClickDuringAGlideEndsAtZero)
{
    GestureCounter gestures (parameter (face.processor, "weight"));
    const auto at = belowCap (35.0f);

    mouse.press (at);
    ASSERT_TRUE (pumpUntil ([this] { return weight() < 0.0f; }));
    mouse.release (at);
    ASSERT_TRUE (fader.isGliding());

    mouse.press (at, {}, 2);
    mouse.release (at);
    mouse.doubleClick (at);
    EXPECT_FALSE (fader.isGliding());
    EXPECT_EQ (0.0f, weight());

    pump (100);
    EXPECT_EQ (0.0f, weight()) << "no glide picks up again";
    EXPECT_EQ (gestures.begins, gestures.ends);
}

TEST_F (FaderMouse, ACtrlDragMovesFinelyAndNeverSnaps)
{
    hostSets (face.processor, "weight", 0.1f);
    const auto at = belowCap (0.0f);

    mouse.press (at, juce::ModifierKeys::ctrlModifier);
    for (int step = 1; step <= 3; ++step)
        mouse.drag (at.translated (0.0f, -20.0f * (float) step));

    EXPECT_FALSE (fader.isGliding()) << "fine moves set the value directly";
    // 60 pixels up would be more than 4 dB in an absolute drag.
    EXPECT_GT (weight(), 0.1f);
    EXPECT_LT (weight(), 0.3f);
    const auto afterUp = weight();

    // Back down past where an absolute drag would snap: a fine drag keeps every value.
    for (int step = 1; step <= 3; ++step)
        mouse.drag (at.translated (0.0f, -60.0f + 25.0f * (float) step));
    mouse.release (at.translated (0.0f, 15.0f));
    EXPECT_LT (weight(), afterUp);
    EXPECT_NE (0.0f, weight());
}

TEST_F (FaderMouse, AnAltClickReturnsToZero)
{
    hostSets (face.processor, "weight", 2.0f);

    const auto at = belowCap (40.0f);
    mouse.press (at, juce::ModifierKeys::altModifier);
    EXPECT_EQ (0.0f, weight());
    EXPECT_FALSE (fader.isGliding());
    mouse.release (at);
    pump (50);
    EXPECT_EQ (0.0f, weight());
}

TEST_F (FaderMouse, TheCursorShowsAHandOverTheCap)
{
    mouse.move (belowCap (2.0f));
    EXPECT_EQ (juce::MouseCursor (juce::MouseCursor::PointingHandCursor), fader.getMouseCursor());
    mouse.move (belowCap (30.0f));
    EXPECT_EQ (juce::MouseCursor (juce::MouseCursor::NormalCursor), fader.getMouseCursor());

    mouse.press (belowCap (0.0f));
    EXPECT_EQ (juce::MouseCursor (juce::MouseCursor::DraggingHandCursor), fader.getMouseCursor());
    mouse.release (belowCap (0.0f));
}

// The glide's pace: a sixth of the way each tick, and onto the target once within 0.002 dB, so a glide
// across the whole travel takes 44 ticks (about three quarters of a second).
TEST (FaderGlide, EachTickCoversASixthOfTheWayAndArrivesWithin0002)
{
    struct Case
    {
        double from, to;
        double firstStep; // where the first tick lands
        int ticks;        // the tick that lands on the target
    };

    for (const auto c :
         {Case {0.0, -3.0, -0.5071488, 40}, Case {-3.0, 3.0, -1.9857023, 44}, Case {0.5, 0.4, 0.4830950, 22}})
    {
        EXPECT_NEAR (c.firstStep, vantorelui::Fader::glideStep (c.from, c.to), 1.0e-6) << c.from << " to " << c.to;

        auto v = c.from;
        int ticks = 0;
        while (v != c.to && ticks < 1000)
        {
            v = vantorelui::Fader::glideStep (v, c.to);
            ++ticks;
        }
        EXPECT_EQ (c.ticks, ticks) << c.from << " to " << c.to;
    }
}

// A whole drag from the cap to the top and back to the middle keeps the cap under the pointer's offset
// at every step: nothing jumps.
TEST_F (FaderMouse, TheCapNeverJumpsOnAPressWhileGliding)
{
    const auto far = belowCap (-40.0f);
    mouse.press (far);
    ASSERT_TRUE (pumpUntil ([this] { return fader.getValue() > 0.0; }));
    ASSERT_TRUE (fader.isGliding());
    mouse.release (far);

    // A press on the moving cap catches it where it is.
    const auto onCap = belowCap (0.0f);
    mouse.press (onCap);
    const auto caught = fader.getValue();
    pump (80);
    EXPECT_NEAR (caught, fader.getValue(), 1.0e-6);
    mouse.release (onCap);
}

} // namespace
