/*
 * Draws widget art in code and lays the framework's widgets out on an editor that uses it. Each
 * painter fills one cell in design pixels, drawnStrip repeats it over a strip at a given
 * resolution, and widgetArt stores the strips with the JSON that states their frame counts. The
 * face's constructor gives its widgets that art and fixed sample states, and layoutContent places
 * them. showWidgetTestFace then changes the mode, size and hover state of a face already built.
 */
#include "WidgetTestFace.h"

#include <functional>
#include <string>

namespace facet::test
{
namespace
{

using Painter = std::function<void (juce::Graphics&, juce::Rectangle<float> cell, int frame)>;

// A strip of `frames` cells, each w × h design pixels, at resolution n.
juce::MemoryBlock drawnStrip (int frames, int w, int h, int n, const Painter& paint)
{
    // The image is sized in real pixels while the painters keep to design pixels, and the
    // transform joins the two. Four 24 × 24 lamp cells at n = 2 make a 192 × 48 image, where frame
    // 3 starts at design x 72, pixel 144. Nothing clips a painter to its cell, so each must stay
    // inside the rectangle it is given.
    juce::Image image (juce::Image::ARGB, frames * w * n, h * n, true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale ((float) n));

    for (int f = 0; f < frames; ++f)
        paint (g, juce::Rectangle<float> ((float) (f * w), 0.0f, (float) w, (float) h), f);

    return pngOf (image);
}

void knobPiece (juce::Graphics& g, juce::Rectangle<float> r, int)
{
    const auto body = r.reduced (2.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff8a8580), body.getX(), body.getY(),
                                             juce::Colour (0xff2e2b28), body.getRight(), body.getBottom(), false));
    g.fillEllipse (body);
    g.setColour (juce::Colour (0xff141210));
    g.drawEllipse (body, 2.0f);
    // The mark points straight up, which is the middle of the -135 to 135 degree range that
    // widgetArt writes into art_json.
    g.setColour (cream);
    g.fillRoundedRectangle (r.getCentreX() - 2.0f, body.getY() + 5.0f, 4.0f, body.getHeight() * 0.35f, 2.0f);
}

void lampPiece (juce::Graphics& g, juce::Rectangle<float> r, int frame)
{
    // Indexed by frame, so the lamp strip can have at most four cells. Frame 0 is the dark lamp
    // and gets no glow.
    const juce::Colour lit[] = {juce::Colour (0xff3a1a12), ember, leaf, amber};
    const auto disc = r.reduced (5.0f);

    if (frame > 0)
    {
        // The glow fades to nothing at the cell's edge, 12 pixels from the centre of a 24 pixel
        // cell, so it does not run into the next frame. It goes down before the disc, which covers
        // its middle.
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
    // Reduced by 1 so that the 2 pixel outline, centred on this edge, ends exactly at the cell's
    // border.
    g.fillRoundedRectangle (r.reduced (1.0f), 5.0f);
    g.setColour (juce::Colour (0xffb0a890));
    g.drawRoundedRectangle (r.reduced (1.0f), 5.0f, 2.0f);
}

void buttonPiece (juce::Graphics& g, juce::Rectangle<float> r, int frame)
{
    // One face colour for each of the three button frames; a fourth frame would read past the end.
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
        // Angles run clockwise from straight up, hence sine for x and minus cosine for y. The
        // ticks sit at -40, 0 and 40 degrees, and the one whose number equals the frame is lit.
        const auto a = juce::degreesToRadians (-40.0f + 40.0f * (float) tick);
        g.setColour (tick == frame ? ember : ash);
        g.fillEllipse (c.x + 26.0f * std::sin (a) - 2.5f, c.y - 26.0f * std::cos (a) - 2.5f, 5.0f, 5.0f);
    }

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff6a645e), plate.getX(), plate.getY(),
                                             juce::Colour (0xff22201d), plate.getRight(), plate.getBottom(), false));
    g.fillEllipse (plate);
    const auto a = juce::degreesToRadians (-40.0f + 40.0f * (float) frame);
    juce::Path pointer;
    // The pointer is built around the origin, pointing up, so that it can be rotated first and
    // then moved to the cell's centre. In a 64 pixel cell the plate is 48 high, so the pointer
    // runs from y = -21 to -1.8. Frame 2 turns it by 40 degrees, towards the last tick.
    pointer.addRoundedRectangle (-2.5f, -plate.getHeight() * 0.5f + 3.0f, 5.0f, plate.getHeight() * 0.4f, 2.5f);
    g.setColour (cream);
    g.fillPath (pointer, juce::AffineTransform::rotation (a).translated (c));
}

} // namespace

FixtureArt widgetArt()
{
    FixtureArt art;

    for (int n = 1; n <= 2; ++n)
    {
        const auto suffix = std::to_string (n) + "x_png";
        art.add ("knob" + suffix, drawnStrip (1, 64, 64, n, knobPiece));
        art.add ("lamp" + suffix, drawnStrip (4, 24, 24, n, lampPiece));
        art.add ("bezel" + suffix, drawnStrip (1, 120, 32, n, bezelPiece));
        art.add ("button" + suffix, drawnStrip (3, 64, 28, n, buttonPiece));
        art.add ("selector" + suffix, drawnStrip (3, 64, 64, n, selectorPiece));
    }

    // These counts must match the frame counts passed to drawnStrip above, or the strips would be
    // described with the wrong number of cells. The knob and the bezel are single cells and have
    // no entry.
    art.addJson ("art_json", R"({"frames": {"lamp": 4, "button": 3, "selector": 3},
                                 "knob": {"startDegrees": -135, "endDegrees": 135}})");
    return art;
}

// Both knobs are bound to the "drive" parameter, so a change to it concerns the two of them alike.
WidgetTestFace::WidgetTestFace (WidgetProcessor& p, const ArtSource& source)
    : EditorBase (p, source, designWidth, designHeight, fixtureProduct())
    , artKnob (p.state, "drive", "Drive")
    , plainKnob (p.state, "drive", "Trim")
    , modes (p.state, "mode", "Mode")
{
    const char* words[] = {"off", "red", "green", "amber"};

    for (int i = 0; i < 4; ++i)
    {
        lamps[(size_t) i] = std::make_unique<Lamp> ("Lamp " + juce::String (i));
        lamps[(size_t) i]->art = &art;
        // Lamp i shows state i, so the four lamps together cover each frame of the lamp strip.
        lamps[(size_t) i]->setState (i, words[i]);
        addAndMakeVisible (*lamps[(size_t) i]);
    }

    window.art = &art;
    // This text is fixed and does not follow the "drive" parameter.
    window.setText ("+3.0 DB", "plus 3 decibels");
    addAndMakeVisible (window);

    lane.art = &art;
    lane.setBipolar (true);
    // On a bipolar lane the middle, 0.5, stands for zero: (0.72 - 0.5) × 2 = 0.44, the 44 per cent
    // of the spoken text.
    lane.setValue (0.72f, "plus 44 per cent");
    lane.setMarker (0, 0.25f, cream, "low");
    lane.setMarker (1, 0.5f, ash, "centre");
    lane.setMarker (2, 0.9f, leaf, "peak");
    addAndMakeVisible (lane);

    artKnob.setArt (&art, "knob");
    // widgetArt has no piece of this name, which makes this the knob without art.
    plainKnob.setArt (&art, "trimKnob");
    addAndMakeVisible (artKnob);
    addAndMakeVisible (plainKnob);

    selector.addItemList ({"BOTH", "MID", "SIDE"}, 1);
    // Item IDs start at 1 but indexes at 0, so index 1 is MID, whose ID is 2.
    selector.setSelectedItemIndex (1, juce::dontSendNotification);
    selector.setArt (&art, "selector");
    addAndMakeVisible (selector);

    modes.setArt (&art);
    addAndMakeVisible (modes);

    // Comes last because layoutContent dereferences the lamps, which must exist before any layout.
    setInitialSize();
}

void WidgetTestFace::layoutContent (juce::Rectangle<int>)
{
    // Places are in the 400 × 300 design space, so the content rectangle is not needed. The lamps
    // start at x = 20, 52, 84 and 116, leaving 8 between neighbours.
    for (int i = 0; i < 4; ++i)
        lamps[(size_t) i]->setBounds (placeOf ("lamp", {20.0f + 32.0f * (float) i, 48.0f, 24.0f, 24.0f}));

    window.setBounds (placeOf ("window", {170.0f, 44.0f, 120.0f, 32.0f}));
    lane.setBounds (placeOf ("lane", {20.0f, 92.0f, 270.0f, 20.0f}));
    artKnob.setBounds (placeOf ("artKnob", {20.0f, 128.0f, 90.0f, 110.0f}));
    plainKnob.setBounds (placeOf ("plainKnob", {120.0f, 128.0f, 90.0f, 110.0f}));
    selector.setBounds (placeOf ("selector", {226.0f, 140.0f, 64.0f, 64.0f}));
    modes.setBounds (placeOf ("modes", {20.0f, 252.0f, 192.0f, 28.0f}));
}

void showWidgetTestFace (WidgetTestFace& face, WidgetProcessor& processor)
{
    auto* mode = processor.state.getParameter ("mode");
    // The parameter takes a normalised value: index 1 of three choices becomes 0.5, which selects
    // MID.
    mode->setValueNotifyingHost (mode->convertTo0to1 (1.0f));
    face.setSize (800, 600); // zoom 2
    // The handler is called directly, so the hover state does not depend on where the real mouse
    // is.
    face.artKnob.mouseEnter (mouseAt (face.artKnob, {45, 60}, {}));
}

} // namespace facet::test
