/*
 * Eases the glow toward the output level by a fixed share per tick, and asks for a repaint when
 * the change is worth showing.
 */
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

bool WindowGlow::advanceGlow (float level, bool mayShow) noexcept
{
    const float old = windowGlow;
    windowGlow = old + (target (level) - old) * follow;
    resting = std::abs (windowGlow - old) < restStep;

    if (!resting)
        restShown = false;

    const auto gap = std::abs (windowGlow - shownGlow);

    // Gaps under visibleStep stay hidden until rest, when what remains is shown once; restShown
    // then holds further small ones back.
    if (!mayShow || gap == 0.0f || (gap < visibleStep && (!resting || restShown)))
        return false;

    shownGlow = windowGlow;
    restShown = resting;
    return true;
}

} // namespace vantorelui
