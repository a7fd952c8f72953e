#include "ArtFixture.h"

#include <facet/LookAndFeel.h>
#include <facet/Palette.h>

#include <gtest/gtest.h>

#include <cmath>

namespace facet
{
namespace
{

TEST (LookAndFeel, PaletteHoldsTheCatalogueColoursAndFonts)
{
    // The palette itself, as every face of the catalogue knows it.
    const std::pair<juce::Colour, juce::uint32> palette[] = {
        {ink, 0xff1f1d1b},   {charcoal, 0xff2a2724}, {slate, 0xff4a453f}, {cream, 0xfff2e9dc}, {ash, 0xff9a918a},
        {ember, 0xffff7a3d}, {rust, 0xff8a4a2a},     {leaf, 0xff7ed07e},  {amber, 0xffffc857},
    };

    for (const auto& [colour, argb] : palette)
        EXPECT_EQ (argb, colour.getARGB()) << std::hex << argb;

    EXPECT_FLOAT_EQ (13.0f, plainFont (13.0f).getHeight());
    EXPECT_TRUE (boldFont (13.0f).isBold());
}

// Drawn four times over, so that text strokes and thin outlines have pixels of their pure colour.
constexpr int zoom = 4;

template <typename Draw>
juce::Image zoomed (int width, int height, Draw&& draw)
{
    juce::Image image (juce::Image::ARGB, width * zoom, height * zoom, true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale ((float) zoom));
    draw (g);
    return image;
}

juce::Image drawnWith (LookAndFeel& lf, juce::Component& component)
{
    component.setLookAndFeel (&lf);
    return zoomed (component.getWidth(), component.getHeight(),
                   [&] (juce::Graphics& g) { component.paintEntireComponent (g, false); });
}

int pixelsOf (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += image.getPixelAt (x, y) == colour ? 1 : 0;
    return n;
}

// JUCE's own controls, drawn by this look and feel, show the palette where the stock scheme would be.
TEST (LookAndFeel, StockControlsShowThePalette)
{
    LookAndFeel lf;

    juce::ResizableWindow window ("window", false);
    window.setSize (80, 60);
    const auto windowShot = drawnWith (lf, window);

    juce::Label label ({}, "MW");
    label.setBounds (0, 0, 80, 30);
    const auto labelShot = drawnWith (lf, label);

    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    slider.setBounds (0, 0, 100, 30);
    const auto sliderShot = drawnWith (lf, slider);
    std::unique_ptr<juce::Label> textBox (lf.createSliderTextBox (slider));
    textBox->setText ("8.8", juce::dontSendNotification);
    textBox->setBounds (0, 0, 60, 24);
    const auto textBoxShot = drawnWith (lf, *textBox);

    juce::TextButton button ("MW");
    button.setBounds (0, 0, 80, 30);
    const auto buttonOff = drawnWith (lf, button);
    button.setToggleState (true, juce::dontSendNotification);
    const auto buttonOn = drawnWith (lf, button);

    juce::ComboBox box;
    box.addItem ("MW", 1);
    box.setSelectedId (1, juce::dontSendNotification);
    box.setBounds (0, 0, 120, 30);
    const auto boxShot = drawnWith (lf, box);

    // A menu as its window draws it: the first item plain, the second highlighted.
    const auto menu = zoomed (
        100, 50,
        [&] (juce::Graphics& g)
        {
            lf.drawPopupMenuBackground (g, 100, 50);
            lf.drawPopupMenuItem (g, {0, 0, 100, 25}, false, true, false, false, false, "MW", {}, nullptr, nullptr);
            lf.drawPopupMenuItem (g, {0, 25, 100, 25}, false, true, true, false, false, "MW", {}, nullptr, nullptr);
        });

    // This look and feel draws its toggles in the palette directly; the stock drawing, which a face
    // may still call, reads the scheme.
    juce::ToggleButton toggle ("MW");
    toggle.setBounds (0, 0, 100, 30);
    toggle.setToggleState (true, juce::dontSendNotification);
    toggle.setLookAndFeel (&lf);
    const auto toggleShot = zoomed (
        100, 30, [&] (juce::Graphics& g) { lf.juce::LookAndFeel_V4::drawToggleButton (g, toggle, false, false); });

    const auto whole = [] (const juce::Image& image) { return image.getBounds(); };
    const juce::Rectangle<int> firstItem (0, 0, 100 * zoom, 25 * zoom),
        secondItem (0, 25 * zoom, 100 * zoom, 25 * zoom);

    struct Case
    {
        const char* what;
        const juce::Image& image;
        juce::Rectangle<int> area;
        juce::Colour colour;
    };

    const Case cases[] = {
        {"window background", windowShot, whole (windowShot), ink},
        {"label text", labelShot, whole (labelShot), cream},
        {"slider thumb", sliderShot, whole (sliderShot), cream},
        {"slider text box text", textBoxShot, whole (textBoxShot), cream},
        {"button text", buttonOff, whole (buttonOff), cream},
        {"button text when on", buttonOn, whole (buttonOn), ink},
        {"combo box background", boxShot, whole (boxShot), charcoal},
        {"combo box outline", boxShot, {0, 0, 120 * zoom, 2}, slate},
        {"combo box text", boxShot, whole (boxShot), cream},
        {"menu background", menu, firstItem, charcoal},
        {"menu text", menu, firstItem, cream},
        {"highlighted menu item", menu, secondItem, ember},
        {"highlighted menu text", menu, secondItem, ink},
        {"toggle tick", toggleShot, whole (toggleShot), ember},
        {"toggle text", toggleShot, whole (toggleShot), cream},
    };

    for (const auto& c : cases)
        EXPECT_GT (pixelsOf (c.image, c.area, c.colour), 16) << c.what;

    // The slider's text box has neither a ground nor an outline of its own.
    EXPECT_EQ (0, textBoxShot.getPixelAt (1, 1).getAlpha());
    EXPECT_EQ (0, textBoxShot.getPixelAt (textBoxShot.getWidth() / 2, 1).getAlpha());
}

// A plain knob drawn into its own image, read back along rays from the centre.
struct KnobShot
{
    KnobShot (LookAndFeel& lf, juce::Slider& slider, float position)
        : image (juce::Image::ARGB, slider.getWidth(), slider.getHeight(), true)
    {
        juce::Graphics g (image);
        const auto params = slider.getRotaryParameters();
        lf.drawRotarySlider (g, 0, 0, slider.getWidth(), slider.getHeight(), position, params.startAngleRadians,
                             params.endAngleRadians, slider);
    }

    // The pixel at distance d from (cx, cy) at a slider angle (clockwise from up).
    juce::Colour at (float cx, float cy, float angle, float d) const
    {
        return image.getPixelAt (juce::roundToInt (cx + d * std::sin (angle) - 0.5f),
                                 juce::roundToInt (cy - d * std::cos (angle) - 0.5f));
    }

    juce::Image image;
};

TEST (LookAndFeel, PlainKnobGeometry)
{
    // Margin 0 in 100 × 60: radius 30, track 4.2 thick at radius 27.9, body radius 22.02.
    LookAndFeel lf;
    juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    slider.setBounds (0, 0, 100, 60);
    slider.getProperties().set ("facetKnobMargin", 0);

    const KnobShot atStart (lf, slider, 0.0f);
    const auto right = juce::MathConstants<float>::halfPi;

    EXPECT_EQ (rust, atStart.at (50, 30, right, 27.9f));
    EXPECT_EQ (rust, atStart.at (50, 30, 0.0f, 27.9f));
    EXPECT_EQ (0, atStart.at (50, 30, right, 24.4f).getAlpha()); // between body and track
    EXPECT_EQ (0, atStart.at (50, 30, right, 31.0f).getAlpha());
    EXPECT_EQ (charcoal, atStart.at (50, 30, right, 20.0f));
    EXPECT_EQ (charcoal, atStart.at (50, 30, 0.0f, 0.0f));

    const KnobShot atEnd (lf, slider, 1.0f);
    const auto end = slider.getRotaryParameters().endAngleRadians;
    EXPECT_EQ (ember, atEnd.at (50, 30, right, 27.9f));
    EXPECT_EQ (cream, atEnd.at (50, 30, end, 13.0f)); // the pointer, between 8.1 and 18.0 from the centre
    EXPECT_EQ (charcoal, atEnd.at (50, 30, end, 5.0f));

    // The default margin of 6 shrinks everything: radius 24 in the same bounds.
    slider.getProperties().remove ("facetKnobMargin");
    const KnobShot withMargin (lf, slider, 0.0f);
    EXPECT_EQ (0, withMargin.at (50, 30, right, 27.9f).getAlpha());
    EXPECT_EQ (rust, withMargin.at (50, 30, right, 22.3f));

    slider.setEnabled (false);
    const KnobShot disabled (lf, slider, 1.0f);
    EXPECT_EQ (ash, disabled.at (50, 30, right, 22.3f));
}

TEST (LookAndFeel, KnobFromAFrameStripPicksTheNearestFrame)
{
    test::LoadedArt dial (test::framedStrip ("dial", 64, 4, 4));
    LookAndFeel lf;
    lf.art = &dial.art;

    juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    slider.setBounds (0, 0, 40, 40);
    slider.getProperties().set ("facetKnobArt", "dial");

    struct Case
    {
        float position;
        int frame;
    };

    for (const auto& c : {Case {0.0f, 0}, Case {0.5f, 32}, Case {1.0f, 63}})
    {
        const KnobShot shot (lf, slider, c.position);
        EXPECT_EQ (test::cellColour (c.frame), shot.image.getPixelAt (20, 20)) << c.position;
        EXPECT_EQ (0, shot.image.getPixelAt (3, 20).getAlpha()); // inside the default 6-px margin
    }

    // Disabled art sits under a 55 % ink veil.
    slider.setEnabled (false);
    const KnobShot veiled (lf, slider, 0.0f);
    const auto expected = test::cellColour (0).overlaidWith (ink.withAlpha (0.55f));
    const auto seen = veiled.image.getPixelAt (20, 20);
    EXPECT_NEAR (expected.getRed(), seen.getRed(), 2);
    EXPECT_NEAR (expected.getGreen(), seen.getGreen(), 2);

    // Without that piece the knob falls back to the plain drawing.
    slider.getProperties().set ("facetKnobArt", "missing");
    const KnobShot plain (lf, slider, 0.0f);
    EXPECT_EQ (charcoal, plain.image.getPixelAt (20, 20));
}

TEST (LookAndFeel, SingleImageKnobTurnsWithTheValue)
{
    // Top half red, bottom half blue: a half turn swaps them.
    juce::Image image (juce::Image::ARGB, 20, 20, true);
    image.clear ({0, 0, 20, 10}, juce::Colours::red);
    image.clear ({0, 10, 20, 10}, juce::Colours::blue);
    test::LoadedArt knob ({{"knob_png", test::pngOf (image)}});
    LookAndFeel lf;
    lf.art = &knob.art;

    juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    slider.setRotaryParameters (0.0f, juce::MathConstants<float>::pi, true);
    slider.setBounds (0, 0, 60, 40);
    slider.getProperties().set ("facetKnobMargin", 0);

    // Scaled to the 40-px square centred in the 60 × 40 bounds.
    const KnobShot atStart (lf, slider, 0.0f);
    EXPECT_EQ (juce::Colours::red, atStart.image.getPixelAt (30, 5));
    EXPECT_EQ (juce::Colours::blue, atStart.image.getPixelAt (30, 35));
    EXPECT_EQ (0, atStart.image.getPixelAt (5, 20).getAlpha());

    const KnobShot atEnd (lf, slider, 1.0f);
    EXPECT_EQ (juce::Colours::blue, atEnd.image.getPixelAt (30, 5));
    EXPECT_EQ (juce::Colours::red, atEnd.image.getPixelAt (30, 35));
}

TEST (LookAndFeel, ToggleFromArtShowsItsStateFrame)
{
    test::LoadedArt toggleArt ({{"toggle_png", test::stripPng (2, 10, 10)}});
    LookAndFeel lf;
    lf.art = &toggleArt.art;

    juce::ToggleButton toggle ("");
    toggle.setBounds (0, 0, 40, 20);

    const auto centre = [&] (bool on, bool highlighted)
    {
        toggle.setToggleState (on, juce::dontSendNotification);
        juce::Image image (juce::Image::ARGB, 40, 20, true);
        juce::Graphics g (image);
        lf.drawToggleButton (g, toggle, highlighted, false);
        return image.getPixelAt (20, 10);
    };

    EXPECT_EQ (test::cellColour (0), centre (false, false));
    EXPECT_EQ (test::cellColour (1), centre (true, false));
    EXPECT_NEAR (test::cellColour (1).overlaidWith (cream.withAlpha (0.08f)).getRed(), centre (true, true).getRed(), 2);
    EXPECT_GT (centre (true, true).getRed(), test::cellColour (1).getRed() + 10); // the hover sheen

    // The caption: glyph lettering (here its font fallback, in cream) across the middle 40 % of the
    // height, unless a panel is there to print it.
    const auto captionPixels = [&] (LookAndFeel& withArt, juce::Rectangle<int> where)
    {
        const auto render = [&withArt] (const juce::String& text)
        {
            juce::ToggleButton captioned (text);
            captioned.setBounds (0, 0, 100, 50);
            juce::Image image (juce::Image::ARGB, 100, 50, true);
            juce::Graphics g (image);
            withArt.drawToggleButton (g, captioned, false, false);
            return image;
        };

        const auto plain = render ({}), captioned = render ("ON");
        int n = 0;

        for (int y = where.getY(); y < where.getBottom(); ++y)
            for (int x = where.getX(); x < where.getRight(); ++x)
                n += captioned.getPixelAt (x, y) != plain.getPixelAt (x, y) ? 1 : 0;

        return n;
    };

    const juce::Rectangle<int> whole (0, 0, 100, 50), captionBox (2, 15, 96, 20);
    EXPECT_GT (captionPixels (lf, captionBox), 20);
    EXPECT_EQ (captionPixels (lf, captionBox), captionPixels (lf, whole));

    test::LoadedArt withPanel ({{"toggle_png", test::stripPng (2, 10, 10)}, {"panel_png", test::solidPng (4, 4, ink)}});
    LookAndFeel panelled;
    panelled.art = &withPanel.art;
    EXPECT_EQ (0, captionPixels (panelled, whole));

    // Without art: a plain plate, captioned in ink when on.
    lf.art = nullptr;
    EXPECT_EQ (ember, centre (true, false));
    EXPECT_EQ (charcoal, centre (false, false));
}

TEST (LookAndFeel, ButtonFromArtShowsOnAndHoverFrames)
{
    struct Case
    {
        int frames; // of the strip; 2 is also the count when art.json says nothing
        bool toggled, highlighted, down;
        int frame;
    };

    // A third frame, when there is one, is the hover of an off button; a pressed button shows on.
    const Case cases[] = {
        {3, false, false, false, 0}, {3, false, true, false, 2}, {3, true, true, false, 1},
        {3, false, true, true, 1},   {2, false, true, false, 0}, // no hover frame
        {2, false, false, true, 1},  {2, true, false, false, 1},
    };

    juce::TextButton button;
    button.setBounds (0, 0, 40, 20);

    for (const auto& c : cases)
    {
        test::FixtureArt fixture;
        fixture.add ("button_png", test::stripPng (c.frames, 10, 10));

        if (c.frames != 2)
            fixture.addJson ("art_json", R"({"frames": {"button": )" + juce::String (c.frames) + "}}");

        test::LoadedArt buttonArt (std::move (fixture));
        LookAndFeel lf;
        lf.art = &buttonArt.art;

        button.setToggleState (c.toggled, juce::dontSendNotification);
        juce::Image image (juce::Image::ARGB, 40, 20, true);
        {
            juce::Graphics g (image);
            lf.drawButtonBackground (g, button, juce::Colours::red, c.highlighted, c.down);
        }

        EXPECT_EQ (test::cellColour (c.frame), image.getPixelAt (20, 10))
            << c.frames << c.toggled << c.highlighted << c.down;
        EXPECT_EQ (0, image.getPixelAt (0, 10).getAlpha()); // drawn inset by 1
    }
}

TEST (LookAndFeel, SliderTextBoxUsesThePlainFontCentred)
{
    LookAndFeel lf;
    juce::Slider slider;
    std::unique_ptr<juce::Label> box (lf.createSliderTextBox (slider));
    EXPECT_FLOAT_EQ (14.0f, box->getFont().getHeight());
    EXPECT_EQ (juce::Justification::centred, box->getJustificationType().getFlags());
}

TEST (LookAndFeel, PlainButtonPlate)
{
    LookAndFeel lf;
    juce::TextButton button ("x");
    button.setBounds (0, 0, 60, 30);

    const auto centreColour = [&] (bool toggled, bool down)
    {
        button.setToggleState (toggled, juce::dontSendNotification);
        juce::Image image (juce::Image::ARGB, 60, 30, true);
        juce::Graphics g (image);
        lf.drawButtonBackground (g, button, juce::Colours::red, false, down);
        EXPECT_LT (image.getPixelAt (0, 15).getAlpha(), 160); // inset by 1: only half the outline reaches here
        EXPECT_EQ (0, image.getPixelAt (1, 1).getAlpha());    // the rounded corner
        return image.getPixelAt (30, 15);
    };

    EXPECT_EQ (charcoal, centreColour (false, false));
    EXPECT_EQ (ember, centreColour (true, false));
    EXPECT_EQ (ember.darker (0.2f), centreColour (true, true));
}

} // namespace
} // namespace facet
