/*
 * Moves the selector pointer by a damped spring, one tick a call, and settles it exactly on its
 * target once both distance and speed are small.
 */
#include "FaceMotion.h"

#include <cmath>

namespace vantorelui
{

bool FaceMotion::stepPointer (float targetDegrees) noexcept
{
    if (!pointerPlaced)
    {
        pointerDegrees = targetDegrees;
        pointerPlaced = true;
    }

    constexpr float closeEnough = 0.01f, stillEnough = 0.05f;

    if (std::abs (targetDegrees - pointerDegrees) <= closeEnough && std::abs (pointerVelocity) <= stillEnough)
        return false;

    // Velocity first, then the angle from the new velocity: from rest 60 degrees off, one tick
    // moves 15.
    pointerVelocity += (stiffness * (targetDegrees - pointerDegrees) - damping * pointerVelocity) / ticksPerSecond;
    pointerDegrees += pointerVelocity / ticksPerSecond;

    if (std::abs (targetDegrees - pointerDegrees) <= closeEnough && std::abs (pointerVelocity) <= stillEnough)
    {
        pointerDegrees = targetDegrees;
        pointerVelocity = 0.0f;
    }

    return true;
}

} // namespace vantorelui
