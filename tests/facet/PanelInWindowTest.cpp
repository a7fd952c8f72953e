#include "EditorFixture.h"

#include <facet/Palette.h>

#include <gtest/gtest.h>

namespace facet
{
namespace
{

// A panel with detail in every pixel, so that any difference in resampling shows.
juce::Image patterned (int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, true);

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelAt (x, y,
                              juce::Colour ((juce::uint8) (x * 37 + y * 11), (juce::uint8) (y * 23),
                                            (juce::uint8) ((x ^ y) * 9), (juce::uint8) 255));

    return image;
}

// What the face shows where the panel is: the art resampled straight onto the window.
juce::Image drawnDirectly (EditorBase& editor)
{
    juce::Image expected (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
    juce::Graphics g (expected);
    g.fillAll (ink);
    g.drawImage (editor.art.panel->imageFor (editor.zoom()), editor.faceArea().toFloat(),
                 juce::RectanglePlacement::stretchToFit);
    return expected;
}

int largestDifference (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    int largest = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            largest = juce::jmax (largest, std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                  std::abs (p.getBlue() - q.getBlue()));
        }

    return largest;
}

// The window less its bottom strip, where the resizable editor's corner grip sits.
juce::Rectangle<int> aboveTheCorner (const EditorBase& editor)
{
    return editor.getLocalBounds().withTrimmedBottom (24);
}

TEST (PanelInWindow, EveryZoomShowsTheArtAsIfDrawnDirectly)
{
    test::OpenEditor open (
        {{"panel1x_png", test::pngOf (patterned (520, 416))}, {"panel2x_png", test::pngOf (patterned (1040, 832))}});
    auto& editor = open.editor;

    // The art's own sizes, and zooms between them that resample it.
    for (const auto size : {juce::Point<int> (520, 416), juce::Point<int> (780, 624), juce::Point<int> (650, 520),
                            juce::Point<int> (1040, 832), juce::Point<int> (715, 572)})
    {
        editor.setSize (size.x, size.y);
        const auto shot = test::snapshot (editor);
        EXPECT_EQ (0, largestDifference (drawnDirectly (editor), shot, aboveTheCorner (editor))) << size.toString();

        // A repaint of a small region paints the very same pixels there.
        const juce::Rectangle<int> region (size.x / 3, size.y / 5, 61, 17);
        juce::Image partial (juce::Image::ARGB, size.x, size.y, true);
        {
            juce::Graphics g (partial);
            g.reduceClipRegion (region);
            editor.paintEntireComponent (g, false);
        }
        EXPECT_EQ (0, largestDifference (shot, partial, region)) << size.toString();
    }
}

TEST (PanelInWindow, ReleasedArtIsDrawnAgain)
{
    test::OpenEditor open ({{"panel1x_png", test::pngOf (patterned (520, 416))}});
    auto& editor = open.editor;
    editor.setSize (780, 624);
    const auto before = test::snapshot (editor);

    editor.releaseArt();
    EXPECT_EQ (0, largestDifference (before, test::snapshot (editor), aboveTheCorner (editor)));
}

} // namespace
} // namespace facet
