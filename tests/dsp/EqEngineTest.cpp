/*
 * Runs EqEngine over noise and sines and checks both what comes out and the ramp, fade and
 * activity values behind it. Most tests prepare an engine, change gains or bypass, feed blocks
 * through process and compare the result with the dry input, a second engine or a known gain. Two
 * clocks recur in the numbers: gains move once every 32 samples over 40 ms, and bypass moves every
 * sample over 20 ms. At 48000 Hz that makes 60 steps, or 1920 samples, for a ramp and 960 samples
 * for a fade. Comparisons are exact wherever the engine must leave samples alone or repeat itself.
 */
#include "EqEngine.h"
#include "TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

using namespace vantorel;
using namespace vantorel::testing;

namespace
{
constexpr double fs = 48000.0;
// As an amplitude ratio, about 1.413, to be held against a ratio of RMS values.
const double plus3dB = std::pow (10.0, 3.0 / 20.0);

// One band at the given gain, the rest at 0 dB.
BandGains bandAt (std::size_t band, double db)
{
    BandGains g {};
    g[band] = db;
    return g;
}

// No gain is zero and no two are alike, so a band that is skipped or swapped changes the result.
const BandGains someGains {2.0, -1.5, 0.75, 3.0, -3.0, 1.25};

struct Stereo
{
    std::vector<float> left, right;
};

/** Runs the engine over a whole signal in blocks of the given sizes, cycling through them. */
void run (EqEngine& e, std::vector<float>& left, std::vector<float>* right, std::vector<int> blockSizes = {512})
{
    // The last block is cut to what is left of the signal. Sizes must be above zero, or the
    // position may never reach the end. A null right pointer runs the engine as mono, and a right
    // channel must be at least as long as the left.
    std::size_t pos = 0, k = 0;

    while (pos < left.size())
    {
        const auto n = std::min ((std::size_t) blockSizes[k++ % blockSizes.size()], left.size() - pos);
        e.process (left.data() + pos, right != nullptr ? right->data() + pos : nullptr, (int) n);
        pos += n;
    }
}

void run (EqEngine& e, Stereo& s, std::vector<int> blockSizes = {512})
{
    run (e, s.left, &s.right, blockSizes);
}

// The engine comes back already at these gains, with no ramp or fade under way, so a test that
// wants one must change something afterwards.
EqEngine prepared (double rate, bool stereo, const BandGains& gains, StereoMode mode = StereoMode::both,
                   bool bypassed = false)
{
    EqEngine e;
    e.prepare (rate, stereo, gains, mode, bypassed);
    return e;
}

bool allFinite (const std::vector<float>& x, std::size_t from = 0)
{
    return std::all_of (x.begin() + (long) from, x.end(), [] (float v) { return std::isfinite (v); });
}
} // namespace

//==============================================================================
TEST (EqEngine, StereoModesOnPureMidAndPureSide)
{
    struct Case
    {
        StereoMode mode;
        bool pureMid, boosted;
    };
    // Pure mid has equal channels and so no difference signal; pure side has opposite channels and
    // no sum. A mode boosts only the part it covers, so mid on pure side and side on pure mid must
    // change nothing.
    const Case cases[] = {
        {StereoMode::both, true, true},  {StereoMode::both, false, true}, {StereoMode::mid, true, true},
        {StereoMode::mid, false, false}, {StereoMode::side, true, false}, {StereoMode::side, false, true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << "mode " << (int) c.mode << (c.pureMid ? " pure mid" : " pure side"));
        auto e = prepared (fs, true, bandAt (3, 3.0), c.mode);
        const auto in = sine (4800, 1200.0, fs); // 40 samples a cycle
        Stereo s {in, c.pureMid ? in : negated (in)};
        const Stereo dry = s;
        run (e, s);

        if (!c.boosted)
        {
            // The running cascade gets only zeros here: with right = -left the sum is 0, so
            // decoding gives the input back.
            EXPECT_TRUE (sameValues (s.left, dry.left));
            EXPECT_TRUE (sameValues (s.right, dry.right));
            continue;
        }

        // The first half is left out while the filter settles; the 2400 samples measured are 60
        // whole cycles.
        EXPECT_NEAR (rms (s.left, 2400, 4800) / rms (dry.left, 2400, 4800), plus3dB, 1e-4);
        EXPECT_TRUE (sameValues (s.right, c.pureMid ? s.left : negated (s.left))) << "the image is kept";
    }
}

TEST (EqEngine, BothModeWithSignalOnTheLeftKeepsTheRightSilent)
{
    // With the right channel silent, mid and side are both half the left. Right comes out as mid
    // minus side, so it is exactly zero only while both cascades do identical arithmetic.
    auto e = prepared (fs, true, someGains);
    Stereo s {noise (6000, 1), std::vector<float> (6000, 0.0f)};
    const auto dry = s.left;

    // A ramp on top, so the two cascades also have to stay in step while redesigning.
    e.setGains ({-3.0, 3.0, -2.0, 1.0, 0.5, -0.25}, StereoMode::both);
    // Odd block sizes split the control periods, so the cascades must redesign together there as
    // well.
    run (e, s, {100, 37, 1, 512});

    EXPECT_TRUE (std::all_of (s.right.begin(), s.right.end(), [] (float v) { return v == 0.0f; }));
    EXPECT_NE (firstDifference (s.left, dry), -1) << "the left channel is equalised";
}

TEST (EqEngine, BothModeEqualsFilteringEachChannel)
{
    // With equal gains on mid and side, filtering the pair is the same as filtering left and right
    // separately, because the filters are linear. Rounding differs between the two ways, hence the
    // small tolerance below.
    auto stereo = prepared (fs, true, someGains);
    auto monoL = prepared (fs, false, someGains);
    auto monoR = prepared (fs, false, someGains);
    Stereo s {noise (4000, 2), noise (4000, 3)};
    auto l = s.left, r = s.right;

    run (stereo, s);
    run (monoL, l, nullptr);
    run (monoR, r, nullptr);

    for (std::size_t i = 0; i < l.size(); ++i)
    {
        ASSERT_NEAR (s.left[i], l[i], 1e-6f) << i;
        ASSERT_NEAR (s.right[i], r[i], 1e-6f) << i;
    }
}

TEST (EqEngine, MonoIgnoresTheStereoChoice)
{
    const auto in = sine (4800, 4000.0, fs); // 12 samples a cycle
    std::vector<float> reference;

    for (auto mode : {StereoMode::both, StereoMode::mid, StereoMode::side})
    {
        auto e = prepared (fs, false, bandAt (4, 3.0), mode);
        // Mono runs the main cascade in every mode, even side, where a stereo engine would leave
        // it flat.
        EXPECT_TRUE (e.mainCascade.active);
        EXPECT_FALSE (e.sideCascade.active);

        auto out = in;
        run (e, out, nullptr);
        EXPECT_NEAR (rms (out, 2400, 4800) / rms (in, 2400, 4800), plus3dB, 1e-4) << (int) mode;

        // The first mode's output becomes the reference, and the other modes must match it to the
        // bit.
        if (reference.empty())
            reference = out;
        else
            EXPECT_TRUE (sameBits (out, reference)) << (int) mode;

        // Switching the choice on a mono output moves no target.
        e.setGains (bandAt (4, 3.0), StereoMode::side);
        // Side is a new choice for two of the three engines, but in mono it leads to the same
        // targets, so no ramp may start.
        EXPECT_EQ (e.mainCascade.rampRemaining, 0);
        EXPECT_FALSE (e.sideCascade.active);
    }
}

//==============================================================================
TEST (EqEngine, FlatEngineLeavesTheBufferUntouched)
{
    // Values that arithmetic could easily alter: the sign of zero, denormals that may be flushed,
    // sums beyond the float range, NaN and infinity. They survive only if the samples are not
    // touched.
    const float oddValues[] = {0.0f,
                               -0.0f,
                               1.0e-42f,
                               -1.0e-40f,
                               3.0e38f,
                               -3.0e38f,
                               std::numeric_limits<float>::quiet_NaN(),
                               std::numeric_limits<float>::infinity()};

    for (bool stereo : {true, false})
    {
        auto e = prepared (fs, stereo, {});
        EXPECT_TRUE (e.isIdle());
        // Zero gains in another mode are the same targets, so the engine has to stay idle.
        e.setGains ({}, StereoMode::side);

        Stereo s {noise (3000, 4), noise (3000, 5)};
        // The two copies sit at different places, so each odd value is paired with plain noise on
        // the other channel.
        std::copy (std::begin (oddValues), std::end (oddValues), s.left.begin() + 100);
        std::copy (std::begin (oddValues), std::end (oddValues), s.right.begin() + 200);
        const Stereo dry = s;

        if (stereo)
            run (e, s, {1, 64, 333});
        else
            run (e, s.left, nullptr, {1, 64, 333});

        EXPECT_TRUE (sameBits (s.left, dry.left));
        EXPECT_TRUE (sameBits (s.right, dry.right));
        EXPECT_TRUE (e.isIdle());
    }
}

//==============================================================================
TEST (EqEngine, VoiceRampRisesAFiftiethOfADecibelEveryPeriod)
{
    // Idle after a fade that ended in the middle of a control period.
    auto e = prepared (fs, true, {});
    e.setBypassed (true);
    Stereo idle {noise (1000, 5), noise (1000, 5)};
    run (e, idle);
    // The first run stops at phase 1000 % 32 = 8 with the fade done. The second finds nothing to
    // do and puts the phase back to zero, which the ramp below relies on.
    run (e, idle);
    ASSERT_TRUE (e.isIdle());

    e.setGains (bandAt (3, 3.0), StereoMode::both);
    e.setBypassed (false);
    Stereo s {noise (1920, 6), noise (1920, 7)};

    // The first step lands on the first sample of the block the ramp starts in.
    e.process (s.left.data(), s.right.data(), 1);
    // One sample is enough for a whole step of 3.0 / 60, since the gains move at the start of a
    // period.
    EXPECT_EQ (e.mainCascade.currentGains[3], 0.05);

    for (int period = 1; period < 60; ++period)
    {
        // The blocks start at samples 1, 33, 65 and so on, so each one crosses exactly one period
        // start, at sample 32 * period, and takes one step.
        const auto at = (std::size_t) (period * 32 - 31);
        e.process (s.left.data() + at, s.right.data() + at, 32);
        EXPECT_NEAR (e.mainCascade.currentGains[3], 0.05 * (period + 1), 1e-12) << period;
        EXPECT_EQ (e.sideCascade.currentGains[3], e.mainCascade.currentGains[3]);
    }

    // 1 + 59 * 32 = 1889 samples so far: the last step is due at sample 1888, already taken.
    EXPECT_EQ (e.mainCascade.currentGains[3], 3.0);
    EXPECT_EQ (e.mainCascade.rampRemaining, 0);
}

TEST (EqEngine, SecondMoveHalfwayRestartsAFullRamp)
{
    auto e = prepared (fs, true, {});
    e.setGains (bandAt (3, 3.0), StereoMode::both);
    // 960 samples are 30 of the ramp's 60 periods, which takes the gain halfway to 3 dB.
    Stereo s {noise (960, 8), noise (960, 9)};
    run (e, s);

    const double reached = e.mainCascade.currentGains[3];
    EXPECT_NEAR (reached, 1.5, 1e-12);

    e.setGains (bandAt (3, 0.5), StereoMode::both);
    EXPECT_EQ (e.mainCascade.rampRemaining, 60);
    // The step is worked out from the gain as reached, rounding included, so the equality can be
    // exact.
    EXPECT_EQ (e.mainCascade.gainSteps[3], (0.5 - reached) / 60);

    // 1888 samples are 59 periods, so one step is still to come; the 32 samples after them take it
    // and land on the target.
    Stereo t {noise (1920 - 32, 10), noise (1920 - 32, 11)};
    run (e, t);
    EXPECT_EQ (e.mainCascade.rampRemaining, 1);
    EXPECT_NE (e.mainCascade.currentGains[3], 0.5);

    Stereo u {noise (32, 12), noise (32, 13)};
    run (e, u);
    EXPECT_EQ (e.mainCascade.currentGains[3], 0.5);
}

TEST (EqEngine, RepeatingTheTargetsEveryBlockDoesNotProlongTheRamp)
{
    auto e = prepared (fs, true, {});
    Stereo s {noise (1920, 14), noise (1920, 15)};

    // The 40 blocks of 48 samples add up to the 1920 samples of one ramp. If each call restarted
    // it, the gains would still be on their way at the end.
    for (std::size_t at = 0; at < 1920; at += 48)
    {
        e.setGains (someGains, StereoMode::both);
        e.process (s.left.data() + at, s.right.data() + at, 48);
    }

    EXPECT_EQ (e.mainCascade.rampRemaining, 0);
    EXPECT_EQ (e.mainCascade.currentGains, someGains);
    EXPECT_EQ (e.sideCascade.currentGains, someGains);
}

//==============================================================================
TEST (EqEngine, ControlPeriodsAreCountedAcrossBlocks)
{
    // Three stretches, each with its own changes at its start, chopped into blocks in various ways.
    auto render = [] (bool stereo, std::vector<int> blocks)
    {
        // At 44100 Hz a ramp takes 56 periods, or 1792 samples, and a fade 882, so the changes
        // made at the start of a stretch are complete before the next stretch begins.
        auto e = prepared (44100.0, stereo, someGains, StereoMode::both);
        Stereo s {noise (9000, 16), noise (9000, 17)};
        std::fill (s.left.begin() + 8000, s.left.end(), 0.0f);
        std::fill (s.right.begin() + 8000, s.right.end(), 0.0f);

        // The last cut lies inside a control period, as 5003 % 32 is 11, so the new gains have to
        // wait for the next period start however the blocks fall.
        const std::size_t cuts[] = {0, 2048, 5003, 9000};

        for (int stretch = 0; stretch < 3; ++stretch)
        {
            if (stretch == 0)
            {
                e.setGains ({-3.0, 0.0, 1.0, 3.0, 2.0, -1.0}, StereoMode::mid);
                e.setBypassed (true);
            }
            else if (stretch == 1)
            {
                e.setGains ({1.0, 1.0, 1.0, -1.0, 0.0, 0.0}, StereoMode::side);
                e.setBypassed (false);
            }
            else
            {
                e.setGains ({}, StereoMode::both);
            }

            std::vector<float> l (s.left.begin() + (long) cuts[stretch], s.left.begin() + (long) cuts[stretch + 1]);
            std::vector<float> r (s.right.begin() + (long) cuts[stretch], s.right.begin() + (long) cuts[stretch + 1]);
            // A mono engine gets no right channel, so the right side is copied back as it was.
            run (e, l, stereo ? &r : nullptr, blocks);
            std::copy (l.begin(), l.end(), s.left.begin() + (long) cuts[stretch]);
            std::copy (r.begin(), r.end(), s.right.begin() + (long) cuts[stretch]);
        }

        EXPECT_TRUE (e.isIdle()) << "the scene ends in silence at 0 dB";
        return s;
    };

    for (bool stereo : {true, false})
    {
        // This block is longer than any stretch, so the reference handles each stretch in a single
        // call.
        const auto reference = render (stereo, {100000});

        // Sizes just below and above 32 make the block edges drift through the control period; the
        // mixed list changes the pattern from call to call.
        for (const auto& blocks : std::vector<std::vector<int>> {{1}, {7}, {31}, {33}, {1, 5, 32, 100, 3, 64, 17}})
        {
            const auto s = render (stereo, blocks);
            EXPECT_EQ (firstDifference (s.left, reference.left), -1) << "stereo " << stereo << " block " << blocks[0];
            EXPECT_EQ (firstDifference (s.right, reference.right), -1) << "stereo " << stereo << " block " << blocks[0];
        }
    }
}

TEST (EqEngine, ReturningToFlatDrainsThenGoesIdle)
{
    for (bool stereo : {true, false})
    {
        auto e = prepared (fs, stereo, someGains);
        Stereo warm {noise (2000, 18), noise (2000, 19)};
        // 2000 % 32 is 16, so the engine stands in the middle of a period when the gains are
        // changed.
        run (e, warm.left, stereo ? &warm.right : nullptr);

        e.setGains ({}, StereoMode::both);
        Stereo s {noise (6400, 20), noise (6400, 21)};
        const Stereo dry = s;
        std::size_t idleFrom = 0;

        for (std::size_t at = 0; at < 6400; at += 64)
        {
            // Idleness is looked at only between blocks, so the position found is a multiple of
            // 64.
            if (e.isIdle() && idleFrom == 0)
                idleFrom = at;

            e.process (s.left.data() + at, stereo ? s.right.data() + at : nullptr, 64);
        }

        // 16 samples to the next period, then 60 steps, one period to find the state drained.
        EXPECT_GE (idleFrom, 16u + 59 * 32);
        // The limit of 2032 allows time for the state to drain and one more block before the loop
        // above notices.
        EXPECT_LE (idleFrom, 16u + 61 * 32 + 64);

        // From the idle point on, the output must be the input bit for bit.
        const auto tail = [&] (const std::vector<float>& x)
        { return std::vector<float> (x.begin() + (long) idleFrom, x.end()); };
        EXPECT_TRUE (sameBits (tail (s.left), tail (dry.left))) << stereo;
        EXPECT_TRUE (sameBits (tail (s.right), tail (dry.right))) << stereo;
        EXPECT_FALSE (sameBits (s.left, dry.left)) << "it did process while draining";
    }
}

//==============================================================================
TEST (EqEngine, BypassFadesLinearlyAndReturnsWithoutTransient)
{
    auto e = prepared (fs, true, someGains);
    auto twin = prepared (fs, true, someGains); // never bypassed
    Stereo warm {noise (1000, 22), noise (1000, 23)};
    auto warmTwin = warm;
    // Both engines hear the same warm-up, so their filter states are equal when the fade begins,
    // and the twin shows what the filtered signal would have been.
    run (e, warm);
    run (twin, warmTwin);

    const int n = 4000;
    Stereo s {noise (n, 24), noise (n, 25)};
    const Stereo dry = s;
    Stereo wet = s;
    run (twin, wet);

    e.setBypassed (true);
    std::vector<double> mix;

    for (int i = 0; i < 1500; ++i)
    {
        // Single-sample calls let the mix be read after every step; entry i is the value sample i
        // was blended with.
        e.process (s.left.data() + i, s.right.data() + i, 1);
        mix.push_back (e.bypassMix);
    }

    // The check stops one short of 960 because the summed steps carry rounding error: the mix may
    // reach 1 on the 960th sample or one sample later.
    for (std::size_t i = 0; i < 959; ++i)
    {
        ASSERT_NEAR (mix[i], (double) (i + 1) / 960.0, 1e-12) << i;
        ASSERT_NEAR (s.left[i], wet.left[i] + (dry.left[i] - wet.left[i]) * mix[i], 1e-6) << i;
        ASSERT_NEAR (s.right[i], wet.right[i] + (dry.right[i] - wet.right[i]) * mix[i], 1e-6) << i;
    }

    // By the 961st sample the clamp has brought the mix to exactly 1 in either case.
    EXPECT_EQ (mix[960], 1.0);
    EXPECT_TRUE (e.mainCascade.active) << "the filters keep running while bypassed";

    for (std::size_t i = 961; i < 1500; ++i)
    {
        // Equality is exact, as a mix of 1 leaves the buffer alone instead of blending.
        ASSERT_EQ (s.left[i], dry.left[i]) << i;
        ASSERT_EQ (s.right[i], dry.right[i]) << i;
    }

    e.setBypassed (false);
    std::vector<float> l (s.left.begin() + 1500, s.left.end()), r (s.right.begin() + 1500, s.right.end());
    run (e, l, &r, {13});

    for (std::size_t i = 0; i < l.size(); ++i)
    {
        const auto k = i + 1500;

        // The way back has the same one-sample slack. After it the mix is exactly 0 and the output
        // equals the twin's, which works only because the filters kept hearing the signal during
        // bypass.
        if (i >= 961)
        {
            ASSERT_EQ (l[i], wet.left[k]) << "back on the very same filtered signal at " << k;
            ASSERT_EQ (r[i], wet.right[k]) << k;
        }
        else
        {
            // A blend lies between dry and filtered, so it is never further from the filtered
            // signal than the dry one is; a click or overshoot would break this.
            ASSERT_LE (std::abs (l[i] - wet.left[k]), std::abs (dry.left[k] - wet.left[k]) + 1e-6f) << k;
            ASSERT_LE (std::abs (r[i] - wet.right[k]), std::abs (dry.right[k] - wet.right[k]) + 1e-6f) << k;
        }
    }
}

TEST (EqEngine, BypassFadeTakesTwentyMillisecondsAndLandsExactly)
{
    for (double rate : {22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0, 30.0})
    {
        auto e = prepared (rate, true, {});
        // The small subtraction keeps a product that rounds to just above a whole number from
        // being counted one too high. 22050 Hz gives 441 samples, and 30 Hz gives 0.6, raised to
        // the minimum of one.
        const int expected = (int) std::ceil (std::max (rate * 0.02, 1.0) - 1e-9);
        std::vector<float> l (1, 0.25f), r (1, -0.25f);

        for (double target : {1.0, 0.0})
        {
            e.setBypassed (target == 1.0);
            int samples = 0;

            // The gains are flat, so the fade is all that keeps the engine from being idle. The
            // cap ends the loop if the fade never settles.
            while (!e.isIdle() && samples < 100000)
            {
                e.process (l.data(), r.data(), 1);
                ++samples;
            }

            EXPECT_EQ (e.bypassMix, target) << rate;
            // One sample either way is allowed for the rounding in the summed steps.
            EXPECT_NEAR (samples, expected, 1) << rate << " towards " << target;
        }
    }
}

TEST (EqEngine, PrepareDuringRampOrFadeJumps)
{
    for (bool bypassed : {false, true})
    {
        auto e = prepared (fs, true, {}, StereoMode::both, bypassed);
        e.setGains (someGains, StereoMode::both);
        e.setBypassed (!bypassed);
        Stereo s {noise (500, 26), noise (500, 27)};
        // 500 samples are about a quarter of the ramp and half of the fade, so both are under way
        // when prepare is called.
        run (e, s);
        ASSERT_GT (e.mainCascade.rampRemaining, 0);
        ASSERT_NE (e.bypassMix, e.bypassTarget);

        const BandGains next {1.0, 0.0, -2.0, 0.0, 3.0, 0.5};
        e.prepare (44100.0, true, next, StereoMode::mid, bypassed);
        auto fresh = prepared (44100.0, true, next, StereoMode::mid, bypassed);

        EXPECT_EQ (e.mainCascade.rampRemaining, 0);
        EXPECT_EQ (e.mainCascade.currentGains, next);
        // Mid mode gives the side cascade zero gains, and these too must be there at once, without
        // a ramp.
        EXPECT_EQ (e.sideCascade.currentGains, BandGains {});
        EXPECT_EQ (e.bypassMix, bypassed ? 1.0 : 0.0);
        EXPECT_EQ (e.rampPhase, 0);
        // 44100 * 0.02 is 882 samples, so the step has to follow the new rate.
        EXPECT_DOUBLE_EQ (e.bypassStep, 1.0 / 882.0);

        Stereo a {noise (3000, 28), noise (3000, 29)};
        const Stereo dry = a;
        Stereo b = a;
        // A matching result from a fresh engine shows that no filter state, phase or fade is
        // carried over from before.
        run (e, a);
        run (fresh, b);
        EXPECT_TRUE (sameBits (a.left, b.left));
        EXPECT_TRUE (sameBits (a.right, b.right));

        if (bypassed)
        {
            EXPECT_TRUE (sameBits (a.left, dry.left)) << "starts fully bypassed";
        }
    }
}

TEST (EqEngine, VeryLowRatesRampInOnePeriodAndBypassInOneStep)
{
    struct Case
    {
        double rate, bypassStep;
    };

    // The step is 1 / max (rate * 0.02, 1): 20 Hz gives 0.4, raised to 1; 100 Hz gives 2 samples;
    // 800 Hz gives 16.
    for (const auto& c : {Case {20.0, 1.0}, Case {100.0, 0.5}, Case {800.0, 0.0625}})
    {
        SCOPED_TRACE (c.rate);
        auto e = prepared (c.rate, true, {});
        EXPECT_EQ (e.bypassStep, c.bypassStep);

        e.setGains (someGains, StereoMode::both);
        Stereo s {noise (256, 30), noise (256, 31)};
        // 800 * 0.04 / 32 is just one period, and the lower rates are rounded up to one, so the
        // first sample already completes the ramp.
        e.process (s.left.data(), s.right.data(), 1);
        EXPECT_EQ (e.mainCascade.currentGains, someGains);
        EXPECT_EQ (e.mainCascade.rampRemaining, 0);

        // These two conditions hold exactly when both poles of a second-order section lie inside
        // the unit circle, so the filter is stable even at rates this low.
        for (const auto& section : e.mainCascade.sections)
            EXPECT_TRUE (std::abs (section.a2) < 1.0 && std::abs (section.a1) < 1.0 + section.a2);

        e.process (s.left.data() + 1, s.right.data() + 1, 127);
        EXPECT_TRUE (allFinite (s.left) && allFinite (s.right));

        const Stereo dry = s;
        e.setBypassed (true);
        // 1, 2 and 16 steps. The step sizes are powers of two, so their sums reach 1 without
        // rounding.
        const int steps = (int) std::ceil (1.0 / c.bypassStep);
        e.process (s.left.data() + 128, s.right.data() + 128, 128);
        EXPECT_EQ (e.bypassMix, 1.0);
        // This is the last sample of the fade, where the mix arrives at 1 and the dry value must
        // already come through.
        EXPECT_EQ (s.left[(std::size_t) (127 + steps)], dry.left[(std::size_t) (127 + steps)]);
        EXPECT_TRUE (std::equal (s.left.begin() + 128 + steps, s.left.end(), dry.left.begin() + 128 + steps));
    }
}

//==============================================================================
TEST (EqEngine, OneBadSampleDoesNotPoisonTheOutput)
{
    struct Case
    {
        float bad;
        bool stereo;
        StereoMode mode;
        bool bypassed;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // In stereo the bad value on the left also enters the sum and the difference, so it can reach
    // both cascades and both outputs. The bypassed case keeps it out of the output's way but not
    // out of the filters.
    const Case cases[] = {
        {nan, true, StereoMode::both, false},  {inf, true, StereoMode::both, false},
        {-inf, true, StereoMode::mid, false},  {nan, true, StereoMode::side, false},
        {nan, false, StereoMode::both, false}, {inf, false, StereoMode::both, false},
        {nan, true, StereoMode::both, true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::Message()
                      << c.bad << " stereo " << c.stereo << " mode " << (int) c.mode << " bypassed " << c.bypassed);
        auto e = prepared (fs, c.stereo, someGains, c.mode, c.bypassed);
        Stereo s {noise (2000, 32), noise (2000, 33)};
        s.left[1000] = c.bad; // phase 8 of its control period; the state is dropped at 1024
        const Stereo dry = s;
        run (e, s.left, c.stereo ? &s.right : nullptr, {256});

        // From the next period on, exactly what a freshly prepared engine makes of the same input.
        auto fresh = prepared (fs, c.stereo, someGains, c.mode, false);
        // 1024 is 32 periods, so the fresh engine starts at the same phase as the old one, which
        // has just dropped its state; that allows a comparison to the bit.
        std::vector<float> l (dry.left.begin() + 1024, dry.left.end()), r (dry.right.begin() + 1024, dry.right.end());
        run (fresh, l, c.stereo ? &r : nullptr);

        if (c.bypassed)
        {
            // Full bypass leaves the buffer alone, so even the bad sample comes out as it went in.
            EXPECT_TRUE (sameBits (s.left, dry.left));

            // Leaving bypass fades into clean filters.
            e.setBypassed (false);
            Stereo after {noise (2000, 34), noise (2000, 35)};
            run (e, after);
            EXPECT_TRUE (allFinite (after.left) && allFinite (after.right));
            continue;
        }

        EXPECT_TRUE (allFinite (s.left, 1024) && allFinite (s.right, 1024));
        EXPECT_TRUE (sameBits (std::vector<float> (s.left.begin() + 1024, s.left.end()), l));
        // A mono engine never gets the right channel, so there it must still be the dry signal.
        EXPECT_TRUE (sameBits (std::vector<float> (s.right.begin() + 1024, s.right.end()),
                               c.stereo ? r : std::vector<float> (dry.right.begin() + 1024, dry.right.end())));
        // Guards the setup: if the bad sample had not reached the output at all, the checks above
        // would prove little.
        EXPECT_FALSE (allFinite (s.left)) << "the bad stretch itself is not hidden";
    }
}

//==============================================================================
TEST (EqEngine, UnusableRatePassesTheAudioThroughUntilAUsableOneArrives)
{
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    // Positive values are here too: the smallest denormal and 0.5 are too low to use, and 1.0e300
    // is too high.
    const double rates[] = {0.0, -0.0,   -48000.0, nan, inf, -inf, std::numeric_limits<double>::denorm_min(),
                            0.5, 1.0e300};

    for (double rate : rates)
        for (bool stereo : {true, false})
        {
            SCOPED_TRACE (::testing::Message() << rate << " Hz, stereo " << stereo);
            auto e = prepared (rate, stereo, someGains, StereoMode::both, false);
            Stereo s {noise (3000, 40), noise (3000, 41)};
            const Stereo dry = s;
            e.setBypassed (true); // a fade asked for meanwhile does not start either
            run (e, s.left, stereo ? &s.right : nullptr, {1, 100, 512});
            e.setBypassed (false);
            run (e, s.left, stereo ? &s.right : nullptr, {512});

            EXPECT_TRUE (sameBits (s.left, dry.left));
            EXPECT_TRUE (sameBits (s.right, dry.right));

            // A usable rate afterwards gives what a freshly prepared engine gives.
            e.prepare (fs, stereo, someGains, StereoMode::both, false);
            auto fresh = prepared (fs, stereo, someGains);
            Stereo a {noise (3000, 42), noise (3000, 43)}, b = a;
            run (e, a.left, stereo ? &a.right : nullptr);
            run (fresh, b.left, stereo ? &b.right : nullptr);
            EXPECT_TRUE (sameBits (a.left, b.left) && sameBits (a.right, b.right));
            // Without this, two engines that both just passed the audio through would satisfy the
            // comparison.
            EXPECT_FALSE (sameBits (a.left, noise (3000, 42))) << "and it equalises";
        }

    for (double rate : {1.0, 8000.0, 768000.0, 1.0e7})
        EXPECT_TRUE (EqEngine::isUsableRate (rate)) << rate;
}

//==============================================================================
// The fault as a listener met it: air asked to boost cut the top of a 22.05 kHz render.
TEST (EqEngine, AirAtLowRatesMovesTheTopTheWayItIsAsked)
{
    // Half of each rate is at or below the shelf's 12000 Hz, so the band's own frequency is not
    // inside the range these rates can carry; only the lower slope of the shelf is.
    for (double rate : {8000.0, 16000.0, 22050.0, 24000.0})
        for (double db : {3.0, -3.0})
        {
            SCOPED_TRACE (::testing::Message() << db << " dB at " << rate << " Hz");
            auto e = prepared (rate, false, bandAt (5, db));
            // Eight samples a cycle at every rate, a quarter of the way to rate / 2's double, so
            // the probe keeps its place relative to the rate.
            const double probe = rate / 8.0;
            auto x = sine ((int) rate, probe, rate);
            const auto dry = x;
            run (e, x, nullptr);

            // The signal lasts one second; only its second half is measured, after the filter has
            // settled.
            const auto half = x.size() / 2;
            const double gain = decibels (rms (x, half, x.size()) / rms (dry, half, dry.size()));
            const double prototype =
                10.0 * std::log10 (prototypeMagnitudeSquared (BandType::highShelf, 12000.0, 0.5, db, probe));
            // The product is positive only if the measured gain has the sign that was asked for,
            // so a boost that cuts fails here whatever its size.
            EXPECT_GT (gain * db, 0.0);
            EXPECT_NEAR (gain, prototype, 0.3);
        }
}

//==============================================================================
// While the crossfade moves, a flat engine still leaves every sample as it was: in double
// precision too, where decoding mid and side would round, and with an infinity on one
// channel, which the decoded pair would have smeared into the other as NaN.
template <typename Sample>
void expectFlatCrossfadeUntouched()
{
    // The gains are flat, so the moving crossfade is all that keeps the engine from being idle.
    auto e = prepared (fs, true, {});
    e.setBypassed (true);
    std::vector<Sample> left (2000), right (2000);
    const auto l = noise (2000, 50), r = noise (2000, 51);

    for (std::size_t i = 0; i < left.size(); ++i)
    {
        // The small addition gives the double samples bits that a trip through float, or through a
        // rounded sum and difference, could lose.
        left[i] = (Sample) l[i] + (Sample) 1.0e-12 * (Sample) (i % 3);
        right[i] = (Sample) r[i];
    }

    left[10] = std::numeric_limits<Sample>::infinity();
    const auto dryLeft = left, dryRight = right;

    // 500 samples take the mix a little over halfway; the way back needs about as many, so the
    // remaining 1500 see the fade end and the engine go idle.
    e.process (left.data(), right.data(), 500);
    e.setBypassed (false);
    e.process (left.data() + 500, right.data() + 500, 1500);

    // Bytes are compared, so even a changed sign of zero would count as a difference.
    EXPECT_EQ (std::memcmp (left.data(), dryLeft.data(), left.size() * sizeof (Sample)), 0);
    EXPECT_EQ (std::memcmp (right.data(), dryRight.data(), right.size() * sizeof (Sample)), 0);
    EXPECT_TRUE (e.isIdle());
}

TEST (EqEngine, FlatCrossfadeLeavesEverySampleAsItWas)
{
    expectFlatCrossfadeUntouched<float>();
    expectFlatCrossfadeUntouched<double>();
}
