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
    const float h = juce::jmax (window.getHeight() - 2.0f * insetPixels, 0.0f);
    const float yc = window.getY() + insetPixels + h / 2.0f;

    juce::Path trace;
    trace.preallocateSpace (3 * numPoints + 1);

    for (int k = 0; k < numPoints; ++k)
    {
        const float t = (float) k / (float) (numPoints - 1);
        const double f = 20.0 * std::pow (1000.0, (double) t);
        const double omega = 6.283185307179586 * f / designRate;
        const double p = response.magnitudeSquared (omega);
        const float gain = (float) (10.0 * std::log10 (p));
        const float v = juce::jlimit (-1.0f, 1.0f, gain / fullScaleDb);
        const float px = x0 + t * w;
        const float py = yc - v * h / 2.0f;

        if (k == 0)
            trace.startNewSubPath (px, py);
        else
            trace.lineTo (px, py);
    }

    return trace;
}

void CurveWindow::paint (juce::Graphics& g, const juce::Path& trace, juce::Rectangle<float> window, float s,
                         juce::Point<float> origin, float u)
{
    const juce::Rectangle<float> glass (origin.x + window.getX() * s, origin.y + window.getY() * s,
                                        window.getWidth() * s, window.getHeight() * s);

    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (glass.getSmallestIntegerContainer());

    const juce::Colour colour (curveColour);
    g.setColour (colour.withAlpha (u * 0.07f));
    g.drawHorizontalLine (juce::roundToInt (glass.getY() + glass.getHeight() / 2.0f), glass.getX(), glass.getRight());

    juce::Path onScreen (trace);
    onScreen.applyTransform (juce::AffineTransform::scale (s).translated (origin));

    const struct
    {
        float alpha, width;
    } strokes[] = {{0.10f, 3.0f}, {0.25f, 1.5f}, {0.95f, 0.6f}};

    for (const auto& stroke : strokes)
    {
        g.setColour (colour.withAlpha (u * stroke.alpha));
        g.strokePath (onScreen, juce::PathStrokeType (stroke.width * s, juce::PathStrokeType::curved,
                                                      juce::PathStrokeType::butt));
    }
}

} // namespace vantorelui
