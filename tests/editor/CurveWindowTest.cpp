#include "CurveWindow.h"

#include <CascadeResponse.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using vantorelui::CurveWindow;

namespace
{
const juce::Rectangle<float> glass {95.7f, 134.3f, 289.3f, 23.7f};

// The plot inside the glass: 3 design pixels in on every side.
constexpr float plotTop = 134.3f + 3.0f, plotHeight = 23.7f - 6.0f, centre = plotTop + plotHeight / 2.0f;
constexpr float plotLeft = 95.7f + 3.0f, plotWidth = 289.3f - 6.0f;

std::vector<juce::Point<float>> pointsOf (const juce::Path& path)
{
    std::vector<juce::Point<float>> points;

    for (juce::Path::Iterator it (path); it.next();)
    {
        EXPECT_TRUE (it.elementType == juce::Path::Iterator::startNewSubPath ||
                     it.elementType == juce::Path::Iterator::lineTo);
        points.push_back ({it.x1, it.y1});
    }

    return points;
}

std::vector<juce::Point<float>> trace (const vantorel::BandGains& gains)
{
    return pointsOf (CurveWindow::buildTrace (gains, glass));
}

// dB as the trace shows it: up from the centre line, 6 dB to the plot's edge.
float shownDb (juce::Point<float> p)
{
    return (centre - p.y) / (plotHeight / 2.0f) * 6.0f;
}
} // namespace

TEST (CurveWindow, FlatFadersGiveAStraightLineOnTheCentreRow)
{
    const auto points = trace ({});
    ASSERT_EQ (240u, points.size());

    for (std::size_t k = 0; k < points.size(); ++k)
    {
        EXPECT_EQ (centre, points[k].y) << k;
        EXPECT_EQ (plotLeft + (float) k / 239.0f * plotWidth, points[k].x) << k; // t in single precision
    }

    EXPECT_EQ (plotLeft, points.front().x);
    EXPECT_FLOAT_EQ (plotLeft + plotWidth, points.back().x);
}

TEST (CurveWindow, WeightRisesOnTheLeftAndMeetsTheCentreOnTheRight)
{
    const auto points = trace ({3.0, 0.0, 0.0, 0.0, 0.0, 0.0});

    // Near +3 dB at 20 Hz: about half-way from the centre to the top of the plot.
    EXPECT_GT (shownDb (points.front()), 2.0f);
    EXPECT_LT (shownDb (points.front()), 3.0f);
    EXPECT_NEAR (0.0f, shownDb (points.back()), 0.01f);

    for (std::size_t k = 1; k < points.size(); ++k)
        EXPECT_GE (points[k].y, points[k - 1].y) << k; // falls steadily towards the right
}

TEST (CurveWindow, ResponsesBeyondSixDecibelsFlattenOnTheEdge)
{
    // Six faders all the way up sum to about 5.2 dB where the bells overlap, inside the plot; the clamp
    // guards gains past the faders' range, such as a cascade at 5 dB a band.
    for (const double sign : {1.0, -1.0})
    {
        const double g = 5.0 * sign;
        const auto points = trace ({g, g, g, g, g, g});
        // The plot's edges as the trace reaches them: half its height either side of the centre row.
        const float top = centre - plotHeight / 2.0f, bottom = centre + plotHeight / 2.0f;
        const float edge = sign > 0 ? top : bottom;
        int onEdge = 0;

        for (const auto& p : points)
        {
            EXPECT_GE (p.y, top);
            EXPECT_LE (p.y, bottom);
            onEdge += p.y == edge ? 1 : 0;
        }

        EXPECT_GT (onEdge, 50) << sign;
        EXPECT_NE (edge, points.front().y) << sign; // the ends, below 6 dB, still bend
    }
}

TEST (CurveWindow, ShowsTheResponseAt48kHz)
{
    // Air lifted: near 20 kHz the 48 kHz design already bends towards its Nyquist match, and a
    // design at any other rate would draw another curve.
    const vantorel::BandGains gains {0.0, 0.0, 0.0, 0.0, 0.0, 3.0};
    const auto points = trace (gains);

    for (const double rate : {48000.0, 96000.0})
    {
        const auto response = vantorel::CascadeResponse::design (gains, rate);
        const double omega = 6.283185307179586 * 20000.0 / rate;
        const float db = (float) (10.0 * std::log10 (response.magnitudeSquared (omega)));

        if (rate == 48000.0)
            EXPECT_NEAR (db, shownDb (points.back()), 1e-3);
        else
            EXPECT_GT (std::abs (db - shownDb (points.back())), 0.05f);
    }
}

TEST (CurveWindow, EmptyGlassKeepsThePointsInsideIt)
{
    const auto points = pointsOf (CurveWindow::buildTrace ({3.0}, {10.0f, 20.0f, 4.0f, 5.0f}));
    ASSERT_EQ (240u, points.size());

    for (const auto& p : points)
        EXPECT_EQ (juce::Point<float> (13.0f, 23.0f), p); // no room to plot: everything at the inset corner
}

TEST (CurveWindow, BrightnessFollowsTheGlowOnlyWhileOn)
{
    EXPECT_FLOAT_EQ (0.55f, CurveWindow::brightness (true, 0.0f));
    EXPECT_FLOAT_EQ (1.0f, CurveWindow::brightness (true, 1.0f));

    for (const float glow : {0.0f, 0.5f, 1.0f})
        EXPECT_FLOAT_EQ (0.22f, CurveWindow::brightness (false, glow));
}

namespace
{
// The window painted at 1.5x into a transparent image, the face's corner at (10, 4).
juce::Image paintedWindow (CurveWindow& window, const vantorel::BandGains& gains, float brightness, float s = 1.5f)
{
    juce::Image image (juce::Image::ARGB, 620, 260, true);
    juce::Graphics g (image);
    window.paint (g, CurveWindow::buildTrace (gains, glass), glass, s, {10.0f, 4.0f}, brightness);
    return image;
}

juce::Image paintedWindow (const vantorel::BandGains& gains, float brightness)
{
    CurveWindow window;
    return paintedWindow (window, gains, brightness);
}

int windowX (float designX)
{
    return juce::roundToInt (10.0f + designX * 1.5f);
}

int windowY (float designY)
{
    return (int) std::floor (4.0f + designY * 1.5f);
}

// The row where the trace's core burns brightest in one column of the image.
int brightestRow (const juce::Image& image, int x)
{
    int best = -1;
    float bestAlpha = 0.0f;

    for (int y = 0; y < image.getHeight(); ++y)
        if (image.getPixelAt (x, y).getFloatAlpha() > bestAlpha)
        {
            bestAlpha = image.getPixelAt (x, y).getFloatAlpha();
            best = y;
        }

    return best;
}
} // namespace

TEST (CurveWindow, PaintsTheTraceOnItsRowsInsideTheGlass)
{
    const auto flat = paintedWindow ({}, 0.55f);
    const int centreRow = windowY (centre);

    for (const float x : {110.0f, 200.0f, 300.0f, 370.0f})
    {
        const int column = windowX (x);
        EXPECT_NEAR (centreRow, brightestRow (flat, column), 1) << x;

        const auto core = flat.getPixelAt (column, brightestRow (flat, column));
        EXPECT_GT (core.getGreen(), core.getRed()) << x; // the trace's green
        EXPECT_GT (core.getFloatAlpha(), 0.4f) << x;
        EXPECT_EQ (0, flat.getPixelAt (column, windowY (plotTop) - 1).getAlpha()) << x; // dark above it
    }

    // Weight +3: the left end stands about a quarter of the plot's height above the centre row, the
    // right end on it.
    const auto weight = paintedWindow ({3.0, 0.0, 0.0, 0.0, 0.0, 0.0}, 0.55f);
    const float quarter = plotHeight / 4.0f * 1.5f;
    EXPECT_NEAR ((float) centreRow - quarter, (float) brightestRow (weight, windowX (plotLeft + 1.0f)), 2.0f);
    EXPECT_LT (brightestRow (weight, windowX (plotLeft + 1.0f)), centreRow - 4);
    EXPECT_NEAR (centreRow, brightestRow (weight, windowX (370.0f)), 1);

    // Nothing lands outside the glass.
    const auto clip = juce::Rectangle<float> (10.0f + glass.getX() * 1.5f, 4.0f + glass.getY() * 1.5f,
                                              glass.getWidth() * 1.5f, glass.getHeight() * 1.5f)
                          .getSmallestIntegerContainer();

    for (int y = 0; y < weight.getHeight(); ++y)
        for (int x = 0; x < weight.getWidth(); ++x)
        {
            if (!clip.contains (x, y))
            {
                ASSERT_EQ (0, weight.getPixelAt (x, y).getAlpha()) << x << ", " << y;
            }
        }
}

TEST (CurveWindow, DimmerBrightnessDrawsAFainterTrace)
{
    const int column = windowX (200.0f), row = windowY (centre);
    const float bright = paintedWindow ({}, 1.0f).getPixelAt (column, row).getFloatAlpha();
    const float dim = paintedWindow ({}, 0.22f).getPixelAt (column, row).getFloatAlpha();
    EXPECT_GT (bright, 2.0f * dim);
    EXPECT_GT (dim, 0.0f);
}

TEST (CurveWindow, StrokesFollowANewTraceAndANewScale)
{
    // One window painted again and again, as the editor does: what it shows is always what a fresh
    // one would show.
    CurveWindow window;
    const vantorel::BandGains weight {3.0, 0.0, 0.0, 0.0, 0.0, 0.0};

    for (const auto& step :
         {std::pair<vantorel::BandGains, float> {{}, 1.5f}, {weight, 1.5f}, {weight, 2.0f}, {{}, 2.0f}, {{}, 2.0f}})
    {
        CurveWindow fresh;
        const auto again = paintedWindow (window, step.first, 0.8f, step.second);
        const auto first = paintedWindow (fresh, step.first, 0.8f, step.second);

        for (int y = 0; y < first.getHeight(); ++y)
            for (int x = 0; x < first.getWidth(); ++x)
            {
                if (first.getPixelAt (x, y) != again.getPixelAt (x, y))
                {
                    FAIL() << "at " << x << ", " << y << " with weight " << step.first[0] << " at " << step.second;
                }
            }
    }
}
