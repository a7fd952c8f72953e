#pragma once

#include <BandTable.h>

#include <juce_graphics/juce_graphics.h>

namespace vantorelui
{

// The glass window's trace: the six faders' real response, as the engine designs the bands.
struct CurveWindow
{
    static constexpr int numPoints = 240;
    static constexpr double designRate = 48000.0; // the trace shows 48 kHz whatever the host runs at
    static constexpr float insetPixels = 3.0f;    // design pixels between the glass edge and the plot
    static constexpr float fullScaleDb = 6.0f;    // the top and bottom of the plot
    static constexpr juce::uint32 curveColour = 0xff86ffa6;

    // 20 Hz to 20 kHz on a log axis across the window, in design coordinates; ±6 dB fills its height.
    static juce::Path buildTrace (const vantorel::BandGains& gainsDb, juce::Rectangle<float> window);

    // How bright the trace burns: dim while bypassed, brighter with the level while on.
    static float brightness (bool on, float glow) noexcept { return on ? 0.55f + 0.45f * glow : 0.22f; }

    // The window at design-to-window scale s with the face's top-left at origin: a faint centre line
    // and the trace stroked three times, halo to core, clipped to the glass.
    static void paint (juce::Graphics& g, const juce::Path& trace, juce::Rectangle<float> window, float s,
                       juce::Point<float> origin, float brightness);
};

} // namespace vantorelui
