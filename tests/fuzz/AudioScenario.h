#pragma once

#include "FuzzInput.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

namespace vantorel::fuzz
{

/** Plays what a host might: parameter moves, bypass flips, prepares at any rate, blocks
    of any size, and input that holds NaN, infinities, subnormals and full-scale noise.
    It then holds the output to two promises:
    - finite once the input has been finite for two control periods (the engine drops
      non-finite filter state at each control period);
    - full-scale input never comes out above +24 dBFS.
    Target is the thing under test: an engine alone or the whole processor. */
template <typename Target>
class AudioScenario
{
public:
    static constexpr int maxBlock = 8192;
    static constexpr int recoverySamples = 64;
    static constexpr double outputLimit = 15.85; // +24 dBFS
    static constexpr long samplesPerInput = 1 << 15;

    explicit AudioScenario (Target& t)
        : target (t)
        , left ((size_t) maxBlock)
        , right ((size_t) maxBlock)
        , dryLeft ((size_t) maxBlock)
        , dryRight ((size_t) maxBlock)
    {
    }

    void run (FuzzInput& in)
    {
        prepare (48000.0, true);

        long budget = samplesPerInput;
        while (!in.exhausted() && budget > 0)
        {
            switch (in.byte() % 8)
            {
                case 0:
                case 1:
                {
                    const int band = in.byte() % 6; // read before the gain: argument order is unspecified
                    target.setGain (band, gainFrom (in));
                    break;
                }
                case 2:
                    target.setStereoMode (in.byte() % 3);
                    break;
                case 3:
                    target.setBypassParameter (in.flag());
                    break;
                case 4:
                    target.setHostBypass (in.flag());
                    break;
                case 5:
                    if (in.byte() < 64) // prepares are rarer than blocks in any host
                    {
                        const double rate = rateFrom (in);
                        prepare (rate, in.flag());
                    }
                    break;
                default:
                    budget -= playBlock (in);
                    break;
            }
        }
    }

private:
    static double rateFrom (FuzzInput& in)
    {
        static constexpr double common[] = {8000.0,  11025.0, 22050.0,  44100.0,  48000.0,
                                            88200.0, 96000.0, 176400.0, 192000.0, 384000.0};
        // What a broken host might hand over; the audio must pass through untouched.
        static constexpr double unusable[] = {0.0,
                                              -0.0,
                                              -48000.0,
                                              std::numeric_limits<double>::quiet_NaN(),
                                              std::numeric_limits<double>::infinity(),
                                              -std::numeric_limits<double>::infinity(),
                                              std::numeric_limits<double>::denorm_min(),
                                              1.0e300};
        const auto pick = in.byte();
        if (pick < 160)
            return common[pick % std::size (common)];
        if (pick >= 240)
            return unusable[pick % std::size (unusable)];
        return 8000.0 * std::pow (48.0, in.unit()); // 8 kHz .. 384 kHz, any value between
    }

    static float gainFrom (FuzzInput& in)
    {
        const auto pick = in.byte();
        if (pick < 48)
        {
            static constexpr float corners[] = {-3.0f, 3.0f, 0.0f, 1e-7f, -1e-7f, 2.999f};
            return corners[pick % std::size (corners)];
        }
        return (float) (in.unit() * 6.0 - 3.0);
    }

    static int blockSizeFrom (FuzzInput& in)
    {
        const auto kind = in.byte();
        if (kind < 96)
            return 1 + in.byte() % 64;
        if (kind < 224)
            return 1 + in.word() % 1024;
        return 1 + in.word() % maxBlock;
    }

    void prepare (double rate, bool stereo)
    {
        target.prepare (rate, stereo, maxBlock);
        stereoBus = stereo;
        samplesSinceNonFinite = recoverySamples; // a prepare clears the filter state
    }

    void fill (FuzzInput& in, float* x, int n, Noise& noise)
    {
        const auto kind = in.byte() % 6;
        const int period = 1 + in.byte();

        for (int i = 0; i < n; ++i)
        {
            switch (kind)
            {
                case 0:
                    x[i] = noise.fullScale();
                    break;
                case 1:
                    x[i] = ((i / period) & 1) != 0 ? 1.0f : -1.0f;
                    break; // full-scale square
                case 2:
                    x[i] = noise.subnormal();
                    break;
                case 3:
                    x[i] = 0.0f;
                    break;
                default:
                    x[i] = noise.fullScale();
                    break;
            }
        }

        // Sprinkle special values at positions the input chooses.
        if (kind >= 4)
        {
            const int count = in.byte() % 8;
            for (int k = 0; k < count; ++k)
            {
                static const float specials[] = {std::numeric_limits<float>::quiet_NaN(),
                                                 std::numeric_limits<float>::infinity(),
                                                 -std::numeric_limits<float>::infinity(),
                                                 std::numeric_limits<float>::denorm_min(),
                                                 -std::numeric_limits<float>::min(),
                                                 1.0f,
                                                 -1.0f};
                const int at = (int) (in.word() % (unsigned) n);
                x[at] = specials[in.byte() % std::size (specials)];
            }
        }
    }

    long playBlock (FuzzInput& in)
    {
        const int n = blockSizeFrom (in);
        Noise noise (in.quad());
        // A stereo bus may still be handed a single channel by the host.
        const bool twoChannels = stereoBus && in.byte() >= 32;

        fill (in, left.data(), n, noise);
        if (twoChannels)
            fill (in, right.data(), n, noise);

        std::copy (left.begin(), left.begin() + n, dryLeft.begin());
        std::copy (right.begin(), right.begin() + n, dryRight.begin());

        target.process (left.data(), twoChannels ? right.data() : nullptr, n);

        for (int i = 0; i < n; ++i)
        {
            const bool inputFinite =
                std::isfinite (dryLeft[(size_t) i]) && (!twoChannels || std::isfinite (dryRight[(size_t) i]));
            samplesSinceNonFinite = inputFinite ? samplesSinceNonFinite + 1 : 0;

            if (samplesSinceNonFinite < recoverySamples)
                continue;

            check (left[(size_t) i], i, "left");
            if (twoChannels)
                check (right[(size_t) i], i, "right");
        }
        return n;
    }

    static void check (float y, int i, const char* channel)
    {
        if (!std::isfinite (y) || std::abs (y) > outputLimit)
        {
            std::fprintf (stderr, "%s output %g at sample %d of the block breaks its bound\n", channel, (double) y, i);
            std::abort();
        }
    }

    Target& target;
    std::vector<float> left, right, dryLeft, dryRight;
    bool stereoBus = true;
    long samplesSinceNonFinite = 0;
};

} // namespace vantorel::fuzz
