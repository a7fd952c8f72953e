#include "ArtResources.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
struct PieceCase
{
    const char* name;
    bool clearCorners; // round or rounded pieces leave their corners to the panel; the tray lip is square
};

// Each is drawn on its place in art.json.
const PieceCase pieceTable[] = {
    {"panel", false},  {"cap0", true},        {"cap1", true},     {"cap2", true},     {"cap3", true},
    {"cap4", true},    {"cap5", true},        {"pointer", true},  {"reelLeft", true}, {"reelRight", true},
    {"cdTray", false}, {"ejectButton", true}, {"onButton", true}, {"lampLit", true},  {"logo", true},
};

int alphaAt (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y).getAlpha();
}
} // namespace

TEST (ArtImages, EveryPieceIsItsDesignSizeTimesTheResolution)
{
    for (const auto& piece : pieceTable)
    {
        const auto place = arttest::placeOf (piece.name);
        ASSERT_FALSE (place.isEmpty()) << piece.name;
        for (int k = 1; k <= 3; ++k)
        {
            const auto image = arttest::resourceImage (arttest::imageName (piece.name, k));
            ASSERT_TRUE (image.isValid()) << piece.name << " " << k << "x";
            EXPECT_EQ (image.getWidth(), (int) std::lround (place.getWidth() * k)) << piece.name << " " << k << "x";
            EXPECT_EQ (image.getHeight(), (int) std::lround (place.getHeight() * k)) << piece.name << " " << k << "x";
        }
    }
}

TEST (ArtImages, PanelIsOpaqueEverywhere)
{
    for (int k = 1; k <= 3; ++k)
    {
        const auto panel = arttest::resourceImage (arttest::imageName ("panel", k));
        ASSERT_TRUE (panel.isValid());
        int clear = 0;
        for (int y = 0; y < panel.getHeight(); y += k)
            for (int x = 0; x < panel.getWidth(); x += k)
                clear += alphaAt (panel, x, y) < 255 ? 1 : 0;
        EXPECT_EQ (clear, 0) << k << "x";
    }
}

TEST (ArtImages, PiecesAreDrawnOnClearGround)
{
    for (const auto& piece : pieceTable)
    {
        if (juce::String (piece.name) == "panel")
            continue;
        for (int k = 1; k <= 3; ++k)
        {
            const auto image = arttest::resourceImage (arttest::imageName (piece.name, k));
            ASSERT_TRUE (image.isValid());
            const int r = image.getWidth() - 1, b = image.getHeight() - 1;
            if (piece.clearCorners)
            {
                for (const auto& corner : {juce::Point<int> (0, 0), {r, 0}, {0, b}, {r, b}})
                    EXPECT_EQ (alphaAt (image, corner.x, corner.y), 0) << piece.name << " " << k << "x";
            }

            // Something solid must be there: an empty render means a broken source.
            int solid = 0;
            for (int y = 0; y <= b; ++y)
                for (int x = 0; x <= r; ++x)
                    solid += alphaAt (image, x, y) >= 128 ? 1 : 0;
            EXPECT_GT (solid, image.getWidth() * image.getHeight() / 10) << piece.name << " " << k << "x";
        }
    }
}

// The tray and the buttons are drawn over the panel only while they move; at rest the
// panel shows its own copy, which must match, or the moving piece would not cover it.
TEST (ArtImages, RestingPiecesMatchThePanelBeneath)
{
    for (const char* name : {"cdTray", "ejectButton", "onButton"})
        for (int k = 1; k <= 3; ++k)
        {
            const auto place = arttest::placeOf (name);
            const auto image = arttest::resourceImage (arttest::imageName (name, k));
            const auto panel = arttest::resourceImage (arttest::imageName ("panel", k));
            ASSERT_TRUE (image.isValid() && panel.isValid());

            // Lay the piece on a copy of the panel where the face would draw it at rest.
            juce::Image composed = panel.convertedToFormat (juce::Image::ARGB);
            {
                juce::Graphics g (composed);
                g.drawImage (image, place.toFloat() * (float) k, juce::RectanglePlacement::stretchToFit);
            }

            // Compare inside the piece, away from the edges where the sub-pixel offset blurs.
            const auto area = (place * k).reduced (2.0 * k);
            double difference = 0;
            int count = 0;
            for (int y = (int) area.getY(); y < (int) area.getBottom(); ++y)
                for (int x = (int) area.getX(); x < (int) area.getRight(); ++x)
                {
                    const auto a = panel.getPixelAt (x, y), c = composed.getPixelAt (x, y);
                    difference += std::abs (a.getRed() - c.getRed()) + std::abs (a.getGreen() - c.getGreen()) +
                                  std::abs (a.getBlue() - c.getBlue());
                    ++count;
                }
            ASSERT_GT (count, 0);
            EXPECT_LT (difference / (3.0 * count), 4.0) << name << " " << k << "x";
        }
}
