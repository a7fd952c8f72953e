#include "WindowGlow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using vantorelui::WindowGlow;

TEST (WindowGlow, TargetFromTheLevel)
{
    struct Case
    {
        float level, glow;
    };

    const Case cases[] = {
        {0.0f, 0.0f},
        {-0.5f, 0.0f},
        {std::pow (10.0f, -60.0f / 20.0f), 0.0f},
        {std::pow (10.0f, -48.0f / 20.0f), 0.0f},
        {std::pow (10.0f, -24.0f / 20.0f), 0.5f},
        {1.0f, 1.0f},
        {4.0f, 1.0f},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f},
    };

    for (const auto& c : cases)
        EXPECT_NEAR (c.glow, WindowGlow::target (c.level), 1e-5f) << c.level;
}

// Each repaint shows a step of at least one level of the trace's core, and once the glow comes to rest
// it is shown exactly; from then on silence costs nothing.
TEST (WindowGlow, SilenceDecaysItInVisibleStepsAndShowsItsRestOnce)
{
    WindowGlow glow;
    glow.windowGlow = glow.shownGlow = 1.0f;
    glow.resting = false;

    int repaints = 0, tick = 0;
    float shown = 1.0f;

    for (; tick < 120; ++tick)
    {
        const bool repaint = glow.advanceGlow (0.0f);
        EXPECT_NEAR (std::pow (0.75, tick + 1), glow.windowGlow, 1e-5) << tick;

        if (repaint)
        {
            ++repaints;
            EXPECT_EQ (glow.windowGlow, glow.shownGlow);
            if (!glow.resting)
            {
                EXPECT_GE (shown - glow.shownGlow, WindowGlow::visibleStep) << tick;
            }
            shown = glow.shownGlow;
        }
        else
            EXPECT_LT (std::abs (glow.windowGlow - glow.shownGlow), WindowGlow::visibleStep) << tick;
    }

    EXPECT_TRUE (glow.resting);
    EXPECT_LT (glow.shownGlow, 4.0f * WindowGlow::restStep) << "the rest is shown, to what it still drifts";
    // 1 to 0.01 in steps of 0.75 is 16 ticks; fewer repaints than that, as the small steps are shown together.
    EXPECT_GT (repaints, 8);
    EXPECT_LT (repaints, 16);

    for (int k = 0; k < 600; ++k)
        EXPECT_FALSE (glow.advanceGlow (0.0f));

    EXPECT_LT (glow.windowGlow, 0.01f);
}

TEST (WindowGlow, ASteadyLevelSettlesWithoutRepaints)
{
    WindowGlow glow;
    const float level = 0.25f; // about -12 dBFS

    for (int k = 0; k < 60; ++k)
        glow.advanceGlow (level);

    EXPECT_NEAR (WindowGlow::target (level), glow.windowGlow, 0.01f);

    for (int k = 0; k < 600; ++k)
        EXPECT_FALSE (glow.advanceGlow (level));
}
