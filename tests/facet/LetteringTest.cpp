/*
 * Checks drawLettering, which draws text from a sheet of equal glyph cells, or with a font when
 * there is no sheet it can use. Sheet builds and loads the art, Canvas supplies a cleared image to
 * draw on, and the tests of the sheet path read pixels back as cell numbers to learn which glyph
 * landed where. The last test looks for font pixels in the fallback colour instead.
 */
#include "ArtFixture.h"

#include <facet/Lettering.h>

#include <gtest/gtest.h>

namespace facet
{
namespace
{

// A character's index here is its cell in the sheet: the digits are 0 to 9, the space is 14 and A
// to Z are 15 to 40, 41 cells in all. The cell counts and literal indices in the tests depend on
// this order.
const juce::String catalogueOrder {"0123456789.-+% ABCDEFGHIJKLMNOPQRSTUVWXYZ"};

// A glyph sheet whose cell i is filled with test::cellColour (i): the colour at a cell's centre on the
// canvas tells which character was drawn there.
test::FixtureArt sheetArt (int cells, int cellWidth, int height, const juce::String& order)
{
    test::FixtureArt fixture;
    fixture.add ("glyphs_png", test::stripPng (cells, cellWidth, height));

    // An empty order adds no JSON at all, so the lettering falls back on its default order;
    // DefaultOrderHasNoLetters relies on that.
    if (order.isNotEmpty())
        fixture.addJson ("common_json", R"({"glyphs": {"order": ")" + order + R"("}})");

    return fixture;
}

struct Sheet : test::LoadedArt
{
    Sheet (int cells, int cellWidth, int height, const juce::String& order)
        : LoadedArt (sheetArt (cells, cellWidth, height, order))
    {
    }
};

struct Canvas
{
    // The image starts out transparent, which lets cellAt tell an undrawn pixel from cell 0.
    Canvas()
        : image (juce::Image::ARGB, 300, 24, true)
        , g (image)
    {
    }

    // Cell index shown at x on the middle row; -1 for nothing drawn.
    int cellAt (int x) const
    {
        const auto c = image.getPixelAt (x, 12);

        if (c.getAlpha() == 0)
            return -1;

        // Undoes the sheet's colour ramp, in which red is 10 + 3 × i: a red of 40 gives (40 - 10)
        // / 3 = cell 10.
        return (c.getRed() - 10) / 3;
    }

    // The image must stay declared before g: members are built in this order, and g draws into it.
    juce::Image image;
    juce::Graphics g;
};

TEST (Lettering, CellsKeepTheSheetProportionsAtTheAreaHeight)
{
    // 41 cells of 30 × 48: at 24 high each cell is 15 wide.
    Sheet sheet (41, 30, 48, catalogueOrder);
    ASSERT_EQ (1230, sheet.art.glyphs->imageFor (1.0f).getWidth());

    Canvas canvas;
    const auto width = drawLettering (canvas.g, sheet.art, "12.5", {0, 0, 300, 24}, juce::Justification::left, 1.0f,
                                      juce::Colours::white);
    // Four characters × 15. The row ends at 60, so x = 62 below is already bare.
    EXPECT_FLOAT_EQ (60.0f, width);
    EXPECT_EQ (1, canvas.cellAt (7));
    EXPECT_EQ (2, canvas.cellAt (22));
    EXPECT_EQ (10, canvas.cellAt (37));
    EXPECT_EQ (5, canvas.cellAt (52));
    EXPECT_EQ (-1, canvas.cellAt (62));
}

TEST (Lettering, FoldsToCapitalsAndLeavesBlanks)
{
    Sheet sheet (41, 30, 48, catalogueOrder);
    const auto d = catalogueOrder.indexOfChar ('D');
    const auto b = catalogueOrder.indexOfChar ('B');

    struct Case
    {
        const char* text;
        std::vector<int> cells;
    };

    // The slash has no cell, so it leaves a gap but still takes a full 15 pixels. The space does
    // have one, 14, and is drawn like any other character.
    const Case cases[] = {
        {"db", {d, b}},
        {"1/2", {1, -1, 2}},
        {"a b", {catalogueOrder.indexOfChar ('A'), 14, b}},
    };

    for (const auto& c : cases)
    {
        Canvas canvas;
        const auto width = drawLettering (canvas.g, sheet.art, c.text, {0, 0, 300, 24}, 0, 1.0f, {});
        EXPECT_FLOAT_EQ (15.0f * (float) c.cells.size(), width) << c.text;

        for (size_t i = 0; i < c.cells.size(); ++i)
            EXPECT_EQ (c.cells[i], canvas.cellAt (7 + 15 * (int) i)) << c.text << " cell " << i;
    }
}

TEST (Lettering, DefaultOrderHasNoLetters)
{
    Sheet sheet (14, 30, 48, {});
    Canvas canvas;
    drawLettering (canvas.g, sheet.art, "A1.-+ 9", {0, 0, 300, 24}, 0, 1.0f, {});

    // A has no cell in this order and leaves a gap; the space is the last cell, 13, after the
    // point, minus and plus.
    const int expected[] = {-1, 1, 10, 11, 12, 13, 9};

    for (int i = 0; i < 7; ++i)
        EXPECT_EQ (expected[i], canvas.cellAt (7 + 15 * i)) << i;
}

TEST (Lettering, JustificationMovesTheRowAndNeverShrinksIt)
{
    Sheet sheet (41, 30, 48, catalogueOrder);

    struct Case
    {
        int flags;
        int firstPixel; // ten cells, 150 wide, in an area from 100 to 200
    };

    // The row is 50 wider than the area. Centred on 150 it starts at 150 - 75 = 75; flush right it
    // ends at 200 and starts at 50; flush left it starts at 100 and runs on to 250.
    for (const auto& c : {Case {juce::Justification::centred, 75}, Case {juce::Justification::right, 50},
                          Case {juce::Justification::left, 100}, Case {juce::Justification::centredLeft, 100}})
    {
        Canvas canvas;
        drawLettering (canvas.g, sheet.art, "0000000000", {100, 0, 100, 24}, c.flags, 1.0f, {});
        EXPECT_EQ (-1, canvas.cellAt (c.firstPixel - 1)) << c.flags;
        EXPECT_EQ (0, canvas.cellAt (c.firstPixel)) << c.flags;
        EXPECT_EQ (0, canvas.cellAt (c.firstPixel + 149)) << c.flags;
        EXPECT_EQ (-1, canvas.cellAt (c.firstPixel + 150)) << c.flags;
    }
}

// The font path: the area's width comes back and the text shows in the fallback colour.
void expectFontPath (const ArtSet& art, const juce::String& text)
{
    juce::Image image (juce::Image::ARGB, 200, 40, true);
    juce::Graphics g (image);
    const auto fallback = juce::Colour (0xff00ff00);
    EXPECT_FLOAT_EQ (200.0f,
                     drawLettering (g, art, text, {0, 0, 200, 40}, juce::Justification::centred, 1.0f, fallback));

    bool sawFallback = false;

    for (int y = 0; y < 40 && !sawFallback; ++y)
        for (int x = 0; x < 200 && !sawFallback; ++x)
            sawFallback = image.getPixelAt (x, y) == fallback;

    EXPECT_EQ (text.isNotEmpty(), sawFallback) << '"' << text << '"';
}

TEST (Lettering, WithoutAUsableSheetTheFontDraws)
{
    expectFontPath (ArtSet(), "888");
    expectFontPath (ArtSet(), {});

    Sheet narrow (1, 20, 48, catalogueOrder); // 20 px for 41 cells: no whole cell
    expectFontPath (narrow.art, "888");

    // Empty text takes the font path even with a good sheet: the result is the area's width, not a
    // row of width 0.
    Sheet sheet (41, 30, 48, catalogueOrder);
    expectFontPath (sheet.art, {});
}

} // namespace
} // namespace facet
