// The pointer's spring, stepped as the face's 60 Hz tick steps it.
#include "FaceMotion.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

TEST (FaceMotion, StartsAtRestWithNothingPlaced)
{
    const vantorelui::FaceMotion motion;
    EXPECT_EQ (0.0f, motion.glow.windowGlow);
    EXPECT_EQ (0.0f, motion.reels.reelTravel);
    EXPECT_FALSE (motion.reels.clockSeen);
    EXPECT_EQ (-1.0e9, motion.tray.lastEjectMs);
    EXPECT_FALSE (motion.tray.trayMoving);
    EXPECT_FALSE (motion.pointerPlaced);
}

TEST (FaceMotion, TheFirstStepPlacesThePointerWithoutMovingIt)
{
    vantorelui::FaceMotion motion;
    EXPECT_FALSE (motion.stepPointer (37.3f));
    EXPECT_TRUE (motion.pointerPlaced);
    EXPECT_EQ (37.3f, motion.pointerDegrees);
    EXPECT_FALSE (motion.stepPointer (37.3f)) << "a pointer at rest asks for no repaint";
}

TEST (FaceMotion, AStepFromBothToMidOvershootsALittleAndSettlesWithinHalfASecond)
{
    vantorelui::FaceMotion motion;
    motion.stepPointer (0.0f);

    float highest = 0.0f;
    int ticks = 0;
    while (motion.stepPointer (37.3f) && ticks < 600)
    {
        highest = std::max (highest, motion.pointerDegrees);
        ++ticks;
    }

    // Damping ratio 0.55: about 12 % overshoot, and a handful of visible swings.
    EXPECT_GT (highest, 37.3f * 1.05f);
    EXPECT_LT (highest, 37.3f * 1.2f);
    EXPECT_LT (ticks, 30);
    EXPECT_EQ (37.3f, motion.pointerDegrees);
    EXPECT_EQ (0.0f, motion.pointerVelocity);
}

TEST (FaceMotion, TheFirstTickOfAStepMovesBy900TimesTheGapOver3600)
{
    vantorelui::FaceMotion motion;
    motion.stepPointer (0.0f);
    ASSERT_TRUE (motion.stepPointer (60.0f));
    EXPECT_NEAR (900.0f * 60.0f / 60.0f, motion.pointerVelocity, 1.0e-3f);
    EXPECT_NEAR (900.0f * 60.0f / 3600.0f, motion.pointerDegrees, 1.0e-4f);
}

} // namespace
