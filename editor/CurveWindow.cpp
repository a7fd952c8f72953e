/*
 * Turns six band gains into a response curve and draws it as a glowing trace. buildTrace works in
 * design coordinates and keeps no state; paint takes its result, has stroke convert it to filled
 * outlines in screen coordinates, and reuses those until the trace, scale or origin changes.
 */
#include "CurveWindow.h"

#include <CascadeResponse.h>

#include <cmath>

namespace vantorelui
{

juce::Path CurveWindow::buildTrace (const vantorel::BandGains& gainsDb, juce::Rectangle<float> window)
{
    const auto response = vantorel::CascadeResponse::design (gainsDb, designRate);

    const float x0 = window.getX() + insetPixels;
    const float w = juce::jmax (window.getWidth() - 2.0f * insetPixels, 0.0f);
    // A window under 6 design pixels high gives a flat plot, not a negative height that would turn
    // the curve over.
    const float h = juce::jmax (window.getHeight() - 2.0f * insetPixels, 0.0f);
    const float yc = window.getY() + insetPixels + h / 2.0f;

    juce::Path trace;
    trace.preallocateSpace (3 * numPoints + 1);

    for (int k = 0; k < numPoints; ++k)
    {
        const float t = (float) k / (float) (numPoints - 1);
        // Equal steps in t are equal frequency ratios: t = 0 gives 20 Hz, 0.5 about 632 Hz, 1
        // gives 20 kHz.
        const double f = 20.0 * std::pow (1000.0, (double) t);
        const double omega = juce::MathConstants<double>::twoPi * f / designRate;
        const double p = response.magnitudeSquared (omega);
        // The factor is 10, not 20, because p is already a squared magnitude.
        const float gain = (float) (10.0 * std::log10 (p));
        const float v = juce::jlimit (-1.0f, 1.0f, gain / fullScaleDb);
        const float px = x0 + t * w;
        // Screen y grows downwards, so boost is subtracted: +3 dB gives v = 0.5, a quarter of h
        // above the centre.
        const float py = yc - v * h / 2.0f;

        if (k == 0)
            trace.startNewSubPath (px, py);
        else
            trace.lineTo (px, py);
    }

    return trace;
}

namespace
{
// Entry i sets the width and opacity of strokes[i], so both arrays must stay the same length.
struct Stroke
{
    float alpha, width; // width in design pixels
};

// A wide faint halo, a softer body and the bright core.
constexpr Stroke traceStrokes[] = {{0.10f, 3.0f}, {0.25f, 1.5f}, {0.95f, 0.6f}};
} // namespace

void CurveWindow::stroke (const juce::Path& trace, float s, juce::Point<float> origin)
{
    juce::Path onScreen (trace);
    onScreen.applyTransform (juce::AffineTransform::scale (s).translated (origin));

    for (std::size_t i = 0; i < strokes.size(); ++i)
    {
        strokes[i].clear();
        juce::PathStrokeType (traceStrokes[i].width * s, juce::PathStrokeType::curved, juce::PathStrokeType::butt)
            .createStrokedPath (strokes[i], onScreen);
    }

    // Kept untransformed, since paint compares it with the trace it is handed.
    strokedTrace = trace;
    strokedScale = s;
    strokedOrigin = origin;
}

void CurveWindow::paint (juce::Graphics& g, const juce::Path& trace, juce::Rectangle<float> window, float s,
                         juce::Point<float> origin, float u)
{
    const juce::Rectangle<float> glass (origin.x + window.getX() * s, origin.y + window.getY() * s,
                                        window.getWidth() * s, window.getHeight() * s);
    const auto clip = glass.getSmallestIntegerContainer();

    if (!g.clipRegionIntersects (clip))
        return;

    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (clip);

    const juce::Colour colour (curveColour);
    g.setColour (colour.withAlpha (u * 0.07f));
    g.drawHorizontalLine (juce::roundToInt (glass.getY() + glass.getHeight() / 2.0f), glass.getX(), glass.getRight());

    // Brightness u is left out because it only alters the fill's alpha.
    if (s != strokedScale || origin != strokedOrigin || trace != strokedTrace)
        stroke (trace, s, origin);

    for (std::size_t i = 0; i < strokes.size(); ++i)
    {
        g.setColour (colour.withAlpha (u * traceStrokes[i].alpha));
        g.fillPath (strokes[i]);
    }
}

} // namespace vantorelui
