#pragma once

// The state the face's 60 Hz tick moves, as a plain value so that it can be stepped without a window.
// The editor owns one; every field starts as a newly opened face has it.
namespace vantorelui
{

struct FaceMotion
{
    float windowGlow = 0.0f;       // smoothed output level, 0..1
    float reelTravel = 0.0f;       // transport seconds the reels have turned through
    double lastClockSeconds = 0.0; // transport clock at the previous tick
    bool clockSeen = false;        // lastClockSeconds holds a value
    double lastEjectMs = -1.0e9;   // last accepted eject press, high-resolution milliseconds
    bool trayMoving = false;       // the tray animation runs
    float pointerDegrees = 0.0f;   // the selector pointer as drawn
    float pointerVelocity = 0.0f;  // degrees per second
    bool pointerPlaced = false;    // pointerDegrees holds a value

    // One 1/60 s step of the pointer's spring towards a target angle in degrees. The first call only
    // places the pointer. True when the pointer moved, so that its region wants repainting.
    bool stepPointer (float targetDegrees) noexcept;

    // Stiffness 900 and damping sqrt (900) * 1.1: slightly underdamped, a small overshoot on each step.
    static constexpr float stiffness = 900.0f;
    static constexpr float damping = 33.0f;
    static constexpr float ticksPerSecond = 60.0f;
};

} // namespace vantorelui
