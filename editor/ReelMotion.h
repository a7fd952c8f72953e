#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

namespace vantorelui
{

// The tape reels follow the host's transport: forwards, backwards, and not at all across a locate.
struct ReelMotion
{
    static constexpr double jumpSeconds = 2.0; // a step this long is a locate or a loop jump, not play
    static constexpr float leftTurnsPerSecond = 0.35f;
    static constexpr float rightTurnsPerSecond = 0.55f;

    float reelTravel = 0.0f;       // transport seconds the reels have turned through
    double lastClockSeconds = 0.0; // the clock at the previous tick
    bool clockSeen = false;

    // The travel each reel is drawn at: a reel is redrawn once its rim has moved half a pixel, since a
    // smaller turn does not show, and a paint in between draws it where it was.
    float leftShown = 0.0f, rightShown = 0.0f;

    // The host's position when it gives one; otherwise the audio that has passed through.
    static double clockSeconds (bool transportValid, double transportSeconds, int64_t samplesProcessed,
                                double sampleRate) noexcept;

    // One tick: true when the reels turned.
    bool advanceReels (double clock) noexcept;

    // Which reels have turned far enough since they were last shown to be redrawn, given each rim's
    // radius in physical pixels (or at all, for the first frame of a start, which must show at once);
    // those are shown at the present travel from now on.
    struct Shown
    {
        bool left = false, right = false;
    };
    Shown showTurned (float leftRimPixels, float rightRimPixels, bool anyTurn = false) noexcept;

    // Radians, positive clockwise on screen: playing forwards turns both reels anticlockwise.
    static float angle (float travel, float turnsPerSecond) noexcept
    {
        return -travel * turnsPerSecond * juce::MathConstants<float>::twoPi;
    }
    float leftAngle() const noexcept { return angle (reelTravel, leftTurnsPerSecond); }
    float rightAngle() const noexcept { return angle (reelTravel, rightTurnsPerSecond); }

    // Design pixels to repaint when a reel turns: the reel with a pixel to spare.
    static juce::Rectangle<float> reelRegion (juce::Rectangle<float> reel) noexcept { return reel.expanded (1.0f); }
};

} // namespace vantorelui
