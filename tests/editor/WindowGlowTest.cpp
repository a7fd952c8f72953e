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

TEST (WindowGlow, SilenceDecaysItAndThenStopsRepainting)
{
    WindowGlow glow;
    glow.windowGlow = 1.0f;

    int repaints = 0, tick = 0;

    for (; tick < 600; ++tick)
    {
        const bool repaint = glow.advanceGlow (0.0f);
        EXPECT_NEAR (std::pow (0.75, tick + 1), glow.windowGlow, 1e-5) << tick;

        if (!repaint)
            break;

        ++repaints;
    }

    // 0.25 * 0.75^n falls below the visible step after 17 ticks; from then on silence costs nothing.
    EXPECT_EQ (17, repaints);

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
