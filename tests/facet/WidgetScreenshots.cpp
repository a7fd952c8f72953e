// A test face holding every framework widget, written out for a person to look at: once on art of its own,
// once plain. Art pieces are drawn here at 1x and 2x.
#include "WidgetFixture.h"

#include <facet/Palette.h>
#include <facet/widgets/ButtonGroup.h>
#include <facet/widgets/Knob.h>
#include <facet/widgets/Lamp.h>
#include <facet/widgets/Lane.h>
#include <facet/widgets/Selector.h>
#include <facet/widgets/ValueWindow.h>

#include <gtest/gtest.h>

#include <functional>

namespace facet
{
namespace
{

using Painter = std::function<void (juce::Graphics&, juce::Rectangle<float> cell, int frame)>;

// A strip of `frames` cells, each w × h design pixels, at resolution n.
juce::MemoryBlock drawnStrip (int frames, int w, int h, int n, const Painter& paint)
{
    // Sized in real pixels: four lamp cells of 24 × 24 at resolution 2 make 192 × 48. The scale
    // below lets the painters work in design pixels, so the 1x and 2x strips show the same
    // drawing.
    juce::Image image (juce::Image::ARGB, frames * w * n, h * n, true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale ((float) n));

    // Nothing clips a painter to its cell, so each must keep its strokes inside the rectangle it
    // gets, or they would show up in the neighbouring frame.
    for (int f = 0; f < frames; ++f)
        paint (g, juce::Rectangle<float> ((float) (f * w), 0.0f, (float) w, (float) h), f);

    return test::pngOf (image);
}

// Drawn with its pointer straight up. There is only one frame, so the knob has to turn this image
// to show its value, and the pointer marks the angle. In a 64-pixel cell the body is 60 high and
// the pointer 60 × 0.35 = 21 long.
void knobPiece (juce::Graphics& g, juce::Rectangle<float> r, int)
{
    const auto body = r.reduced (2.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff8a8580), body.getX(), body.getY(),
                                             juce::Colour (0xff2e2b28), body.getRight(), body.getBottom(), false));
    g.fillEllipse (body);
    g.setColour (juce::Colour (0xff141210));
    g.drawEllipse (body, 2.0f);
    g.setColour (cream);
    g.fillRoundedRectangle (r.getCentreX() - 2.0f, body.getY() + 5.0f, 4.0f, body.getHeight() * 0.35f, 2.0f);
}

void lampPiece (juce::Graphics& g, juce::Rectangle<float> r, int frame)
{
    // One colour per frame, so frame must be 0 to 3. The order matches the words WidgetFace gives
    // its lamps: off, red, green, amber.
    const juce::Colour lit[] = {juce::Colour (0xff3a1a12), ember, leaf, amber};
    const auto disc = r.reduced (5.0f);

    if (frame > 0)
    {
        // The glow fades to nothing at the cell's edge, 12 pixels from the centre in a 24-pixel
        // cell. The disc, 14 across, then covers its middle, so only the ring from 7 to 12 shows.
        // Frame 0 is the unlit lamp and gets no glow.
        g.setGradientFill (juce::ColourGradient (lit[frame].withAlpha (0.6f), r.getCentreX(), r.getCentreY(),
                                                 lit[frame].withAlpha (0.0f), r.getCentreX(), r.getY(), true));
        g.fillEllipse (r);
    }

    g.setGradientFill (juce::ColourGradient (lit[frame].brighter (0.5f), disc.getX() + 4.0f, disc.getY() + 3.0f,
                                             lit[frame].darker (0.5f), disc.getRight(), disc.getBottom(), true));
    g.fillEllipse (disc);
    g.setColour (juce::Colour (0xff101010));
    g.drawEllipse (disc, 1.0f);
}

void bezelPiece (juce::Graphics& g, juce::Rectangle<float> r, int)
{
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff0c2a2a), 0.0f, r.getY(), juce::Colour (0xff1b4a46), 0.0f,
                                             r.getBottom(), false));
    // The 2-pixel outline is centred on this rectangle's edge, so an inset of 1 lets it just reach
    // the cell's border without crossing it.
    g.fillRoundedRectangle (r.reduced (1.0f), 5.0f);
    g.setColour (juce::Colour (0xffb0a890));
    g.drawRoundedRectangle (r.reduced (1.0f), 5.0f, 2.0f);
}

void buttonPiece (juce::Graphics& g, juce::Rectangle<float> r, int frame)
{
    // Frame order is off, on, hover, the order in which button art is read.
    const juce::Colour faces[] = {juce::Colour (0xff5a5550), ember, juce::Colour (0xff77716b)};
    const auto plate = r.reduced (1.5f);
    g.setGradientFill (juce::ColourGradient (faces[frame].brighter (0.25f), 0.0f, plate.getY(),
                                             faces[frame].darker (0.3f), 0.0f, plate.getBottom(), false));
    g.fillRoundedRectangle (plate, 4.0f);
    g.setColour (juce::Colour (0xff151412));
    g.drawRoundedRectangle (plate, 4.0f, 1.5f);
}

void selectorPiece (juce::Graphics& g, juce::Rectangle<float> r, int frame)
{
    const auto c = r.getCentre();
    const auto plate = r.reduced (8.0f);

    for (int tick = 0; tick < 3; ++tick)
    {
        // Angles run clockwise from straight up, hence sin for x and minus cos for y. Tick 2 at 40
        // degrees sits about 16.7 right of the centre and 19.9 above it.
        const auto a = juce::degreesToRadians (-40.0f + 40.0f * (float) tick);
        g.setColour (tick == frame ? ember : ash);
        g.fillEllipse (c.x + 26.0f * std::sin (a) - 2.5f, c.y - 26.0f * std::cos (a) - 2.5f, 5.0f, 5.0f);
    }

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff6a645e), plate.getX(), plate.getY(),
                                             juce::Colour (0xff22201d), plate.getRight(), plate.getBottom(), false));
    // Painted after the ticks: its radius is 24 and theirs begin at 23.5, so it trims their inner
    // edge.
    g.fillEllipse (plate);
    const auto a = juce::degreesToRadians (-40.0f + 40.0f * (float) frame);
    juce::Path pointer;
    // Built around the origin, pointing up, so that the transform can rotate it first and then
    // move it to the centre. Swapping the two would swing it around the cell's corner instead.
    pointer.addRoundedRectangle (-2.5f, -plate.getHeight() * 0.5f + 3.0f, 5.0f, plate.getHeight() * 0.4f, 2.5f);
    g.setColour (cream);
    g.fillPath (pointer, juce::AffineTransform::rotation (a).translated (c));
}

test::FixtureArt widgetArt()
{
    test::FixtureArt art;

    for (int n = 1; n <= 2; ++n)
    {
        // Gives names such as knob1x_png and knob2x_png, which parse to one piece at two
        // resolutions.
        const auto suffix = std::to_string (n) + "x_png";
        art.add ("knob" + suffix, drawnStrip (1, 64, 64, n, knobPiece));
        art.add ("lamp" + suffix, drawnStrip (4, 24, 24, n, lampPiece));
        art.add ("bezel" + suffix, drawnStrip (1, 120, 32, n, bezelPiece));
        art.add ("button" + suffix, drawnStrip (3, 64, 28, n, buttonPiece));
        art.add ("selector" + suffix, drawnStrip (3, 64, 64, n, selectorPiece));
    }

    // These counts must match the strips drawn above, since they decide how a strip is cut into
    // cells. The button needs its entry because the default count is 2, which would leave out the
    // hover frame. The knob's angles give it a sweep of 270 degrees.
    art.addJson ("art_json", R"({"frames": {"lamp": 4, "button": 3, "selector": 3},
                                 "knob": {"startDegrees": -135, "endDegrees": 135}})");
    return art;
}

// The face: four lamps, a value window, a bipolar lane with markers, a knob drawn from art and one that
// asks for a piece the art lacks, a selector and a button group.
class WidgetFace : public EditorBase
{
public:
    static constexpr int designWidth = 400;
    static constexpr int designHeight = 300;

    // Both knobs are attached to the same parameter, drive, so they show one value in two
    // drawings.
    WidgetFace (test::WidgetProcessor& p, const ArtSource& source)
        : EditorBase (p, source, designWidth, designHeight, test::fixtureProduct())
        , artKnob (p.state, "drive", "Drive")
        , plainKnob (p.state, "drive", "Trim")
        , modes (p.state, "mode", "Mode")
    {
        const char* words[] = {"off", "red", "green", "amber"};

        for (int i = 0; i < 4; ++i)
        {
            lamps[(size_t) i] = std::make_unique<Lamp> ("Lamp " + juce::String (i));
            lamps[(size_t) i]->art = &art;
            lamps[(size_t) i]->setState (i, words[i]);
            addAndMakeVisible (*lamps[(size_t) i]);
        }

        window.art = &art;
        window.setText ("+3.0 DB", "plus 3 decibels");
        addAndMakeVisible (window);

        lane.art = &art;
        lane.setBipolar (true);
        // On a bipolar lane 0.5 is the centre, so 0.72 reads as (0.72 - 0.5) × 2 = plus 44 per
        // cent. The text is passed in separately and must be kept in step with the number by hand.
        lane.setValue (0.72f, "plus 44 per cent");
        lane.setMarker (0, 0.25f, cream, "low");
        lane.setMarker (1, 0.5f, ash, "centre");
        lane.setMarker (2, 0.9f, leaf, "peak");
        addAndMakeVisible (lane);

        artKnob.setArt (&art, "knob");
        // widgetArt has no trimKnob piece, so this knob is drawn plain even when the rest of the
        // face has art.
        plainKnob.setArt (&art, "trimKnob");
        addAndMakeVisible (artKnob);
        addAndMakeVisible (plainKnob);

        selector.addItemList ({"BOTH", "MID", "SIDE"}, 1);
        selector.setSelectedItemIndex (1, juce::dontSendNotification);
        selector.setArt (&art, "selector");
        addAndMakeVisible (selector);

        modes.setArt (&art);
        addAndMakeVisible (modes);

        // Comes last because layoutContent dereferences the lamps, whose pointers are null until
        // the loop above has filled them.
        setInitialSize();
    }

    void layoutContent (juce::Rectangle<int>) override
    {
        // Places are in design pixels of the 400 × 300 face. Lamp 2 starts at 20 + 64 = 84, so its
        // centre is (96, 60), the point the test samples; moving the lamps means changing that
        // too.
        for (int i = 0; i < 4; ++i)
            lamps[(size_t) i]->setBounds (placeOf ("lamp", {20.0f + 32.0f * (float) i, 48.0f, 24.0f, 24.0f}));

        window.setBounds (placeOf ("window", {170.0f, 44.0f, 120.0f, 32.0f}));
        lane.setBounds (placeOf ("lane", {20.0f, 92.0f, 270.0f, 20.0f}));
        artKnob.setBounds (placeOf ("artKnob", {20.0f, 128.0f, 90.0f, 110.0f}));
        plainKnob.setBounds (placeOf ("plainKnob", {120.0f, 128.0f, 90.0f, 110.0f}));
        selector.setBounds (placeOf ("selector", {226.0f, 140.0f, 64.0f, 64.0f}));
        // Three buttons of 64 × 28 side by side, the cell size of the button strip.
        modes.setBounds (placeOf ("modes", {20.0f, 252.0f, 192.0f, 28.0f}));
    }

    // Held by pointer because each lamp takes its own name when it is built.
    std::array<std::unique_ptr<Lamp>, 4> lamps;
    ValueWindow window {"Drive"};
    Lane lane {"Balance"};
    Knob artKnob, plainKnob;
    Selector selector {"Stereo", Selector::stepsOnClick};
    ButtonGroup modes;
};

juce::Image shoot (juce::Component& c, const juce::String& name)
{
    const auto image = test::snapshot (c);
    test::writeScreenshot (image, juce::File (FACET_SCREENSHOT_DIR), name);

    return image;
}

TEST (WidgetScreenshots, FaceOnArtAndPlain)
{
    struct Case
    {
        const char* name;
        test::FixtureArt art;
    };

    // The second case has no art at all, so every widget has to draw itself plain.
    Case cases[] = {{"widgets-art", widgetArt()}, {"widgets-plain", {}}};

    for (auto& c : cases)
    {
        // Declared before the face so that it is destroyed after it: the face's controls are
        // attached to this processor's state.
        test::WidgetProcessor processor;
        auto* mode = processor.state.getParameter ("mode");
        // The host call takes a value from 0 to 1, so choice 1 is converted first. This is what
        // the middle button's toggle state is checked against below.
        mode->setValueNotifyingHost (mode->convertTo0to1 (1.0f));
        WidgetFace face (processor, c.art.source());
        face.setSize (800, 600); // zoom 2
        // Hovering brings up the knob's value window, which is expected only when the knob has
        // art. It happens before the shot so that the window is in the picture.
        face.artKnob.mouseEnter (test::mouseAt (face.artKnob, {45, 60}, {}));

        const auto shot = shoot (face, c.name);
        const auto art = face.art.lamp != nullptr;
        EXPECT_EQ (art, face.artKnob.hasKnobArt()) << c.name;
        EXPECT_EQ (art, face.artKnob.getValueWindow().isVisible()) << c.name;
        EXPECT_FALSE (face.plainKnob.hasKnobArt()) << c.name;
        EXPECT_EQ (
            (std::vector<bool> {false, true, false}),
            (std::vector<bool> {face.modes.getButton (0)->getToggleState(), face.modes.getButton (1)->getToggleState(),
                                face.modes.getButton (2)->getToggleState()}))
            << c.name;

        // The centre of the plain green lamp (design 96, 60) is leaf; of the drawn one, a shade of it.
        const auto green = shot.getPixelAt (2 * 96, 2 * 60);
        // Compares channels rather than exact colours, because the drawn lamp has a gradient. The
        // same check then holds for both cases.
        EXPECT_GT (green.getGreen(), green.getRed()) << c.name;
        EXPECT_GT (green.getGreen(), green.getBlue()) << c.name;
    }
}

} // namespace
} // namespace facet
