#pragma once

#include <BandTable.h>

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace vantorelui
{

// The glass window's trace: the six faders' real response, as the engine designs the bands.
class CurveWindow
{
public:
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
    // and the trace stroked three times, halo to core, clipped to the glass. The strokes are made once
    // for each trace, scale and place, and only filled on later paints: stroking is most of the
    // window's cost, and the glow repaints it often.
    void paint (juce::Graphics& g, const juce::Path& trace, juce::Rectangle<float> window, float s,
                juce::Point<float> origin, float brightness);

private:
    std::array<juce::Path, 3> strokes;
    juce::Path strokedTrace;
    float strokedScale = 0.0f;
    juce::Point<float> strokedOrigin;

    void stroke (const juce::Path& trace, float s, juce::Point<float> origin);
};

} // namespace vantorelui
