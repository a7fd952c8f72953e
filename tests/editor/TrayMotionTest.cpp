/*
 * Checks the timing and shape of the tray's eject run, with the time passed in as an argument so
 * that nothing waits for a real clock. The instance tests press eject at a chosen millisecond and
 * then ask for elapsed time, displacement, button look or repaints at later ones. The curves
 * trayTravel and shake are static and take seconds since the press, so the two units must be kept
 * apart. A run starts with an accepted press and is over after 1.2 seconds, while the lockout
 * lasts five.
 */
#include "TrayMotion.h"

#include <gtest/gtest.h>

#include <cmath>

using vantorelui::TrayMotion;

TEST (TrayMotion, EjectIsLockedOutForFiveSeconds)
{
    struct Case
    {
        double secondPressMs;
        bool accepted;
    };

    for (const auto c : {Case {3000.0, false}, Case {4999.9, false}, Case {5000.0, true}, Case {7000.0, true}})
    {
        TrayMotion tray;
        // Being under 5000, this also shows that the very first press is accepted: measured from a
        // last press at 0 it would fall within the lockout.
        const double first = 812.25; // the counter runs from the system's start, not from the editor's
        EXPECT_TRUE (tray.pressEject (first));
        EXPECT_EQ (c.accepted, tray.pressEject (first + c.secondPressMs)) << c.secondPressMs;
        // A refused press must leave the stored time alone, or repeated presses would keep
        // extending the lockout.
        EXPECT_EQ (c.accepted ? first + c.secondPressMs : first, tray.lastEjectMs) << c.secondPressMs;
    }
}

TEST (TrayMotion, APressWhileLockedOutDoesNotRestartTheRun)
{
    TrayMotion tray;
    tray.pressEject (0.0);
    tray.pressEject (600.0);
    // 700 ms counted from the press at 0 gives 0.7; had the refused press at 600 restarted the
    // run, it would be 0.1.
    EXPECT_NEAR (0.7, tray.elapsedSeconds (700.0), 1e-12);
}

TEST (TrayMotion, PositionsAlongTheRun)
{
    struct Case
    {
        float u, dy; // seconds after the press, design pixels out of the slot
    };

    // The travel jumps at 0.32, from 4 to 4.743 pixels, so the value just below is sampled as
    // well. At 1.05 the tray is 0.72 pixels past its resting place, and from 1.15 on it is at
    // rest, however late the time.
    const Case cases[] = {
        {0.0f, 0.0f},    {0.079f, 0.0f},  {0.2f, 2.0f},  {std::nextafter (0.32f, 0.0f), 4.0f},
        {0.32f, 4.743f}, {1.05f, -0.72f}, {1.15f, 0.0f}, {1.2f, 0.0f},
        {1.0e9f, 0.0f},
    };

    for (const auto& c : cases)
        EXPECT_NEAR (c.dy, TrayMotion::outPixels * TrayMotion::trayTravel (c.u), 0.001) << c.u;

    // The judder keeps it out; the back phase brings it home.
    for (float u = 0.32f; u < 0.72f; u += 0.01f)
        EXPECT_GT (TrayMotion::trayTravel (u), 0.8f) << u;

    EXPECT_NEAR (0.0f, TrayMotion::trayTravel (std::nextafter (0.95f, 0.0f)), 1e-4);
}

TEST (TrayMotion, ShakesSidewaysOnlyDuringTheJudder)
{
    EXPECT_EQ (0.0f, TrayMotion::shake (0.32));
    EXPECT_EQ (0.0f, TrayMotion::shake (0.72));
    EXPECT_EQ (0.0f, TrayMotion::shake (0.1));
    EXPECT_EQ (0.0f, TrayMotion::shake (1.0e9));

    float widest = 0.0f;

    // The widest swing is searched for in steps of 1 ms, so the test need not know when it occurs.
    for (double te = 0.321; te < 0.72; te += 0.001)
        widest = std::max (widest, std::abs (TrayMotion::shake (te)));

    EXPECT_NEAR (0.7f, widest, 0.01f);
}

TEST (TrayMotion, TicksRepaintUntilOneAtRest)
{
    TrayMotion tray;
    EXPECT_FALSE (tray.advanceTray (0.0)); // idle: nothing to paint
    tray.pressEject (1000.0);

    int repaints = 0;
    double lastRepaintMs = 0.0;

    // 120 ticks at 60 per second cover 2 s, well past the run, so repaints that failed to stop
    // would be counted.
    for (int k = 1; k <= 120; ++k)
    {
        const double now = 1000.0 + k * 1000.0 / 60.0;

        if (tray.advanceTray (now))
        {
            ++repaints;
            lastRepaintMs = now;
        }
    }

    // Every tick through 1.2 s, and the first one past it, which draws the tray at rest.
    EXPECT_EQ (73, repaints);
    // Tick 72 falls on 1200 ms and tick 73 on 1216.7 ms. The time of the last repaint shows that
    // the 73 came in one unbroken row.
    EXPECT_NEAR (1000.0 + 73 * 1000.0 / 60.0, lastRepaintMs, 1e-9);
    EXPECT_FALSE (tray.trayMoving);
    EXPECT_EQ (juce::Point<float> (0.0f, 0.0f), tray.displacement (lastRepaintMs));
}

TEST (TrayMotion, ButtonShowsPressedForTheFirstMoment)
{
    TrayMotion tray;
    EXPECT_FALSE (tray.buttonShownPressed (0.0));
    tray.pressEject (0.0);
    EXPECT_TRUE (tray.buttonShownPressed (0.0));
    EXPECT_TRUE (tray.buttonShownPressed (179.0));
    EXPECT_FALSE (tray.buttonShownPressed (180.0));
}

TEST (TrayMotion, DisplacementFollowsTheRun)
{
    TrayMotion tray;
    tray.pressEject (0.0);
    EXPECT_NEAR (4.743f, tray.displacement (320.0).y, 0.001f);
    // Sideways the shake is used as it is, in pixels, while the outward travel is scaled by
    // outPixels.
    EXPECT_EQ (TrayMotion::shake (0.5), tray.displacement (500.0).x);
    EXPECT_NE (0.0f, tray.displacement (500.0).x);
}

TEST (TrayMotion, RegionCoversTheTrayOutAndTheButton)
{
    // The left edge is the tray's 115.7 less 2, and the right is the button's 493.3 plus 2. Top
    // and bottom are the tray's 380.5 less 6 and 399.8 plus 6, which reach past the button's 376.8
    // and 402.
    const auto r = TrayMotion::trayRegion ({115.7f, 380.5f, 311.6f, 19.3f}, {442.9f, 376.8f, 50.4f, 25.2f});
    EXPECT_FLOAT_EQ (113.7f, r.getX());
    EXPECT_FLOAT_EQ (374.5f, r.getY());
    EXPECT_FLOAT_EQ (495.3f, r.getRight());
    EXPECT_FLOAT_EQ (405.8f, r.getBottom());
}
