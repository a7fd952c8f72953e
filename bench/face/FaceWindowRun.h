#pragma once

#include <string>

namespace vantorel::bench
{

// What a real editor window costs over a stretch of wall time, on the desktop as a host shows it,
// with its processor fed audio blocks on a thread of their own as the host's audio thread does.
struct FaceWindowRun
{
    bool playing = true; // the play-head moves and a signal passes; otherwise a stopped host's silence
    // The editor, or the yardsticks: a plain window of the same size, one with an empty 60 Hz timer
    // beside it (what the face's animator costs before its tick does anything), and one whose timer
    // repaints the face's reel and glass regions every tick (what the window system costs for the
    // repaints of a playing face, before the face paints anything into them).
    enum class Window
    {
        face,
        plain,
        plainWithTimer,
        plainRepainting
    };
    Window window = Window::face;
    double seconds = 10.0;
    int width = 780, height = 624; // the 520 × 416 design at 1.5x

    struct Result
    {
        bool ran = false;
        double wallSeconds = 0.0;
        double processCpuSeconds = 0.0;
        double audioThreadCpuSeconds = 0.0;
        double messageThreadCpuSeconds = 0.0;
        long repaintRegions = 0;      // asked for by the face while it ran
        double repaintedPixels = 0.0; // their total area
        double reelTurns = 0.0;       // how far the left reel went
        long messageWakes = 0;        // times the message thread went to sleep and woke again
        long otherWakes = 0;          // the same for every other thread but the audio one (JUCE's timer thread)
    };

    // Once per process: it ends the message loop when its time is up.
    Result run() const;
};

} // namespace vantorel::bench
