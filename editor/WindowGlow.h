#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vantorelui
{

// The window's brightness follows the output level: a quarter of the way each tick, and it asks for
// a repaint only when the change would show.
struct WindowGlow
{
    static constexpr float floorDb = -48.0f; // at and below this the glow is out
    static constexpr float follow = 0.25f;
    static constexpr float visibleStep = 0.002f;

    float windowGlow = 0.0f; // 0..1

    // The glow a steady level settles at: -48 dBFS and below give 0, full scale 1.
    static float target (float level) noexcept;

    // One tick with the last block's RMS level: true when the window needs painting.
    bool advanceGlow (float level) noexcept;

    // Design pixels to repaint when it changes: the window with two to spare.
    static juce::Rectangle<float> glowRegion (juce::Rectangle<float> window) noexcept { return window.expanded (2.0f); }
};

} // namespace vantorelui
