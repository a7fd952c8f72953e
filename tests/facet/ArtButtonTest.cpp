// The art button: frame strip, words strip or lettering caption.
#include "WidgetFixture.h"

#include <facet/Palette.h>
#include <facet/widgets/ArtButton.h>

#include <gtest/gtest.h>

namespace facet
{
namespace
{

// Calls paintButton directly on a clear image, with hover and down as plain arguments, so no mouse
// or window is needed. The toggle state still comes from the button. The image takes the button's
// size, so bounds have to be set first.
juce::Image paintedAs (ArtButton& button, bool highlighted, bool down)
{
    juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
    juce::Graphics g (image);
    button.paintButton (g, highlighted, down);
    return image;
}

TEST (ArtButton, NameTitleAndDescription)
{
    // The one constructor string has to reach all four, including the title and description that
    // screen readers use.
    ArtButton button ("BYPASS");
    EXPECT_EQ (juce::String ("BYPASS"), button.getName());
    EXPECT_EQ (juce::String ("BYPASS"), button.getButtonText());
    EXPECT_EQ (juce::String ("BYPASS"), button.getTitle());
    EXPECT_EQ (juce::String ("BYPASS"), button.getDescription());
}

TEST (ArtButton, FrameForEachState)
{
    struct Case
    {
        int frames;
        bool highlighted, down, on;
        int frame;
    };

    // Two frames: hover changes nothing. Three: frame 2 is the hovered up state.
    const Case cases[] = {
        {2, false, false, false, 0}, {2, true, false, false, 0}, {2, false, true, false, 1},
        {2, true, true, false, 1},   {2, false, false, true, 1}, {2, true, false, true, 1},
        {3, false, false, false, 0}, {3, true, false, false, 2}, {3, true, true, false, 1},
        {3, true, false, true, 1},   {3, false, true, false, 1},
    };

    // Down or on wins over hover: with three frames, hovered and down gives frame 1, not the hover
    // frame 2.
    for (const auto& c : cases)
    {
        // The button holds only a pointer to the art, so the art is declared first and outlives
        // it.
        test::LoadedArt art (test::framedStrip ("button", c.frames, 8, 8));

        ArtButton button ("GO");
        button.art = &art.art;
        button.setBounds (0, 0, 40, 20);
        button.setToggleState (c.on, juce::dontSendNotification);
        const auto shot = paintedAs (button, c.highlighted, c.down);
        // Each frame of the strip has its own colour, so one pixel tells which was drawn. The
        // corner is read because the caption sits in the middle.
        EXPECT_EQ (test::cellColour (c.frame), shot.getPixelAt (1, 1))
            << c.frames << " frames, hover " << c.highlighted << ", down " << c.down << ", on " << c.on;
    }
}

TEST (ArtButton, CaptionFromTheWordsStrip)
{
    test::LoadedArt art ({{"button_png", test::stripPng (2, 8, 8)}, {"words_png", test::stripPng (4, 8, 8)}});
    ArtButton button ("GO");
    button.art = &art.art;
    button.setBounds (0, 0, 40, 20);

    button.setWordsFrame (3, 4);
    // Read at the centre of the 40 × 20 button, where the words cover the frame; 3 is the last of
    // the four cells.
    EXPECT_EQ (test::cellColour (3), paintedAs (button, false, false).getPixelAt (20, 10));

    // A words frame without a words piece falls back to lettering over the button frame.
    test::LoadedArt noWords ({{"button_png", test::stripPng (2, 8, 8)}});
    // The same button keeps its words frame of 3 while the art below it changes, so only the
    // missing piece can cause the fallback.
    button.art = &noWords.art;
    EXPECT_EQ (test::cellColour (0), paintedAs (button, false, false).getPixelAt (1, 1));
}

TEST (ArtButton, LetteringInsetAndColour)
{
    // 100 × 50: the caption box is (10, 15, 80, 20); one 10 × 20 cell at height 20 is 10 wide, centred at 45.
    const auto blue = juce::Colour (0xff2040ff);
    // The sheet is one solid colour, so whichever cell is picked paints a full blue box, and the
    // test measures only where that box lies.
    test::LoadedArt withSheet (
        {{"button_png", test::stripPng (2, 8, 8)}, {"glyphs_png", test::solidPng (140, 20, blue)}});
    ArtButton button ("0");
    button.art = &withSheet.art;
    button.setBounds (0, 0, 100, 50);
    const auto shot = paintedAs (button, false, false);

    // The glyph covers x 45 to 55 and y 15 to 35, and these points lie just inside its four edges.
    for (const auto& p :
         {juce::Point<int> (50, 16), juce::Point<int> (50, 33), juce::Point<int> (46, 25), juce::Point<int> (53, 25)})
        EXPECT_EQ (blue, shot.getPixelAt (p.x, p.y)) << p.toString();

    // These lie just outside the same edges and must still show frame 0, so a caption drawn too
    // large or off centre fails.
    for (const auto& p :
         {juce::Point<int> (50, 13), juce::Point<int> (50, 37), juce::Point<int> (43, 25), juce::Point<int> (57, 25)})
        EXPECT_EQ (test::cellColour (0), shot.getPixelAt (p.x, p.y)) << p.toString();

    // Without a sheet the caption is set in the font: cream when off, ink when on.
    test::LoadedArt plainCaption ({{"button_png", test::solidPng (16, 8, juce::Colours::grey)}});
    button.art = &plainCaption.art;
    button.setButtonText ("88");

    // Counts exact matches only. Smoothed letter edges blend with the grey and are left out, which
    // is why the checks ask for more than 10 pixels and not for a fixed number.
    const auto count = [] (const juce::Image& image, juce::Colour colour)
    {
        int n = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                n += image.getPixelAt (x, y) == colour ? 1 : 0;

        return n;
    };

    const auto off = paintedAs (button, false, false);
    EXPECT_GT (count (off, cream), 10);
    // The other colour must be wholly absent, so a caption drawn in both colours fails too.
    EXPECT_EQ (0, count (off, ink));
    button.setToggleState (true, juce::dontSendNotification);
    const auto on = paintedAs (button, false, false);
    EXPECT_GT (count (on, ink), 10);
    EXPECT_EQ (0, count (on, cream));
}

} // namespace
} // namespace facet
