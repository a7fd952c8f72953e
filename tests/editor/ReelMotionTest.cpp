#include "ReelMotion.h"

#include <gtest/gtest.h>

#include <cmath>

using vantorelui::ReelMotion;

namespace
{
constexpr double turn = 6.283185307179586;

// A host playing at 48 kHz in 512-sample blocks while the face ticks at 60 Hz: the audio thread's
// sample count as a tick at time t sees it (only whole blocks have been counted).
int64_t samplesAt (double t)
{
    return (int64_t) std::floor (t * 48000.0 / 512.0) * 512;
}
} // namespace

TEST (ReelMotion, ClockIsTheHostPositionOrTheAudioThatPassed)
{
    EXPECT_EQ (12.5, ReelMotion::clockSeconds (true, 12.5, 96000, 48000.0));
    EXPECT_EQ (2.0, ReelMotion::clockSeconds (false, 12.5, 96000, 48000.0));
    EXPECT_EQ (0.0, ReelMotion::clockSeconds (false, 0.0, 0, 0.0)); // nothing processed, no rate yet
    EXPECT_EQ (5.0, ReelMotion::clockSeconds (false, 0.0, 5, 0.0)); // a rate below 1 counts as 1
}

TEST (ReelMotion, PlayingTurnsTheReelsAtTheirRatesAnticlockwise)
{
    for (const bool hostPosition : {true, false})
    {
        ReelMotion reels;
        int turnedTicks = 0;
        const int ticks = 600; // 10 s

        for (int k = 0; k <= ticks; ++k)
        {
            const double t = k / 60.0;
            const auto samples = samplesAt (t);
            const double clock = ReelMotion::clockSeconds (hostPosition, (double) samples / 48000.0, samples, 48000.0);
            turnedTicks += reels.advanceReels (clock) ? 1 : 0;
        }

        // A block every 10.7 ms: every tick after the first sees the clock move.
        EXPECT_EQ (ticks, turnedTicks);

        const double seconds = ticks / 60.0;
        EXPECT_NEAR (-0.35, reels.leftAngle() / turn / seconds, 0.35 * 0.01);
        EXPECT_NEAR (-0.55, reels.rightAngle() / turn / seconds, 0.55 * 0.01);
    }
}

TEST (ReelMotion, StepsOfTheClock)
{
    struct Case
    {
        const char* what;
        double step;
        bool turns;
    };

    const Case cases[] = {
        {"standing transport", 0.0, false},   {"one tick of play", 1.0 / 60.0, true},
        {"rewind of 0.5 s", -0.5, true},      {"just under the jump", 1.999, true},
        {"a 2 s jump", 2.0, false},           {"a locate 10 s ahead", 10.0, false},
        {"a locate back to 0", -30.0, false},
    };

    for (const auto& c : cases)
    {
        ReelMotion reels;
        reels.advanceReels (30.0);
        const float before = reels.reelTravel;
        const float left = reels.leftAngle(), right = reels.rightAngle();

        EXPECT_EQ (c.turns, reels.advanceReels (30.0 + c.step)) << c.what;
        EXPECT_FLOAT_EQ (before + (c.turns ? (float) c.step : 0.0f), reels.reelTravel) << c.what;

        if (c.step == -0.5)
        {
            // Back by 0.175 and 0.275 turns: clockwise on screen.
            EXPECT_NEAR (0.175, (reels.leftAngle() - left) / turn, 1e-6);
            EXPECT_NEAR (0.275, (reels.rightAngle() - right) / turn, 1e-6);
        }

        // Whatever the step, the next tick carries on from where the clock now is.
        EXPECT_TRUE (reels.advanceReels (30.0 + c.step + 0.01)) << c.what;
    }
}

TEST (ReelMotion, FirstReadingMovesNothing)
{
    ReelMotion reels;
    EXPECT_FALSE (reels.advanceReels (1234.5));
    EXPECT_EQ (0.0f, reels.reelTravel);
    EXPECT_EQ (0.0f, reels.leftAngle());
    EXPECT_TRUE (reels.clockSeen);
}

TEST (ReelMotion, RegionCoversTheReelWithAPixelToSpare)
{
    const auto r = ReelMotion::reelRegion ({281.9f, 1.1f, 17.8f, 17.8f});
    EXPECT_FLOAT_EQ (280.9f, r.getX());
    EXPECT_FLOAT_EQ (0.1f, r.getY());
    EXPECT_FLOAT_EQ (300.7f, r.getRight());
    EXPECT_FLOAT_EQ (19.9f, r.getBottom());
}

// A reel is shown anew once its rim has moved half a pixel, either way; until then it is drawn where it was.
TEST (ReelMotion, AReelIsShownAnewOnceItsRimHasMovedHalfAPixel)
{
    ReelMotion reels;
    reels.advanceReels (10.0);

    // A rim of 10 pixels: a pixel is 0.1 radians, 1/0.35/2pi/10 s of travel for the left reel.
    const float leftSecondsPerPixel = 0.1f / (0.35f * 6.2831855f);
    reels.advanceReels (10.0 + 0.45 * leftSecondsPerPixel);
    auto shown = reels.showTurned (10.0f, 1.0f);
    EXPECT_FALSE (shown.left);
    EXPECT_FALSE (shown.right) << "a small rim hardly moves";
    EXPECT_EQ (0.0f, reels.leftShown);

    reels.advanceReels (10.0 + 0.55 * leftSecondsPerPixel);
    shown = reels.showTurned (10.0f, 1.0f);
    EXPECT_TRUE (shown.left);
    EXPECT_EQ (reels.reelTravel, reels.leftShown);
    EXPECT_EQ (0.0f, reels.rightShown);

    // Backwards counts the same.
    reels.advanceReels (10.0 - 0.05 * leftSecondsPerPixel);
    EXPECT_TRUE (reels.showTurned (10.0f, 1.0f).left);

    // The first frame of a start shows any turn at all.
    reels.advanceReels (10.0);
    EXPECT_FALSE (reels.showTurned (10.0f, 10.0f).left);
    reels.advanceReels (10.0 + 0.01 * leftSecondsPerPixel);
    const auto atStart = reels.showTurned (10.0f, 10.0f, true);
    EXPECT_TRUE (atStart.left && atStart.right);
}
