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

    // The host's position when it gives one; otherwise the audio that has passed through.
    static double clockSeconds (bool transportValid, double transportSeconds, int64_t samplesProcessed,
                                double sampleRate) noexcept;

    // One tick: true when the reels turned and their region needs painting.
    bool advanceReels (double clock) noexcept;

    // Radians, positive clockwise on screen: playing forwards turns both reels anticlockwise.
    float leftAngle() const noexcept { return -reelTravel * leftTurnsPerSecond * juce::MathConstants<float>::twoPi; }
    float rightAngle() const noexcept { return -reelTravel * rightTurnsPerSecond * juce::MathConstants<float>::twoPi; }

    // Design pixels to repaint when they turn: both reels with a pixel to spare.
    static juce::Rectangle<float> reelRegion (juce::Rectangle<float> left, juce::Rectangle<float> right) noexcept
    {
        return left.expanded (1.0f).getUnion (right.expanded (1.0f));
    }
};

} // namespace vantorelui
