#include "WindowGlow.h"

#include <cmath>

namespace vantorelui
{

float WindowGlow::target (float level) noexcept
{
    const float db = level > 0.0f ? juce::jmax (20.0f * std::log10 (level), -60.0f) : -60.0f;
    return juce::jlimit (0.0f, 1.0f, (db - floorDb) / -floorDb);
}

bool WindowGlow::advanceGlow (float level) noexcept
{
    const float old = windowGlow;
    windowGlow = old + (target (level) - old) * follow;
    return std::abs (windowGlow - old) > visibleStep;
}

} // namespace vantorelui
