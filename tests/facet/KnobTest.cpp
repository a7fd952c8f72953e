// The knob: plain slider with caption and value box, or picture knob with its value shown on hover.
#include "WidgetFixture.h"

#include <facet/LookAndFeel.h>
#include <facet/Palette.h>
#include <facet/widgets/Knob.h>

#include <gtest/gtest.h>

namespace facet
{
namespace
{

// The art's JSON gives angles in degrees, while the slider keeps them in radians: 210 degrees is
// about 3.665.
constexpr auto degrees = juce::MathConstants<float>::pi / 180.0f;

juce::MemoryBlock knobPicture()
{
    // One flat opaque colour that the plain knob does not show at the pixel sampled below, so that
    // pixel tells picture from plain drawing.
    return test::solidPng (16, 16, juce::Colours::orange);
}

struct KnobOnFixture
{
    explicit KnobOnFixture (const juce::String& parameterID = "drive")
        : knob (processor.state, parameterID, "Drive")
    {
        // The label takes 18 of the 118, which leaves the slider a square of 100.
        knob.setBounds (0, 0, 100, 118);
    }

    // Must stay above the knob: members are built in this order and destroyed in reverse, and the
    // knob is built on processor.state.
    test::WidgetProcessor processor;
    Knob knob;
};

TEST (Knob, PlainUntilArtArrives)
{
    KnobOnFixture fixture;
    auto& knob = fixture.knob;
    auto& slider = knob.getSlider();

    EXPECT_EQ (juce::Slider::RotaryHorizontalVerticalDrag, slider.getSliderStyle());
    EXPECT_EQ (juce::Slider::TextBoxBelow, slider.getTextBoxPosition());
    EXPECT_EQ (72, slider.getTextBoxWidth());
    EXPECT_EQ (18, slider.getTextBoxHeight());
    EXPECT_TRUE (slider.isTextBoxEditable());
    EXPECT_EQ (juce::String ("Drive"), slider.getTitle());
    EXPECT_EQ (juce::String ("Drive"), knob.getLabel().getText());
    EXPECT_TRUE (knob.getLabel().isVisible());
    EXPECT_FALSE (knob.getValueWindow().isVisible());
    EXPECT_FALSE (knob.hasKnobArt());

    // The control surface's index and the parameter binding.
    EXPECT_EQ (0, (int) knob.getProperties()["facetControlParameterIndex"]);
    auto* drive = fixture.processor.state.getParameter ("drive");
    // The host side works in 0 to 1, so 6.0 is converted first. The slider has to follow at once,
    // as no message loop runs before the next check.
    drive->setValueNotifyingHost (drive->convertTo0to1 (6.0f));
    EXPECT_DOUBLE_EQ (6.0, slider.getValue());

    // Label on top, slider below, the value window centred across and 22 % of the height below centre.
    EXPECT_EQ (juce::Rectangle<int> (0, 0, 100, 18), knob.getLabel().getBounds());
    EXPECT_EQ (juce::Rectangle<int> (0, 18, 100, 100), slider.getBounds());
    // Across, (100 - 62) / 2 = 19. Down, the slider's centre is 18 + 50 = 68; 22 % of its height
    // makes that 90, and half of the window's 24 taken off gives 78.
    EXPECT_EQ (juce::Rectangle<int> (19, 78, 62, 24), knob.getValueWindow().getBounds());
}

TEST (Knob, WithoutItsPieceKeepsTheTextBoxAndNeverShowsTheWindow)
{
    // Art that has a knob piece, but not under the name this knob asks for.
    test::LoadedArt art ({{"knob_png", knobPicture()}});
    KnobOnFixture fixture;
    auto& knob = fixture.knob;
    knob.setArt (&art.art, "bigKnob");

    EXPECT_FALSE (knob.hasKnobArt());
    // The requested name is stored on the slider even though the art has no such piece.
    EXPECT_EQ (juce::String ("bigKnob"), knob.getSlider().getProperties()["facetKnobArt"].toString());
    EXPECT_EQ (juce::Slider::TextBoxBelow, knob.getSlider().getTextBoxPosition());
    EXPECT_EQ (72, knob.getSlider().getTextBoxWidth());
    EXPECT_TRUE (knob.getLabel().isVisible());

    knob.setShowsValueOnHover (true);
    knob.mouseEnter (test::mouseAt (knob, {50, 60}, {}));
    EXPECT_FALSE (knob.isValueWindowActive());
    EXPECT_FALSE (knob.getValueWindow().isVisible());
    // The synchronous notification runs the listeners before setValue returns, so an empty text
    // afterwards means an inactive window is not kept up to date.
    knob.getSlider().setValue (3.0, juce::sendNotificationSync);
    EXPECT_TRUE (knob.getValueWindow().getText().isEmpty());
}

TEST (Knob, PictureKnobShowsItsValueOnHover)
{
    test::LoadedArt art ({{"knob_png", knobPicture()}});
    KnobOnFixture fixture;
    auto& knob = fixture.knob;
    knob.setArt (&art.art, "knob");

    EXPECT_TRUE (knob.hasKnobArt());
    EXPECT_EQ (juce::Slider::NoTextBox, knob.getSlider().getTextBoxPosition());
    EXPECT_TRUE (knob.getLabel().isVisible()); // no panel to print the caption
    EXPECT_EQ (&art.art, knob.getValueWindow().art);
    // Active means that hovering would show the window, not that it is up. It is already true
    // here, so showing on hover is on by default and the picture was all that was needed.
    EXPECT_TRUE (knob.isValueWindowActive());

    knob.mouseEnter (test::mouseAt (knob, {50, 60}, {}));
    EXPECT_TRUE (knob.getValueWindow().isVisible());
    EXPECT_EQ (juce::String ("0.0 DB"), knob.getValueWindow().getText());
    EXPECT_EQ (juce::String ("Drive: 0.0 DB"), knob.getValueWindow().getDescription());

    // The window follows the value while it is up.
    knob.getSlider().setValue (-4.5, juce::sendNotificationSync);
    EXPECT_EQ (juce::String ("-4.5 DB"), knob.getValueWindow().getText());

    // The mouse is nowhere near: leaving hides the window.
    knob.mouseExit (test::mouseAt (knob, {200, 200}, {}));
    EXPECT_FALSE (knob.getValueWindow().isVisible());

    // Turned off, hovering shows nothing; turned on again, it does.
    knob.setShowsValueOnHover (false);
    knob.mouseEnter (test::mouseAt (knob, {50, 60}, {}));
    EXPECT_FALSE (knob.getValueWindow().isVisible());
    knob.setShowsValueOnHover (true);
    knob.mouseEnter (test::mouseAt (knob, {50, 60}, {}));
    EXPECT_TRUE (knob.getValueWindow().isVisible());

    // Without its label the slider takes the whole height.
    test::LoadedArt withPanel (
        {{"knob_png", knobPicture()}, {"panel_png", test::solidPng (4, 4, juce::Colours::grey)}});
    // This art is declared after the fixture and so is destroyed before the knob. The knob must
    // have let go of it by then, which the setArt with nullptr further down sees to.
    knob.setArt (&withPanel.art, "knob");
    // Panel art is taken to have the caption printed on it.
    EXPECT_FALSE (knob.getLabel().isVisible());
    EXPECT_EQ (juce::Rectangle<int> (0, 0, 100, 118), knob.getSlider().getBounds());

    // Art taken away: back to the plain knob.
    knob.setArt (nullptr, "knob");
    EXPECT_TRUE (knob.getLabel().isVisible());
    EXPECT_EQ (juce::Slider::TextBoxBelow, knob.getSlider().getTextBoxPosition());
    // The window was put up by the last hover and no mouseExit followed, so losing the art has to
    // take it down.
    EXPECT_FALSE (knob.getValueWindow().isVisible());
    EXPECT_FALSE (knob.isValueWindowActive());
}

TEST (Knob, RangeReadFromTheArt)
{
    struct Case
    {
        const char* json;
        bool changes;
        float start, end; // degrees
    };

    // Whole turns are added to both ends until the start is no longer negative, which keeps the
    // sweep: -150 to 150 becomes 210 to 510, and -400 to -100 gains two turns. JUCE wants both
    // angles at 0 or above and below two turns, so -150 to 600 is refused: it would end at 960.
    const Case cases[] = {
        {R"({"knob": {"startDegrees": -150, "endDegrees": 150}})", true, 210.0f, 510.0f},
        {R"({"knob": {"startDegrees": 0, "endDegrees": 270}})", true, 0.0f, 270.0f},
        {R"({"knob": {"startDegrees": -400, "endDegrees": -100}})", true, 320.0f, 620.0f},
        {R"({"knob": {"startDegrees": 100, "endDegrees": 50}})", false, 0, 0},   // end raised to the start
        {R"({"knob": {"startDegrees": -30, "endDegrees": -30}})", false, 0, 0},  // no sweep at all
        {R"({"knob": {"startDegrees": -150, "endDegrees": 600}})", false, 0, 0}, // past two turns
        {R"({"knob": {"startDegrees": -150}})", false, 0, 0},                    // half a range
    };

    for (const auto& c : cases)
    {
        test::FixtureArt fixture;
        fixture.add ("knob_png", knobPicture()).addJson ("art_json", c.json);
        test::LoadedArt art (std::move (fixture));
        KnobOnFixture knob;
        // Read before the art arrives, since a refused range must leave whatever the slider
        // started with.
        const auto before = knob.knob.getSlider().getRotaryParameters();
        knob.knob.setArt (&art.art, "knob");
        const auto after = knob.knob.getSlider().getRotaryParameters();

        if (c.changes)
        {
            EXPECT_NEAR (c.start * degrees, after.startAngleRadians, 1.0e-5f) << c.json;
            EXPECT_NEAR (c.end * degrees, after.endAngleRadians, 1.0e-5f) << c.json;
            // Stopping at the ends keeps a drag past the maximum from jumping to the minimum.
            EXPECT_TRUE (after.stopAtEnd) << c.json;
        }
        else
        {
            // Compared exactly: a refused range must not be written at all, so there is no
            // rounding to allow for.
            EXPECT_EQ (before.startAngleRadians, after.startAngleRadians) << c.json;
            EXPECT_EQ (before.endAngleRadians, after.endAngleRadians) << c.json;
        }
    }
}

TEST (Knob, TextBoxTakesTheFacesLookAndFeelWhenPlaced)
{
    LookAndFeel lf;
    juce::Component face;
    face.setLookAndFeel (&lf);
    KnobOnFixture fixture;
    // The knob was built before it had this parent, so its text box has to be brought up to date
    // on being added.
    face.addAndMakeVisible (fixture.knob);

    // The box is looked up only now, after the knob has been placed. The cast gives null if the
    // slider's first child is no label, and the assertion then ends the test before it is used.
    auto* box = dynamic_cast<juce::Label*> (fixture.knob.getSlider().getChildComponent (0));
    ASSERT_NE (nullptr, box);
    EXPECT_EQ (juce::Colours::transparentBlack, box->findColour (juce::Label::outlineColourId));
    EXPECT_EQ (cream, box->findColour (juce::Label::textColourId));
    EXPECT_EQ (juce::String ("0.0 DB"), box->getText());

    face.removeChildComponent (&fixture.knob);
    // The face only borrows the look and feel, and JUCE expects no component to be using one when
    // it is destroyed.
    face.setLookAndFeel (nullptr);
}

TEST (Knob, UnknownParameterIsAnUnboundPlainKnob)
{
    KnobOnFixture fixture ("nothing");
    EXPECT_FALSE (fixture.knob.getProperties().contains ("facetControlParameterIndex"));
    // No parameter stands behind this move; getting past it unharmed is part of the check.
    fixture.knob.getSlider().setValue (0.5);
    EXPECT_EQ (juce::String ("Drive"), fixture.knob.getLabel().getText());
}

TEST (Knob, NamesThePieceTheLookAndFeelDraws)
{
    test::LoadedArt art ({{"dial_png", knobPicture()}});
    LookAndFeel lf;
    lf.art = &art.art;
    KnobOnFixture fixture;
    fixture.knob.setLookAndFeel (&lf);

    // Before it is told, the look and feel looks for a piece called knob, finds none and draws plainly.
    EXPECT_EQ (charcoal, test::snapshot (fixture.knob).getPixelAt (50, 60));

    // The look and feel had this art all along. Only the piece's name is new, and it alone must
    // turn the same pixel from charcoal to orange.
    fixture.knob.setArt (&art.art, "dial");
    EXPECT_EQ (juce::Colours::orange, test::snapshot (fixture.knob).getPixelAt (50, 60));
    fixture.knob.setLookAndFeel (nullptr);
}

} // namespace
} // namespace facet
