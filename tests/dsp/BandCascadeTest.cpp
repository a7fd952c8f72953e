/*
 * Steps a BandCascade by hand, one control period per advanceRamp call, and checks what each step
 * leaves behind. The tests set a rate and target gains, advance or snap, then read the reached
 * gains, the step sizes, the periods left, the filter state and the active flag straight from the
 * object. Sections are checked by running the same design again from the reached gains and the
 * cascade's rate. Gains on a ramp are compared within a tolerance, but a finished ramp must equal
 * its target exactly.
 */
#include "BandCascade.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace vantorel;

namespace
{
// Band 3 is the one band that moves; the rest stay at 0 dB, so any change in them is an error.
BandGains voiceAt (double db)
{
    BandGains g {};
    g[3] = db;
    return g;
}

void expectSectionsDesignedFor (const BandCascade& c)
{
    // The comparison is exact: the same design call with the same arguments must give the same
    // bits, so a section left over from an earlier gain shows up.
    for (std::size_t n = 0; n < (std::size_t) numBands; ++n)
    {
        const auto expected = designMatchedSection (bandTable[n].type, bandTable[n].frequency, bandTable[n].q,
                                                    c.currentGains[n], c.sampleRate);
        EXPECT_EQ (c.sections[n].b0, expected.b0) << "band " << n;
        EXPECT_EQ (c.sections[n].b1, expected.b1) << "band " << n;
        EXPECT_EQ (c.sections[n].b2, expected.b2) << "band " << n;
        EXPECT_EQ (c.sections[n].a1, expected.a1) << "band " << n;
        EXPECT_EQ (c.sections[n].a2, expected.a2) << "band " << n;
    }
}
} // namespace

TEST (BandCascade, RampLengthFollowsTheRate)
{
    struct Case
    {
        double sampleRate;
        int periods;
    };
    // A ramp lasts 40 ms in periods of 32 samples, rounded up: 48000 * 0.04 / 32 = 60, while 44100
    // gives 55.125 and so 56. Low, zero, negative and NaN rates still get one period.
    const Case cases[] = {{48000.0, 60}, {44100.0, 56}, {96000.0, 120}, {22050.0, 28}, {800.0, 1},
                          {100.0, 1},    {1.0, 1},      {0.0, 1},       {-5.0, 1},     {std::nan (""), 1}};

    for (const auto& c : cases)
    {
        BandCascade cascade;
        cascade.sampleRate = c.sampleRate;
        cascade.setTargetGains (voiceAt (3.0));
        EXPECT_EQ (cascade.rampRemaining, c.periods) << c.sampleRate;
        EXPECT_TRUE (cascade.active);
    }

    // Here the period count is far beyond an int32_t, so it must stop at the largest value instead
    // of overflowing.
    BandCascade absurd;
    absurd.sampleRate = 1.0e300;
    absurd.setTargetGains (voiceAt (3.0));
    EXPECT_EQ (absurd.rampRemaining, std::numeric_limits<int32_t>::max());
}

TEST (BandCascade, RampStepsLinearlyAndLandsExactly)
{
    BandCascade c;
    c.setTargetGains (voiceAt (3.0));
    EXPECT_EQ (c.gainSteps[3], 0.05);

    for (int period = 1; period <= 60; ++period)
    {
        c.advanceRamp();
        EXPECT_NEAR (c.currentGains[3], 0.05 * period, 1e-12) << period;
        EXPECT_EQ (c.rampRemaining, 60 - period);
        EXPECT_TRUE (c.active);

        if (period == 59)
        {
            // After 59 steps the gain is near 2.95, so an early jump to the target would be
            // caught.
            EXPECT_NE (c.currentGains[3], 3.0);
        }
    }

    // Sixty additions of 0.05 may miss 3.0 by rounding; exact equality holds because the last
    // period copies the target.
    EXPECT_EQ (c.currentGains[3], 3.0);
    expectSectionsDesignedFor (c);

    for (std::size_t b : {0u, 1u, 2u, 4u, 5u})
        EXPECT_EQ (c.currentGains[b], 0.0);

    // Steady: further periods change nothing and redesign to the same sections.
    c.advanceRamp();
    EXPECT_EQ (c.currentGains[3], 3.0);
    EXPECT_EQ (c.rampRemaining, 0);
    EXPECT_TRUE (c.active);
}

TEST (BandCascade, NewTargetMidRampRestartsFullLengthFromReachedGain)
{
    BandCascade c;
    c.setTargetGains (voiceAt (3.0));

    for (int i = 0; i < 30; ++i)
        c.advanceRamp();

    const double reached = c.currentGains[3];
    EXPECT_NEAR (reached, 1.5, 1e-12);

    BandGains next = voiceAt (-1.0);
    next[0] = 2.0;
    c.setTargetGains (next);
    EXPECT_EQ (c.rampRemaining, 60);
    // The step starts from the gain actually reached, about 1.5, so the move to -1 takes sixty
    // steps of about -2.5 / 60 with no jump.
    EXPECT_EQ (c.gainSteps[3], (-1.0 - reached) / 60);
    EXPECT_EQ (c.gainSteps[0], 2.0 / 60);
    EXPECT_EQ (c.gainSteps[1], 0.0);

    for (int i = 0; i < 59; ++i)
        c.advanceRamp();

    EXPECT_NE (c.currentGains[3], -1.0);
    c.advanceRamp();
    EXPECT_EQ (c.currentGains, next);
}

TEST (BandCascade, UnchangedTargetsNeverRestartOrProlong)
{
    BandCascade c;
    c.setTargetGains (voiceAt (3.0));

    for (int i = 0; i < 60; ++i)
    {
        // If equal targets restarted the ramp, it would never get below 59 periods left.
        c.setTargetGains (voiceAt (3.0));
        c.advanceRamp();
    }

    EXPECT_EQ (c.rampRemaining, 0);
    EXPECT_EQ (c.currentGains[3], 3.0);

    c.setTargetGains (voiceAt (3.0));
    EXPECT_EQ (c.rampRemaining, 0);
}

TEST (BandCascade, ActivityTest)
{
    BandCascade c;
    c.advanceRamp();
    EXPECT_FALSE (c.active) << "fresh cascade is idle";

    c.setTargetGains (voiceAt (1.0));
    // The targets now equal the current gains, so every step is zero, yet the full 60 periods are
    // still counted down.
    c.setTargetGains (voiceAt (0.0));
    EXPECT_TRUE (c.active) << "a ramp back to where it was still counts as a ramp";

    for (int i = 0; i < 59; ++i)
    {
        c.advanceRamp();
        EXPECT_TRUE (c.active);
    }

    c.advanceRamp();
    EXPECT_FALSE (c.active);

    // State is compared with exact zero, not a threshold, so even this tiny rest counts.
    c.state[4].s2 = 1.0e-300;
    c.advanceRamp();
    EXPECT_TRUE (c.active) << "any state left keeps it running";

    c.state[4].s2 = 0.0;
    c.advanceRamp();
    EXPECT_FALSE (c.active);

    c.currentGains[2] = std::nan ("");
    c.advanceRamp();
    EXPECT_TRUE (c.active) << "a NaN gain is not zero";
}

TEST (BandCascade, NonFiniteStateIsDroppedAtTheControlPeriod)
{
    for (double bad :
         {std::nan (""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()})
    {
        BandCascade c;
        c.targetGains = voiceAt (2.0);
        c.snapToTargets();
        // A finite value in another section shows that one bad value clears the whole cascade, not
        // just its own section.
        c.state[1].s1 = 0.25;
        c.state[3].s2 = bad;
        c.advanceRamp();

        for (const auto& s : c.state)
        {
            EXPECT_EQ (s.s1, 0.0);
            EXPECT_EQ (s.s2, 0.0);
        }

        EXPECT_TRUE (c.active) << "gains are still non-zero";
        EXPECT_EQ (c.currentGains[3], 2.0);
    }
}

TEST (BandCascade, SnapEndsRampAndClearsState)
{
    BandCascade c;
    c.sampleRate = 44100.0;
    c.setTargetGains (voiceAt (3.0));
    c.advanceRamp();
    c.state[0] = {0.5, -0.25};

    // One period of 56 has run, so the snap has to finish the gains, redesign and clear the state
    // by itself.
    c.snapToTargets();
    EXPECT_EQ (c.rampRemaining, 0);
    EXPECT_EQ (c.currentGains, voiceAt (3.0));
    expectSectionsDesignedFor (c);

    for (const auto& s : c.state)
    {
        EXPECT_EQ (s.s1, 0.0);
        EXPECT_EQ (s.s2, 0.0);
    }
}

TEST (BandCascade, AlongsideTakesSectionsOnlyFromAnEqualDesign)
{
    BandCascade designed, same, otherGains, otherRate;
    otherRate.sampleRate = 44100.0;

    for (auto* c : {&designed, &same, &otherRate})
        c->setTargetGains (voiceAt (3.0));

    otherGains.setTargetGains (voiceAt (-3.0));

    for (int period = 0; period < 3; ++period)
    {
        designed.advanceRamp();

        // Only same shares both gains and rate with designed. The other two differ in one of them,
        // so borrowed sections would fail the check against their own design.
        for (auto* c : {&same, &otherGains, &otherRate})
        {
            c->advanceRampAlongside (designed);
            expectSectionsDesignedFor (*c);
            EXPECT_TRUE (c->active);
        }
    }

    // Steady: nothing is redesigned, the activity test still runs.
    BandCascade flat;
    // With flat gains and no ramp, the NaN is the only thing that could keep it active; it is
    // dropped before activity is judged.
    flat.state[2].s1 = std::nan ("");
    flat.advanceRampAlongside (designed);
    EXPECT_FALSE (flat.active);
    EXPECT_EQ (flat.state[2].s1, 0.0);
}
