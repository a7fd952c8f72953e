#include "ArtResources.h"
#include "BandTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

// Where the drawing must put things for the moving pieces to read right, on the places of art.json.
namespace
{
double luminance (juce::Colour c)
{
    return c.getFloatAlpha() * (0.3 * c.getFloatRed() + 0.59 * c.getFloatGreen() + 0.11 * c.getFloatBlue());
}
} // namespace

// The caps are drawn at their rectangles at 0 dB; the index line must lie on the travel's
// centre mark there, which is not the rectangle's middle.
TEST (ArtGeometry, CapIndexLineLiesOnTheZeroMark)
{
    for (int index = 0; index < vantorel::numBands; ++index)
    {
        const auto cap = arttest::placeOf ("cap" + juce::String (index));
        const auto travel = arttest::placeOf ("travel" + juce::String (index));
        ASSERT_FALSE (cap.isEmpty() || travel.isEmpty()) << index;
        for (int k = 1; k <= 3; ++k)
        {
            const auto image = arttest::resourceImage (arttest::imageName ("cap" + juce::String (index), k));
            ASSERT_TRUE (image.isValid());
            const double pixelsPerUnit = image.getHeight() / cap.getHeight();
            const int x0 = image.getWidth() / 3, x1 = image.getWidth() * 2 / 3;

            std::vector<double> rows;
            for (int y = 0; y < image.getHeight(); ++y)
            {
                double sum = 0;
                for (int x = x0; x < x1; ++x)
                    sum += luminance (image.getPixelAt (x, y));
                rows.push_back (sum);
            }
            // The line is the band of the brightest rows; take its middle.
            const double brightest = *std::max_element (rows.begin(), rows.end());
            double weighted = 0, count = 0;
            for (size_t y = 0; y < rows.size(); ++y)
                if (rows[y] >= 0.85 * brightest)
                {
                    weighted += (double) y + 0.5;
                    count += 1;
                }
            const double lineRow = weighted / count;
            // 0 dB is the middle of the travel.
            const double expected = (travel.getCentreY() - cap.getY()) * pixelsPerUnit;
            EXPECT_NEAR (lineRow, expected, 0.35 * k + 0.5) << "cap" << index << " " << k << "x";
        }
    }
}

// At a turn of 0 degrees the pointer line must point at the word BOTH.
TEST (ArtGeometry, PointerLinePointsAtBothWhenUnturned)
{
    const auto centre = arttest::placeOf ("pointer").getCentre();
    const auto word = arttest::placeOf ("wordBoth").getCentre();
    ASSERT_FALSE (centre.isOrigin() || word.isOrigin());
    const double expectedDegrees = juce::radiansToDegrees (std::atan2 (word.x - centre.x, centre.y - word.y));

    for (int k = 1; k <= 3; ++k)
    {
        const auto image = arttest::resourceImage (arttest::imageName ("pointer", k));
        ASSERT_TRUE (image.isValid());
        double sx = 0, sy = 0, n = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto c = image.getPixelAt (x, y);
                // the orange of the line, nothing else on the knob is that colour
                if (c.getAlpha() > 200 && c.getRed() > 200 && c.getGreen() > 70 && c.getGreen() < 170 &&
                    c.getBlue() < 110)
                {
                    sx += x + 0.5;
                    sy += y + 0.5;
                    n += 1;
                }
            }
        ASSERT_GT (n, 10.0 * k * k) << k << "x";
        const double dx = sx / n - image.getWidth() / 2.0, dy = sy / n - image.getHeight() / 2.0;
        EXPECT_NEAR (juce::radiansToDegrees (std::atan2 (dx, -dy)), expectedDegrees, 1.5) << k << "x";
    }
}
