/*
 * Accumulates the clock's differences into reelTravel, then decides for each reel whether the
 * travel it was last shown at is stale enough to redraw. The first tick only records the clock,
 * having nothing to compare with.
 */
#include "ReelMotion.h"

#include <algorithm>
#include <cmath>

namespace vantorelui
{

double ReelMotion::clockSeconds (bool transportValid, double transportSeconds, int64_t samplesProcessed,
                                 double sampleRate) noexcept
{
    if (transportValid)
        return transportSeconds;

    return (double) samplesProcessed / std::max (sampleRate, 1.0);
}

bool ReelMotion::advanceReels (double clock) noexcept
{
    bool turned = false;

    if (clockSeen)
    {
        const double d = clock - lastClockSeconds;

        if (std::abs (d) > 0.0 && std::abs (d) < jumpSeconds)
        {
            reelTravel += (float) d;
            turned = true;
        }
    }

    // Stored after a jump too, so play resumes from the new place on the next tick.
    lastClockSeconds = clock;
    clockSeen = true;
    return turned;
}

ReelMotion::Shown ReelMotion::showTurned (float leftRimPixels, float rightRimPixels, bool anyTurn) noexcept
{
    const auto farEnough = [this, anyTurn] (float shown, float turnsPerSecond, float rim)
    {
        // With a 10-pixel rim, one 1/60 s tick moves the left rim about 0.37 pixels, so it is due
        // every second tick.
        const auto rimTravel = std::abs (angle (reelTravel, turnsPerSecond) - angle (shown, turnsPerSecond)) * rim;
        return anyTurn ? shown != reelTravel : rimTravel >= 0.5f;
    };

    Shown due;
    due.left = farEnough (leftShown, leftTurnsPerSecond, leftRimPixels);
    due.right = farEnough (rightShown, rightTurnsPerSecond, rightRimPixels);

    if (due.left)
        leftShown = reelTravel;

    if (due.right)
        rightShown = reelTravel;

    return due;
}

} // namespace vantorelui
