#include "EqEngine.h"

#include <gtest/gtest.h>

#include <xmmintrin.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

using namespace vantorel;

namespace
{
const double hostRates[] = {8000.0,  11025.0,  22050.0,  44100.0,  48000.0, 88200.0,
                            96000.0, 176400.0, 192000.0, 384000.0, 768000.0};

// The processor runs the engine with flush-to-zero and denormals-are-zero set; so do these
// tests, restoring the caller's state afterwards.
struct FlushDenormals
{
    FlushDenormals() { _mm_setcsr (saved | 0x8040); }
    ~FlushDenormals() { _mm_setcsr (saved); }
    const unsigned int saved = _mm_getcsr();
};

struct Bus
{
    explicit Bus (int size)
        : left ((size_t) size)
        , right ((size_t) size)
    {
    }

    void fillWithNoise (std::mt19937& random)
    {
        std::uniform_real_distribution<float> fullScale (-1.0f, 1.0f);
        for (size_t i = 0; i < left.size(); ++i)
        {
            left[i] = fullScale (random);
            right[i] = fullScale (random);
        }
    }

    void silence()
    {
        std::fill (left.begin(), left.end(), 0.0f);
        std::fill (right.begin(), right.end(), 0.0f);
    }

    bool isSilent() const
    {
        return std::all_of (left.begin(), left.end(), [] (float x) { return x == 0.0f; }) &&
               std::all_of (right.begin(), right.end(), [] (float x) { return x == 0.0f; });
    }

    std::vector<float> left, right;
};

// Subnormal doubles in the filter state would make every sample slow.
bool stateHasNoSubnormals (const BandCascade& cascade)
{
    return std::all_of (cascade.state.begin(), cascade.state.end(),
                        [] (const auto& s)
                        { return std::fpclassify (s.s1) != FP_SUBNORMAL && std::fpclassify (s.s2) != FP_SUBNORMAL; });
}

std::string rateName (const ::testing::TestParamInfo<double>& param)
{
    return std::to_string ((int) param.param) + "Hz";
}

class DecayAtRate : public ::testing::TestWithParam<double>
{
protected:
    static constexpr int blockSize = 512;

    void SetUp() override { engine.prepare (GetParam(), true, {}, StereoMode::both, false); }

    void playNoise (int blocks)
    {
        for (int b = 0; b < blocks; ++b)
        {
            bus.fillWithNoise (random);
            engine.process (bus.left.data(), bus.right.data(), blockSize);
        }
    }

    // Silence until a whole block comes out as exact zeros, at most ten seconds of it.
    int blocksUntilSilent()
    {
        const int limit = (int) (GetParam() * 10.0 / blockSize);
        for (int b = 0; b < limit; ++b)
        {
            bus.silence();
            engine.process (bus.left.data(), bus.right.data(), blockSize);
            if (bus.isSilent())
                return b;
        }
        return -1;
    }

    // Long enough for the slowest band's state to fall from full scale to below the
    // smallest normal double (about 3 s for the 40 Hz shelf), had nothing flushed it.
    void expectSilenceStaysCheap()
    {
        const int blocks = (int) (GetParam() * 4.0 / blockSize);
        for (int b = 0; b < blocks; ++b)
        {
            bus.silence();
            engine.process (bus.left.data(), bus.right.data(), blockSize);
            ASSERT_TRUE (bus.isSilent());
            ASSERT_TRUE (stateHasNoSubnormals (engine.mainCascade) && stateHasNoSubnormals (engine.sideCascade))
                << "after " << b << " blocks of silence";
        }
    }

    FlushDenormals flush;
    EqEngine engine;
    Bus bus {blockSize};
    std::mt19937 random {7};
};
} // namespace

// A boosted bus that falls silent must come out as exact zeros, and its filter state must
// not linger in subnormal values that cost CPU for ever. (With non-zero gains the state
// may settle into a tiny cycle near 1e-306, where flushing the a2 term bends the filter;
// those are normal numbers, cost nothing and are far below the smallest float.)
TEST_P (DecayAtRate, SilenceAfterLoudInputDecaysToExactZero)
{
    for (const auto mode : {StereoMode::both, StereoMode::mid, StereoMode::side})
    {
        engine.setGains ({3.0, -3.0, 3.0, -3.0, 3.0, -3.0}, mode);
        playNoise (8);
        EXPECT_GE (blocksUntilSilent(), 0) << "mode " << (int) mode;
        EXPECT_FALSE (engine.isIdle()) << "faders away from 0 dB keep the cascades running";
    }
    expectSilenceStaysCheap();
}

// Faders back at 0 dB after loud input: once the ramp has ended and the state has drained,
// the engine reports idle and passes blocks through without touching them.
TEST_P (DecayAtRate, FadersBackAtZeroGoesIdle)
{
    engine.setGains ({3.0, 3.0, 3.0, 3.0, 3.0, 3.0}, StereoMode::both);
    playNoise (4);
    engine.setGains ({}, StereoMode::both);
    playNoise (1 + (int) (GetParam() * BandCascade::rampSeconds) / blockSize);

    // Two control periods of silence drain the identity sections and let the
    // activity test see it.
    for (int b = 0; b < 2 && !engine.isIdle(); ++b)
    {
        bus.silence();
        engine.process (bus.left.data(), bus.right.data(), blockSize);
    }
    ASSERT_TRUE (engine.isIdle());

    bus.fillWithNoise (random);
    const auto before = bus.left;
    engine.process (bus.left.data(), bus.right.data(), blockSize);
    EXPECT_EQ (bus.left, before);
}

// Leaving bypass on after loud input: the crossfade settles, the cascades drain while the
// bus is silent, and the output is the dry input bit for bit.
TEST_P (DecayAtRate, BypassedSilenceGoesQuiet)
{
    engine.setGains ({-3.0, -3.0, -3.0, -3.0, -3.0, -3.0}, StereoMode::side);
    playNoise (4);
    engine.setBypassed (true);
    playNoise (1 + (int) (GetParam() * EqEngine::crossfadeSeconds) / blockSize);
    EXPECT_EQ (engine.bypassMix, 1.0);
    EXPECT_GE (blocksUntilSilent(), 0);
}

INSTANTIATE_TEST_SUITE_P (HostRates, DecayAtRate, ::testing::ValuesIn (hostRates), rateName);
