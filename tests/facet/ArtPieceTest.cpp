/*
 * Checks how a piece of art picks, decodes, releases and draws its images. Encoded bytes are
 * registered per resolution with setResource; asking for an image at a scale then decodes the one
 * resolution picked, and releaseImages drops the pixels but leaves the piece usable. The tests
 * keep the bytes alive as long as the piece. Decodes and held bytes come from a tally shared by
 * all pieces, so they are compared with a reading taken beforehand. Drawing is judged by single
 * pixels on small canvases.
 */
#include "ArtFixture.h"

#include <facet/ArtPiece.h>

#include <gtest/gtest.h>

#include <limits>

namespace facet
{
namespace
{

// Each resolution's image is 10·n pixels wide, so the width tells which one was picked.
struct ShippedPiece
{
    // Resolutions must be 1, 2 or 3, as r - 1 indexes the three blocks below.
    explicit ShippedPiece (std::initializer_list<int> resolutions)
    {
        for (auto r : resolutions)
        {
            bytes[r - 1] = test::solidPng (10 * r, 6 * r, juce::Colours::orange);
            piece.setResource (r, bytes[r - 1].getData(), (int) bytes[r - 1].getSize());
        }
    }

    int pickedFor (float scale) { return piece.imageFor (scale).getWidth() / 10; }

    // Declared before the piece and so destroyed after it, which keeps the registered pointers
    // valid for the piece's whole life.
    juce::MemoryBlock bytes[3];
    ArtPiece piece;
};

TEST (ArtPiece, PicksTheResolutionForAScale)
{
    struct Case
    {
        float scale;
        int all, oneAndThree, twoOnly, oneOnly;
    };

    // The pick is the smallest resolution that covers the scale, or the largest there is: with 1
    // and 3 shipped, 1.25 gives 3, and so does 4. A hair over is forgiven, so 2.0009 stays at 2
    // while 2.002 moves on to 3. Infinity counts as 1, unlike the merely huge 1.0e9, which gives
    // 3.
    const Case cases[] = {
        {0.5f, 1, 1, 2, 1},
        {1.0f, 1, 1, 2, 1},
        {1.25f, 2, 3, 2, 1},
        {1.5f, 2, 3, 2, 1},
        {2.0f, 2, 3, 2, 1},
        {2.0009f, 2, 3, 2, 1},
        {2.002f, 3, 3, 2, 1},
        {2.5f, 3, 3, 2, 1},
        {3.0f, 3, 3, 2, 1},
        {4.0f, 3, 3, 2, 1},
        {-3.0f, 1, 1, 2, 1},
        {1.0e9f, 3, 3, 2, 1},
        // A scale that is no number at all counts as 1.
        {std::numeric_limits<float>::quiet_NaN(), 1, 1, 2, 1},
        {std::numeric_limits<float>::infinity(), 1, 1, 2, 1},
    };

    // The same pieces serve every row, so images decoded for earlier rows must not sway later
    // picks: -3 comes after 4 and still has to give 1.
    ShippedPiece all {1, 2, 3}, oneAndThree {1, 3}, twoOnly {2}, oneOnly {1};

    for (const auto& c : cases)
    {
        EXPECT_EQ (c.all, all.pickedFor (c.scale)) << c.scale;
        EXPECT_EQ (c.oneAndThree, oneAndThree.pickedFor (c.scale)) << c.scale;
        EXPECT_EQ (c.twoOnly, twoOnly.pickedFor (c.scale)) << c.scale;
        EXPECT_EQ (c.oneOnly, oneOnly.pickedFor (c.scale)) << c.scale;
    }
}

TEST (ArtPiece, DecodesOnlyTheResolutionAskedFor)
{
    ShippedPiece shipped {1, 2, 3};
    const auto before = ArtPiece::tally();

    EXPECT_TRUE (shipped.piece.imageFor (1.0f).isValid());
    // 0.7 picks the 1x image again, so the two calls cost one decode.
    EXPECT_TRUE (shipped.piece.imageFor (0.7f).isValid());
    auto after = ArtPiece::tally();
    EXPECT_EQ (1, after.decodes - before.decodes);
    // Held bytes are width × height × 4: 10 × 6 × 4 = 240.
    EXPECT_EQ (10 * 6 * 4, after.heldBytes - before.heldBytes);

    shipped.piece.imageFor (3.0f);
    EXPECT_EQ (2, ArtPiece::tally().decodes - before.decodes);

    // The return value is the bytes freed: 240 for the 1x image and 30 × 18 × 4 = 2160 for the 3x
    // one.
    EXPECT_EQ (10 * 6 * 4 + 30 * 18 * 4, shipped.piece.releaseImages());
    EXPECT_EQ (before.heldBytes, ArtPiece::tally().heldBytes);
    EXPECT_EQ (0, shipped.piece.releaseImages());

    // The bytes stay: the next use decodes again.
    EXPECT_TRUE (shipped.piece.imageFor (1.0f).isValid());
    // The third decode is the 1x image once more, after 1x and 3x before the release.
    EXPECT_EQ (3, ArtPiece::tally().decodes - before.decodes);
}

TEST (ArtPiece, NaturalSizeIsInDesignPixels)
{
    ShippedPiece twoOnly {2}, all {1, 2, 3};
    // Only a 20 × 12 image is shipped here; divided by its resolution of 2 it gives the same 10 ×
    // 6 as the full set.
    EXPECT_EQ (juce::Point<int> (10, 6), twoOnly.piece.naturalSize());
    EXPECT_EQ (juce::Point<int> (10, 6), all.piece.naturalSize());

    ArtPiece empty;
    EXPECT_EQ (juce::Point<int>(), empty.naturalSize());
    EXPECT_FALSE (empty.imageFor (1.0f).isValid());

    const char garbage[] = "not a png at all";
    ArtPiece broken;
    broken.setResource (1, garbage, (int) sizeof (garbage));
    // The highest resolution is known from registration alone, so it is 1 even for bytes that do
    // not decode. The natural size needs real pixels and stays zero.
    EXPECT_EQ (1, broken.maxScale());
    EXPECT_EQ (juce::Point<int>(), broken.naturalSize());

    juce::Image canvas (juce::Image::ARGB, 8, 8, true);
    juce::Graphics g (canvas);
    // With no image to show, the three draw calls report false and leave it to the caller to paint
    // something else.
    EXPECT_FALSE (broken.draw (g, {0, 0, 8, 8}, 1.0f));
    EXPECT_FALSE (broken.drawFrame (g, {0, 0, 8, 8}, 1.0f, 0, 1));
    EXPECT_FALSE (broken.drawTurned (g, {0, 0, 8, 8}, 1.0f, 0.0f));
}

juce::Colour centreOf (const juce::Image& image)
{
    return image.getPixelAt (image.getWidth() / 2, image.getHeight() / 2);
}

TEST (ArtPiece, DrawFrameClampsAndShowsWholeCellsOnly)
{
    // 100 px wide, 3 frames: 33-px cells and one spare column that must never show.
    const auto bytes = test::stripPng (3, 33, 10, 1);
    ArtPiece strip;
    strip.setResource (1, bytes.getData(), (int) bytes.getSize());
    ASSERT_EQ (100, strip.imageFor (1.0f).getWidth());

    struct Case
    {
        int frame, shown;
    };

    // Frames out of range are held to the nearest end: -1 shows cell 0 and 7 shows cell 2.
    for (const auto& c : {Case {-1, 0}, Case {0, 0}, Case {1, 1}, Case {2, 2}, Case {7, 2}})
    {
        juce::Image canvas (juce::Image::ARGB, 33, 10, true);
        juce::Graphics g (canvas);
        ASSERT_TRUE (strip.drawFrame (g, {0, 0, 33, 10}, 1.0f, c.frame, 3));
        EXPECT_EQ (test::cellColour (c.shown), centreOf (canvas)) << c.frame;

        // The last frame drawn 1:1 ends on its own colour, not on the spare column.
        EXPECT_EQ (test::cellColour (c.shown), canvas.getPixelAt (32, 5)) << c.frame;
    }

    juce::Image canvas (juce::Image::ARGB, 33, 10, true);
    juce::Graphics g (canvas);
    // Nothing is drawn for an empty area or for zero frames. In the last case 101 frames would
    // share 100 pixels.
    EXPECT_FALSE (strip.drawFrame (g, {0, 0, 0, 10}, 1.0f, 0, 3));
    EXPECT_FALSE (strip.drawFrame (g, {0, 0, 33, 10}, 1.0f, 0, 0));
    EXPECT_FALSE (strip.drawFrame (g, {0, 0, 33, 10}, 1.0f, 0, 101)); // cells narrower than a pixel
}

TEST (ArtPiece, DrawTurnedScalesToTheAreaWidthAboutItsCentre)
{
    // A 20 × 20 image, left half red, right half blue.
    juce::Image image (juce::Image::ARGB, 20, 20, true);
    image.clear ({0, 0, 10, 20}, juce::Colours::red);
    image.clear ({10, 0, 10, 20}, juce::Colours::blue);
    const auto bytes = test::pngOf (image);
    ArtPiece piece;
    piece.setResource (1, bytes.getData(), (int) bytes.getSize());

    juce::Image canvas (juce::Image::ARGB, 60, 60, true);
    {
        juce::Graphics g (canvas);
        // 40 wide: scaled by 2 and centred at (30, 30); a half turn swaps the halves.
        ASSERT_TRUE (piece.drawTurned (g, {10, 10, 40, 40}, 1.0f, juce::MathConstants<float>::pi));
    }

    // The doubled image covers 10 to 50 both ways. After the half turn x = 15 is blue and x = 45
    // red, while 5 and 55 lie outside it and stay clear.
    EXPECT_EQ (juce::Colours::blue, canvas.getPixelAt (15, 30));
    EXPECT_EQ (juce::Colours::red, canvas.getPixelAt (45, 30));
    EXPECT_EQ (0, canvas.getPixelAt (5, 30).getAlpha());
    EXPECT_EQ (0, canvas.getPixelAt (55, 30).getAlpha());

    // A flat area: the width alone sets the scale, the height only places the centre, so the
    // 40 × 40 image overhangs a 40 × 10 area above and below.
    juce::Image flat (juce::Image::ARGB, 60, 60, true);
    {
        juce::Graphics g (flat);
        ASSERT_TRUE (piece.drawTurned (g, {10, 25, 40, 10}, 1.0f, 0.0f));
    }

    // The area's centre is at y = 25 + 5 = 30, so the 40-pixel image spans 10 to 50: 12 and 47 are
    // covered, 8 and 52 are not.
    EXPECT_EQ (juce::Colours::red, flat.getPixelAt (15, 12));
    EXPECT_EQ (juce::Colours::blue, flat.getPixelAt (45, 47));
    EXPECT_EQ (0, flat.getPixelAt (30, 8).getAlpha());
    EXPECT_EQ (0, flat.getPixelAt (30, 52).getAlpha());
}

TEST (ArtPiece, DrawFillsTheAreaWithThePlacement)
{
    const auto bytes = test::solidPng (10, 10, juce::Colours::green);
    ArtPiece piece;
    piece.setResource (1, bytes.getData(), (int) bytes.getSize());

    juce::Image canvas (juce::Image::ARGB, 40, 20, true);
    {
        juce::Graphics g (canvas);
        ASSERT_TRUE (piece.draw (g, {0, 0, 40, 20}, 1.0f, juce::RectanglePlacement::centred));
        EXPECT_FALSE (piece.draw (g, {0, 0, 40, 0}, 1.0f));
    }

    // Centred placement keeps the proportions: the square grows to 20 × 20 and covers x 10 to 30,
    // so x = 3 stays clear.
    EXPECT_EQ (0, canvas.getPixelAt (3, 10).getAlpha());
    EXPECT_EQ (juce::Colours::green, canvas.getPixelAt (20, 10));
}

} // namespace
} // namespace facet
