/*
 * Times one eject run: an accepted press stamps the time, each tick while the tray moves turns the
 * elapsed time into an offset and a pressed flag for painting, and the run ends by itself after
 * 1.2 s. The travel curve is at zero from 1.15 s, so the end makes no jump.
 */
#include "TrayMotion.h"

#include <cmath>

namespace vantorelui
{

namespace
{
float smoothstep (float x) noexcept
{
    x = juce::jlimit (0.0f, 1.0f, x);
    return (3.0f - 2.0f * x) * x * x;
}
} // namespace

bool TrayMotion::pressEject (double nowMs) noexcept
{
    if (nowMs - lastEjectMs < lockoutMs)
        return false;

    lastEjectMs = nowMs;
    trayMoving = true;
    return true;
}

bool TrayMotion::advanceTray (double nowMs) noexcept
{
    if (!trayMoving)
        return false;

    // Cleared before the two lines below, so that elapsedSeconds gives 1.0e9 and the last tick
    // stores a zero offset and an unpressed button.
    if ((nowMs - lastEjectMs) / 1000.0 > runSeconds)
        trayMoving = false;

    shownOffset = displacement (nowMs);
    shownPressed = buttonShownPressed (nowMs);
    return true;
}

juce::Point<float> TrayMotion::displacement (double nowMs) const noexcept
{
    const double te = elapsedSeconds (nowMs);
    return {shake (te), outPixels * trayTravel ((float) te)};
}

float TrayMotion::trayTravel (float u) noexcept
{
    if (u < 0.08f)
        return 0.0f;

    if (u < 0.32f)
        return smoothstep ((u - 0.08f) / 0.24f);

    if (u < 0.72f) // 13 Hz, its depth falling from 0.22 to 0.044
        return 1.0f + 0.22f * std::sin (81.68141f * u) * (1.0f - 2.0f * (u - 0.32f));

    if (u < 0.95f)
        return 1.0f - smoothstep ((u - 0.72f) / 0.23f);

    if (u < 1.15f)
        return -0.18f * std::sin ((u - 0.95f) * juce::MathConstants<float>::pi / 0.2f);

    return 0.0f;
}

float TrayMotion::shake (double te) noexcept
{
    if (te > 0.32 && te < 0.72) // 23 Hz
        return 0.7f * std::sin (144.51326f * (float) te);

    return 0.0f;
}

} // namespace vantorelui
