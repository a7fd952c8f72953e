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
    // The trace's bright core takes 0.95 * 0.45 of the glow as alpha: a step of 0.01 moves it by about
    // one 8-bit level. Smaller steps are shown together, and the glow exactly once it comes to rest.
    static constexpr float visibleStep = 0.01f;
    static constexpr float restStep = 1.0e-4f; // moving less than this a tick, the glow is at rest

    float windowGlow = 0.0f; // 0..1
    float shownGlow = 0.0f;  // the glow the window is drawn at
    bool resting = true;
    bool restShown = true; // the glow at rest has been shown as it is

    // The glow a steady level settles at: -48 dBFS and below give 0, full scale 1.
    static float target (float level) noexcept;

    // One tick with the last block's RMS level: true when the window needs painting at a new glow. A
    // tick that may not show anything (the face shows its steady motion every other tick) only follows.
    bool advanceGlow (float level, bool mayShow = true) noexcept;

    // Design pixels to repaint when it changes: the window with two to spare.
    static juce::Rectangle<float> glowRegion (juce::Rectangle<float> window) noexcept { return window.expanded (2.0f); }
};

} // namespace vantorelui
