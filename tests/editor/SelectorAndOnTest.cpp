// The stereo selector and the ON switch under a mouse, on the real face: values, gestures, and what the
// host's changes do to them.
#include "FaceTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using namespace face::test;

// Members are built in the order they stand here, and each reference is taken from the one before
// it: editor from face, selector from editor, knob from selector. Moving face down would bind the
// others to an object that does not exist yet.
class SelectorMouse : public ::testing::Test
{
protected:
    OpenFace face;
    VantorelEditor& editor = *face.editor;
    vantorelui::StereoSelector& selector = editor.getStereoSelector();
    vantorelui::StereoSelector::Knob& knob = selector.getKnob();
    Mouse mouse {editor};

    // The mouse works in the editor's coordinates, so the centre is converted from the knob's own.
    // It is worked out at each call and so follows the layout.
    juce::Point<float> knobCentre() const
    {
        return editor.getLocalPoint (&knob, knob.getLocalBounds().getCentre()).toFloat();
    }
    juce::Point<float> wordCentre (int i) const
    {
        return editor.getLocalPoint (&selector, selector.wordArea (i).getCentre()).toFloat();
    }
    // Rounded to a whole choice for exact comparison: 0 is Both, 1 is Mid, 2 is Side.
    int stereo() { return juce::roundToInt (valueOf (face.processor, "stereo")); }
};

TEST_F (SelectorMouse, ClicksOnTheKnobStepBothMidSideBothEachAsOneGesture)
{
    GestureCounter gestures (parameter (face.processor, "stereo"));

    // Starting from 0, the third click has to wrap from 2 back to 0, and the fourth shows that
    // stepping goes on after the wrap.
    for (const int expected : {1, 2, 0, 1})
    {
        // Comparing the component that was hit makes a click that lands beside the knob fail here,
        // even if the value happens to come out right.
        EXPECT_EQ (&knob, mouse.click (knobCentre()));
        EXPECT_EQ (expected, stereo());
    }
    EXPECT_EQ (4, gestures.begins);
    EXPECT_EQ (4, gestures.ends);
    EXPECT_EQ (4, gestures.changes);
}

TEST_F (SelectorMouse, AClickOnAWordGoesStraightThere)
{
    GestureCounter gestures (parameter (face.processor, "stereo"));

    struct Case
    {
        int from, word;
    };
    // 0 to 2, 2 to 1 and 1 to 0 are moves that one knob step cannot make, so a word that merely
    // stepped would fail. The last case clicks the word already chosen, which must stay chosen.
    for (const auto c : {Case {0, 2}, Case {2, 1}, Case {1, 0}, Case {0, 1}, Case {2, 2}})
    {
        hostSets (face.processor, "stereo", (float) c.from);
        EXPECT_EQ (&selector, mouse.click (wordCentre (c.word))) << c.word;
        EXPECT_EQ (c.word, stereo()) << "from " << c.from;
    }
    // Only the balance is checked, not a count, which leaves open whether a click on the word
    // already chosen makes a gesture.
    EXPECT_EQ (gestures.begins, gestures.ends);
}

TEST_F (SelectorMouse, AWordAnswersSevenPixelsAroundItsPrintedBox)
{
    // Below BOTH, outside the round knob (whose square's corner reaches there).
    const auto printed = editor.placeOf ("wordBoth", {});
    // Both clicks use this x, so only the distance below the box differs: 6.5 is within the seven
    // pixels, 7.5 is beyond them.
    const auto x = (float) printed.getX() + 2.0f;

    hostSets (face.processor, "stereo", 2.0f);
    EXPECT_EQ (&selector, mouse.click ({x, (float) printed.getBottom() + 6.5f}));
    EXPECT_EQ (0, stereo());

    // Back to 2, because the first click chose 0; only a start away from 0 can show that the
    // second click missed.
    hostSets (face.processor, "stereo", 2.0f);
    mouse.click ({x, (float) printed.getBottom() + 7.5f});
    EXPECT_EQ (2, stereo());
}

TEST_F (SelectorMouse, ADragTurnsThroughTheDetentsAndLeansThePointer)
{
    hostSets (face.processor, "stereo", 1.0f);
    const auto turns = editor.art.rectFor ("pointerTurns", {});
    // The y of this entry is Mid's angle in degrees. The test stops here if the art changes, since
    // the literal angles below hold only for this layout.
    ASSERT_EQ (37.3f, turns.getY());

    const auto centre = knobCentre();
    mouse.press (centre);
    // Three choices spread over 0 to 1 put Mid at 0.5, and the press alone must not move it.
    EXPECT_NEAR (0.5, knob.rawProportion, 1.0e-9);
    EXPECT_NEAR (37.3f, editor.pointerTarget(), 1.0e-4f);

    // 27.5 pixels of a 110-pixel throw: proportion 0.75, still Mid, leaning 0.833 of 7°.
    mouse.drag (centre.translated (27.5f, 0.0f));
    EXPECT_NEAR (0.75, knob.rawProportion, 1.0e-9);
    EXPECT_EQ (1, stereo());
    // The lean is 7° times the way covered from 0.5 towards the switch at 0.8: 0.25 / 0.3 = 0.833,
    // so 5.83° on top of 37.3° gives 43.13°. The next line states the result as a plain number,
    // apart from the formula.
    EXPECT_NEAR (37.3f + 7.0f * 0.25f / 0.3f, editor.pointerTarget(), 1.0e-3f);
    EXPECT_NEAR (43.1f, editor.pointerTarget(), 0.05f);

    // Up counts as right: on past 0.8 into Side.
    mouse.drag (centre.translated (27.5f, -10.0f));
    // The 27.5 pixels right and 10 up add to 37.5, which is 0.341 of the throw, so the proportion
    // is about 0.84 and past the switch.
    EXPECT_EQ (2, stereo());

    mouse.release (centre.translated (27.5f, -10.0f));
    EXPECT_EQ (2, stereo()) << "a drag is not a click: no step on release";
    // Letting go drops the lean, so the pointer aims at Side's own angle although the drag stopped
    // short of proportion 1.
    EXPECT_EQ (0.0f, selector.dragLean());
    EXPECT_NEAR (73.9f, editor.pointerTarget(), 1.0e-4f);
}

// The animator runs from the window's vertical blank: in a window, its ticks come by themselves.
TEST_F (SelectorMouse, ThePointerSpringsToTheNewChoiceOnTheAnimatorsTicks)
{
    ASSERT_TRUE (editor.isAnimating());
    showOnDesktop (editor);
    // The pointer has to be placed at its starting angle first; a click before that could not be
    // told from the first placement.
    ASSERT_TRUE (pumpUntil ([this] { return editor.getMotion().pointerPlaced; }));
    EXPECT_EQ (0.0f, editor.getMotion().pointerDegrees);

    mouse.click (wordCentre (2));
    // Stopping at the first angle above 30 catches the pointer in mid-swing. A jump straight to
    // the end would also pass this wait, but not the check after it.
    ASSERT_TRUE (pumpUntil ([this] { return editor.getMotion().pointerDegrees > 30.0f; }));
    EXPECT_LT (editor.getMotion().pointerDegrees, 73.9f) << "it swings, it does not jump";
    // An exact comparison: the spring has to land on the target itself, as one that only came ever
    // closer would run into the timeout.
    ASSERT_TRUE (pumpUntil ([this] { return editor.getMotion().pointerDegrees == 73.9f; }));
    editor.removeFromDesktop();
}

TEST (MonoFace, TheSelectorIsOffAndSaysWhy)
{
    OpenFace face (520, 416, true);
    ASSERT_EQ (1, face.processor.getTotalNumOutputChannels());
    auto& selector = face.editor->getStereoSelector();
    Mouse mouse (*face.editor);
    // JUCE gives accessibility handlers only to components in a native window, so without this the
    // handler asked for its help text below would be null.
    showOnDesktop (*face.editor);

    EXPECT_FALSE (selector.isEnabled());
    EXPECT_FALSE (selector.isStereoAvailable());
    EXPECT_EQ (juce::String ("A mono track has no sides, so the faders move everything."),
               selector.getKnob().getAccessibilityHandler()->getHelp());

    GestureCounter gestures (parameter (face.processor, "stereo"));
    const auto knobCentre =
        face.editor->getLocalPoint (&selector.getKnob(), selector.getKnob().getLocalBounds().getCentre()).toFloat();

    // Held and dragged, the knob of a disabled selector neither turns nor leans the pointer.
    mouse.press (knobCentre);
    EXPECT_EQ (0.0f, selector.dragLean());
    // On an enabled knob 30 of the 110 pixels would be 0.27 of the throw, so a value of 0 here is
    // not just a drag too small to notice.
    mouse.drag (knobCentre.translated (30.0f, 0.0f));
    EXPECT_EQ (0.0f, selector.dragLean());
    EXPECT_EQ (0.0f, face.editor->pointerTarget());
    mouse.release (knobCentre.translated (30.0f, 0.0f));

    mouse.click (knobCentre);
    // Word 1 is clicked because 0 is already chosen, and a click on word 0 would leave 0 in either
    // case.
    mouse.click (face.editor->getLocalPoint (&selector, selector.wordArea (1).getCentre()).toFloat());
    EXPECT_EQ (0.0f, valueOf (face.processor, "stereo"));
    // No gesture may even begin, whether from the drag, the knob click or the word click.
    EXPECT_EQ (0, gestures.begins);
    face.editor->removeFromDesktop();
}

class OnSwitch : public ::testing::Test
{
protected:
    OpenFace face;
    vantorelui::OnButton& on = face.editor->getOnButton();
    // The parameter is the inverse of the button: bypass 1 shows the switch off, bypass 0 shows it
    // on.
    float bypass() { return valueOf (face.processor, "bypass"); }
};

TEST_F (OnSwitch, AClickIsOneCompleteGestureAndTheLatchFollowsTheParameter)
{
    showOnDesktop (*face.editor);
    GestureCounter gestures (parameter (face.processor, "bypass"));
    ASSERT_TRUE (on.getToggleState());

    facet::test::clickAndWait (on);
    EXPECT_EQ (1.0f, bypass());
    EXPECT_FALSE (on.getToggleState());
    EXPECT_EQ (1, gestures.begins);
    EXPECT_EQ (1, gestures.ends);
    EXPECT_EQ (1, gestures.changes);

    // As a screen reader presses it.
    ASSERT_TRUE (on.getAccessibilityHandler()->getActions().invoke (juce::AccessibilityActionType::press));
    // Messages run for a moment first, so that anything the action posts is done before the values
    // are read.
    pump (20);
    EXPECT_EQ (0.0f, bypass());
    EXPECT_TRUE (on.getToggleState());
    EXPECT_EQ (2, gestures.begins);
    EXPECT_EQ (2, gestures.ends);

    // A screen reader's toggle flips the state before it clicks: button and parameter still agree.
    ASSERT_TRUE (on.getAccessibilityHandler()->getActions().invoke (juce::AccessibilityActionType::toggle));
    pump (20);
    EXPECT_EQ (1.0f, bypass());
    EXPECT_FALSE (on.getToggleState());
    face.editor->removeFromDesktop();
}

TEST_F (OnSwitch, TheHostsBypassMovesTheButtonBackAndScreenReadersHearIt)
{
    showOnDesktop (*face.editor);
    auto* hostBypass = face.processor.getBypassParameter();
    // The host's bypass and the ON switch must be one parameter; with two, the host and the face
    // could disagree.
    ASSERT_EQ (&parameter (face.processor, "bypass"), hostBypass);

    hostBypass->setValueNotifyingHost (1.0f);
    // This change is made on the message thread, so the button is expected to have followed by the
    // time the call returns, with no pumping.
    EXPECT_FALSE (on.getToggleState());
    EXPECT_FALSE (on.getAccessibilityHandler()->getCurrentState().isChecked());

    // From the audio thread, as hosts automate: the latch follows on the message thread.
    std::thread ([hostBypass] { hostBypass->setValueNotifyingHost (0.0f); }).join();
    // The join only guarantees that the parameter is set. The button may still show its old state,
    // so messages are pumped until it follows.
    ASSERT_TRUE (pumpUntil ([this] { return on.getToggleState(); }));
    EXPECT_TRUE (on.getAccessibilityHandler()->getCurrentState().isChecked());
    face.editor->removeFromDesktop();
}

} // namespace
