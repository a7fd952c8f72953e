#include "WindowGlow.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

namespace vantorelui
{

float WindowGlow::target (float level) noexcept
{
    const float db = juce::Decibels::gainToDecibels (level, -60.0f);
    return juce::jlimit (0.0f, 1.0f, (db - floorDb) / -floorDb);
}

bool WindowGlow::advanceGlow (float level) noexcept
{
    const float old = windowGlow;
    windowGlow = old + (target (level) - old) * follow;

    const bool wasResting = resting;
    resting = std::abs (windowGlow - old) < restStep;
    const auto gap = std::abs (windowGlow - shownGlow);

    if (gap < visibleStep && !(resting && !wasResting && gap > 0.0f))
        return false;

    shownGlow = windowGlow;
    return true;
}

} // namespace vantorelui
