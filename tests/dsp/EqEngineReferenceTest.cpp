// The engine's inner loops are free to be arranged for speed, but the numbers must be
// those of the plain per-sample steps. This file keeps those steps written out the
// simple way and runs both on random scenes, on single- and double-precision buffers:
// every output sample must match to the bit.

#include "EqEngine.h"
#include "TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <type_traits>
#include <vector>

using namespace vantorel;

namespace
{
// One chain of band sections with its gain ramp, in the plainest form. Set the rate first, then
// the targets, then either snap or call advance once per 32 samples, with process for each sample
// in between. Sections always follow from current and rate, so whatever changes the gains must
// call design afterwards.
struct PlainCascade
{
    double rate = 48000.0;
    double current[numBands] {}, target[numBands] {}, step[numBands] {};
    SectionCoefficients section[numBands] {};
    double s1[numBands] {}, s2[numBands] {};
    int remaining = 0;
    bool active = false;

    void design()
    {
        for (int n = 0; n < numBands; ++n)
            section[n] = designMatchedSection (bandTable[(std::size_t) n].type, bandTable[(std::size_t) n].frequency,
                                               bandTable[(std::size_t) n].q, current[n], rate);
    }

    // Equal targets return early and leave a running ramp alone, since the engine repeats its
    // targets every block. New ones start a full-length ramp from wherever current stands, even in
    // the middle of an older ramp.
    void setTargets (const BandGains& g)
    {
        bool same = true;

        for (int b = 0; b < numBands; ++b)
            same = same && g[(std::size_t) b] == target[b];

        if (same)
            return;

        // 40 ms counted in periods of 32 samples (0.03125 is 1/32): 48000 gives 60, 44100 gives
        // 55.125 and so 56, and 100 gives 0.125 and so 1.
        double periods = std::ceil (rate * 0.04 * 0.03125);
        const int n = periods < 1.0 ? 1 : (int) periods;

        for (int b = 0; b < numBands; ++b)
        {
            target[b] = g[(std::size_t) b];
            step[b] = (target[b] - current[b]) / n;
        }

        remaining = n;
        // Without this an idle engine would return before reaching advance, and the ramp would
        // never begin.
        active = true;
    }

    // One control period: move the gains and redesign, drop broken state, then judge activity.
    // Activity comes last because it depends on the results of the first two.
    void advance()
    {
        if (remaining > 0)
        {
            for (int b = 0; b < numBands; ++b)
                current[b] += step[b];

            --remaining;

            // The summed steps carry rounding error, so the last period replaces them with the
            // exact target.
            if (remaining == 0)
                for (int b = 0; b < numBands; ++b)
                    current[b] = target[b];

            design();
        }

        bool finite = true;

        for (int n = 0; n < numBands; ++n)
            finite = finite && std::isfinite (s1[n]) && std::isfinite (s2[n]);

        // Each section feeds the next, so a NaN or infinity in one soon reaches those after it;
        // all of them are cleared together.
        if (!finite)
            for (int n = 0; n < numBands; ++n)
                s1[n] = s2[n] = 0.0;

        active = false;

        // Written so that a NaN gain counts as active too.
        for (int b = 0; b < numBands; ++b)
            if (!(current[b] == 0.0))
                active = true;

        if (remaining > 0)
            active = true;

        // Filter memory keeps the cascade running after the gains are back at zero, so its tail is
        // not cut off.
        for (int n = 0; n < numBands; ++n)
            if (s1[n] != 0.0 || s2[n] != 0.0)
                active = true;
    }

    // Jumps to the targets without a ramp and forgets past audio. It leaves active alone; the
    // caller's next advance settles that.
    void snap()
    {
        remaining = 0;

        for (int b = 0; b < numBands; ++b)
            current[b] = target[b];

        design();

        for (int n = 0; n < numBands; ++n)
            s1[n] = s2[n] = 0.0;
    }

    double process (double x)
    {
        for (int n = 0; n < numBands; ++n)
        {
            const auto& c = section[n];
            const double y = c.b0 * x + s1[n];
            // s1 takes the old s2, so it has to be updated before s2 is overwritten.
            s1[n] = c.b1 * x - c.a1 * y + s2[n];
            s2[n] = c.b2 * x - c.a2 * y;
            x = y;
        }

        return x;
    }
};

// Two cascades, main for mid or mono and side for the difference signal, with a bypass crossfade
// over both. Mix runs from 0, fully filtered, to 1, fully dry. Both cascades share one phase, so
// they redesign on the same sample.
struct PlainEngine
{
    double rate = 48000.0;
    bool stereoCapable = true;
    PlainCascade main, side;
    double mix = 0.0, mixTarget = 0.0, mixStep = 0.001;
    int phase = 0;

    void setGains (const BandGains& g, StereoMode mode)
    {
        // The half of the signal that the mode leaves out ramps to 0 dB instead of being switched
        // off. Mono ignores the mode: main gets the gains and side gets zeros.
        const BandGains zero {};
        main.setTargets (!stereoCapable || mode != StereoMode::side ? g : zero);
        side.setTargets (stereoCapable && mode != StereoMode::mid ? g : zero);
    }

    void prepare (double newRate, bool stereo, const BandGains& g, StereoMode mode, bool bypassed)
    {
        stereoCapable = stereo;
        // The rates must be in place before the snap below, which designs the sections with them.
        rate = main.rate = side.rate = newRate;
        phase = 0;
        // A full fade takes 20 ms, so at 48000 the step is 1/960. The lower limit of one sample
        // keeps the step from exceeding 1 at rates under 50.
        mixStep = 1.0 / std::max (newRate * 0.02, 1.0);
        setGains (g, mode);
        mixTarget = bypassed ? 1.0 : 0.0;
        main.snap();
        side.snap();
        mix = mixTarget;
        phase = 0;
        // No ramp is left after the snap, so these calls only settle the active flags from the
        // gains; setTargets may have left them true for flat cascades.
        main.advance();
        side.advance();
    }

    void advanceMix()
    {
        // The min and max stop the last step at the target, so mix becomes exactly 0 or 1 and the
        // comparisons with those values work.
        if (mix != mixTarget)
            mix = mixTarget > mix ? std::min (mix + mixStep, mixTarget) : std::max (mix - mixStep, mixTarget);
    }

    template <typename Sample>
    void process (Sample* left, Sample* right, int count)
    {
        if (count <= 0)
            return;

        // Nothing to do: the buffer is left alone, and the phase goes back to zero so that the
        // next ramp takes its first step on the first sample of its block.
        if (!main.active && !side.active && mix == mixTarget)
        {
            phase = 0;
            return;
        }

        for (int i = 0; i < count; ++i)
        {
            // The period's gains are set before its first sample is filtered, so that sample
            // already gets the new sections.
            if (phase == 0)
            {
                main.advance();
                side.advance();
            }

            // No cascade running: the samples stay as they are and only the crossfade moves.
            if (!main.active && (right == nullptr || !side.active))
            {
                advanceMix();
                phase = (phase + 1) % 32;
                continue;
            }

            const double dryL = left[i];
            double wetL = dryL, dryR = 0.0, wetR = 0.0;

            if (right != nullptr)
            {
                dryR = right[i];
                // The halving is done here, so decoding is a plain sum and difference: left 1 and
                // right 0 give m = s = 0.5, and back to 1 and 0.
                double m = (dryL + dryR) * 0.5;
                double s = (dryL - dryR) * 0.5;

                if (main.active)
                    m = main.process (m);

                if (side.active)
                    s = side.process (s);

                wetL = m + s;
                wetR = m - s;
            }
            else if (main.active)
            {
                wetL = main.process (dryL);
            }

            // Mix moves before it is used, so the first sample of a fade is already one step in.
            advanceMix();

            // At exactly 0 the filtered value is stored without blending, and at exactly 1 nothing
            // is stored, so the dry samples keep their bits while the filters go on running.
            if (mix == 0.0)
            {
                left[i] = (Sample) wetL;

                if (right != nullptr)
                    right[i] = (Sample) wetR;
            }
            else if (mix < 1.0)
            {
                left[i] = (Sample) (wetL + (dryL - wetL) * mix);

                if (right != nullptr)
                    right[i] = (Sample) (wetR + (dryR - wetR) * mix);
            }

            phase = (phase + 1) % 32;
        }
    }
};

template <typename Sample>
bool sameSample (Sample a, Sample b)
{
    // Comparing bytes tells -0 from 0, which == would not. NaNs match whatever their payload.
    return std::memcmp (&a, &b, sizeof a) == 0 || (std::isnan (a) && std::isnan (b));
}

// Noise at the given amplitude; in double precision with bits below single precision,
// so that the double path cannot pass by rounding to float on the way.
template <typename Sample>
std::vector<Sample> noiseOf (int n, uint32_t seed, float amplitude)
{
    const auto single = vantorel::testing::noise (n, seed, amplitude);
    std::vector<Sample> out (single.begin(), single.end());

    // At most 6e-9 of the amplitude is added, too fine for a float near full scale to hold.
    if constexpr (std::is_same_v<Sample, double>)
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] += (double) amplitude * 1.0e-9 * (double) (i % 7);

    return out;
}

struct Scene
{
    uint32_t seed;
    double rate;
    bool stereo;
};
} // namespace

template <typename Sample>
void runRandomScenes()
{
    // The 100 Hz scene covers one-period ramps and a fade of two steps, the mono scenes the path
    // without a right channel.
    const Scene scenes[] = {
        {1, 48000.0, true},  {2, 44100.0, true},  {3, 96000.0, true}, {4, 22050.0, true},
        {5, 48000.0, false}, {6, 44100.0, false}, {7, 8000.0, true},  {8, 192000.0, true},
        {9, 48000.0, true},  {10, 44100.0, true}, {11, 100.0, true},  {12, 96000.0, false},
    };

    for (const auto& scene : scenes)
    {
        SCOPED_TRACE (::testing::Message()
                      << "seed " << scene.seed << " rate " << scene.rate << " stereo " << scene.stereo);
        std::mt19937 rng (scene.seed);
        // Every choice draws from the one generator, so adding, removing or reordering a draw
        // changes the whole rest of the scene for that seed.
        auto chance = [&] (double p) { return std::uniform_real_distribution<double> (0.0, 1.0) (rng) < p; };
        auto pickGains = [&]
        {
            BandGains g {};

            if (chance (0.2))
                return g;

            for (auto& v : g)
                v = chance (0.3) ? 0.0 : std::uniform_real_distribution<double> (-3.0, 3.0) (rng);

            return g;
        };
        auto pickMode = [&] { return (StereoMode) std::uniform_int_distribution<int> (0, 2) (rng); };

        EqEngine engine;
        PlainEngine plain;
        auto gains = pickGains();
        auto mode = pickMode();
        bool bypassed = chance (0.2);
        engine.prepare (scene.rate, scene.stereo, gains, mode, bypassed);
        plain.prepare (scene.rate, scene.stereo, gains, mode, bypassed);

        std::vector<Sample> l, r, pl, pr;

        for (int block = 0; block < 400; ++block)
        {
            if (chance (0.1))
            {
                gains = pickGains();
                mode = pickMode();
            }

            if (chance (0.04))
                bypassed = !bypassed;

            if (chance (0.005))
            {
                engine.prepare (scene.rate, scene.stereo, gains, mode, bypassed);
                plain.prepare (scene.rate, scene.stereo, gains, mode, bypassed);
            }

            // Both get their settings every block, changed or not, so repeated values must have no
            // effect.
            engine.setGains (gains, mode);
            plain.setGains (gains, mode);
            engine.setBypassed (bypassed);
            plain.mixTarget = bypassed ? 1.0 : 0.0;

            // One block in ten has 0 to 3 samples, to cover empty calls and periods spread over
            // many blocks.
            const int n = chance (0.1) ? std::uniform_int_distribution<int> (0, 3) (rng)
                                       : std::uniform_int_distribution<int> (1, 700) (rng);
            l = noiseOf<Sample> (n, (uint32_t) rng(), chance (0.5) ? 1.0f : 0.01f);
            r = noiseOf<Sample> (n, (uint32_t) rng(), 0.5f);

            // Silence lets the state drain, which is one way for the cascades to go idle.
            if (chance (0.15))
                std::fill (l.begin(), l.end(), Sample {}), std::fill (r.begin(), r.end(), Sample {});

            // The modulo needs n above zero. A bad sample tests that both drop their state in the
            // same period.
            if (n > 0 && chance (0.02))
                l[(std::size_t) (rng() % (unsigned) n)] =
                    chance (0.5) ? std::numeric_limits<Sample>::quiet_NaN() : std::numeric_limits<Sample>::infinity();

            pl = l;
            pr = r;
            engine.process (l.data(), scene.stereo ? r.data() : nullptr, n);
            plain.process (pl.data(), scene.stereo ? pr.data() : nullptr, n);

            for (std::size_t i = 0; i < (std::size_t) n; ++i)
            {
                ASSERT_TRUE (sameSample (l[i], pl[i]) && sameSample (r[i], pr[i]))
                    << "block " << block << " sample " << i << ": " << l[i] << " / " << pl[i] << ", " << r[i] << " / "
                    << pr[i];
            }

            // The inner state is compared as well, so a drift is caught in the block where it
            // starts, even when bypass hides it from the output.
            ASSERT_EQ (engine.rampPhase, plain.phase) << block;
            ASSERT_EQ (engine.bypassMix, plain.mix) << block;
            ASSERT_EQ (engine.mainCascade.active, plain.main.active) << block;
            ASSERT_EQ (engine.sideCascade.active, plain.side.active) << block;
        }
    }
}

TEST (EqEngineReference, RandomScenesMatchThePlainStepsToTheBit)
{
    runRandomScenes<float>();
}

TEST (EqEngineReference, RandomScenesMatchThePlainStepsToTheBitInDoublePrecision)
{
    runRandomScenes<double>();
}
