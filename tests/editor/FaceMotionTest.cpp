// The pointer's spring, stepped as the face's 60 Hz tick steps it, and the clock that runs those ticks.
#include "FaceMotion.h"
#include "VantorelEditor.h"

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

namespace
{
// The face's clock, fed vertical blanks by hand.
struct BlankFed
{
    VantorelEditor::Animator animator;
    int ticks = 0;
    bool moving = true; // what each tick reports

    BlankFed()
    {
        animator.callback = [this]
        {
            ++ticks;
            return moving;
        };
    }

    // A second of blanks at this rate, each up to jitterMs late.
    void second (double hz, double jitterMs = 0.0)
    {
        juce::Random random (7);
        for (int k = 0; k < juce::roundToInt (hz); ++k)
            animator.blank (nowMs + k * 1000.0 / hz + random.nextDouble() * jitterMs);
        nowMs += 1000.0;
    }

    double nowMs = 50000.0;
};

// In motion the face ticks 60 times a second whatever the display's rate; at rest each blank looks in
// once, so that a change shows at the next blank; a stall is not caught up in a burst.
TEST (Animator, SixtyTicksASecondInMotionWhateverTheBlanks)
{
    struct Case
    {
        double hz, jitterMs;
    };

    for (const auto c : {Case {60.0, 0.0}, Case {60.0, 3.0}, Case {100.0, 0.0}, Case {144.0, 1.0}, Case {30.0, 0.0}})
    {
        BlankFed fed;
        fed.second (c.hz, c.jitterMs); // settle into the pace
        fed.ticks = 0;
        fed.second (c.hz, c.jitterMs);
        EXPECT_NEAR (60, fed.ticks, 1) << c.hz << " Hz";
    }
}

TEST (Animator, AtRestEveryBlankLooksInAndAStallIsNotCaughtUp)
{
    BlankFed fed;
    fed.moving = false;
    fed.second (100.0);
    EXPECT_EQ (100, fed.ticks) << "each blank looks in once";

    // Something moves from the next blank on: the next ticks keep the 60 a second pace.
    fed.moving = true;
    fed.ticks = 0;
    fed.second (100.0);
    EXPECT_NEAR (60, fed.ticks, 1);

    // Half a second without a blank: the next one runs a few ticks at most, and the pace goes on.
    fed.ticks = 0;
    fed.animator.blank (fed.nowMs + 500.0);
    EXPECT_LE (fed.ticks, VantorelEditor::Animator::mostTicksPerBlank);
    fed.ticks = 0;
    fed.nowMs += 500.0;
    fed.second (60.0);
    EXPECT_NEAR (60, fed.ticks, 1);
}
} // namespace
