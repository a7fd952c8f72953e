#include "ArtResources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

// Where the drawing must put things for the moving pieces to read right.
namespace
{
const juce::Rectangle<double> pointerRect (409.7, 176.2, 87.5, 87.5);
const juce::Rectangle<double> wordBoth (407.2, 167.6, 20.8, 12.6);
constexpr double travelCentre = 194.4 + 83.8 / 2; // 0 dB on every travel

struct CapCase
{
    int index;
    juce::Rectangle<double> rect;
};

const CapCase capTable[] = {
    {0, {98.8, 220.9, 30.4, 32.3}},  {1, {143.7, 220.5, 31.5, 33.0}}, {2, {191.0, 220.1, 29.7, 33.8}},
    {3, {239.4, 221.1, 29.7, 31.9}}, {4, {287.3, 221.1, 30.4, 31.9}}, {5, {336.2, 220.3, 30.8, 33.4}},
};

double luminance (juce::Colour c)
{
    return c.getFloatAlpha() * (0.3 * c.getFloatRed() + 0.59 * c.getFloatGreen() + 0.11 * c.getFloatBlue());
}
} // namespace

// The caps are drawn at their rectangles at 0 dB; the index line must lie on the travel's
// centre mark there, which is not the rectangle's middle.
TEST (ArtGeometry, CapIndexLineLiesOnTheZeroMark)
{
    for (const auto& cap : capTable)
        for (int k = 1; k <= 3; ++k)
        {
            const auto image = arttest::resourceImage (arttest::imageName ("cap" + juce::String (cap.index), k));
            ASSERT_TRUE (image.isValid());
            const double pixelsPerUnit = image.getHeight() / cap.rect.getHeight();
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
            const double expected = (travelCentre - cap.rect.getY()) * pixelsPerUnit;
            EXPECT_NEAR (lineRow, expected, 0.35 * k + 0.5) << "cap" << cap.index << " " << k << "x";
        }
}

// At a turn of 0 degrees the pointer line must point at the word BOTH.
TEST (ArtGeometry, PointerLinePointsAtBothWhenUnturned)
{
    const auto centre = pointerRect.getCentre();
    const auto word = wordBoth.getCentre();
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
