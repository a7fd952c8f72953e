#pragma once

#include "ReelMotion.h"
#include "TrayMotion.h"
#include "WindowGlow.h"

// The state the face's 60 Hz tick moves, as a plain value so that it can be stepped without a window.
// The editor owns one; every field starts as a newly opened face has it. The reels, the window's glow
// and the tray are motions of their own, held here; the pointer's spring lives here.
namespace vantorelui
{

struct FaceMotion
{
    ReelMotion reels;
    WindowGlow glow;
    TrayMotion tray;

    float pointerDegrees = 0.0f;  // the selector pointer as drawn
    float pointerVelocity = 0.0f; // degrees per second
    bool pointerPlaced = false;   // pointerDegrees holds a value

    // One 1/60 s step of the pointer's spring towards a target angle in degrees. The first call only
    // places the pointer. True when the pointer moved, so that its region wants repainting.
    bool stepPointer (float targetDegrees) noexcept;

    // Stiffness 900 and damping sqrt (900) * 1.1: slightly underdamped, a small overshoot on each step.
    static constexpr float stiffness = 900.0f;
    static constexpr float damping = 33.0f;
    static constexpr float ticksPerSecond = 60.0f;
};

} // namespace vantorelui
