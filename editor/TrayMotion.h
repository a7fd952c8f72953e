#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vantorelui
{

// The CD tray that will not open: an eject press makes it judder out a few pixels and settle back.
// Times are milliseconds on the high-resolution counter, handed in so that a test can choose them.
struct TrayMotion
{
    static constexpr double lockoutMs = 5000.0;    // one accepted press per 5 s
    static constexpr double runSeconds = 1.2;      // after this the tray is at rest
    static constexpr double pressedSeconds = 0.18; // the button shows pressed in this long
    static constexpr float outPixels = 4.0f;       // design pixels at full travel
    static constexpr float buttonPixels = 1.2f;    // design pixels the pressed button sinks

    double lastEjectMs = -1e9; // the last accepted press
    bool trayMoving = false;

    // What a paint draws: where the last tick put the tray and whether it showed the button pressed.
    // Only a tick changes them, and every tick that does asks for the tray region to be repainted, so
    // the picture on screen never runs ahead of the repaints (a paint going by the clock could draw a
    // moment that no later repaint replaces).
    juce::Point<float> shownOffset;
    bool shownPressed = false;

    // An eject press: false while locked out.
    bool pressEject (double nowMs) noexcept;

    // One tick: true when the tray region needs painting. The tick that ends the run still asks once,
    // with the tray at rest.
    bool advanceTray (double nowMs) noexcept;

    // Seconds since the accepted press while the tray runs; far in the past otherwise.
    double elapsedSeconds (double nowMs) const noexcept { return trayMoving ? (nowMs - lastEjectMs) / 1000.0 : 1.0e9; }

    bool buttonShownPressed (double nowMs) const noexcept
    {
        return trayMoving && elapsedSeconds (nowMs) < pressedSeconds;
    }

    // Where the tray piece sits, in design pixels from its resting place (down is out of the slot).
    juce::Point<float> displacement (double nowMs) const noexcept;

    // The travel factor at u seconds after the press: out, judder, back, a bump past closed, rest.
    static float trayTravel (float u) noexcept;

    // The sideways shake, in design pixels, during the judder.
    static float shake (double te) noexcept;

    // Design pixels to repaint while the tray runs: the tray with room to move and the button.
    static juce::Rectangle<float> trayRegion (juce::Rectangle<float> tray, juce::Rectangle<float> eject) noexcept
    {
        return tray.expanded (2.0f, 6.0f).getUnion (eject.expanded (2.0f));
    }
};

} // namespace vantorelui
