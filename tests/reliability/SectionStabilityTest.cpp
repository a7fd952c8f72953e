#include "BandCascade.h"
#include "BandTable.h"
#include "EqEngine.h"
#include "SectionDesign.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace vantorel;

namespace
{
// The rates hosts actually run at, from telephone-band renders to 16x oversampling.
const double hostRates[] = {8000.0,  11025.0, 16000.0, 22050.0,  24000.0,  32000.0,  44100.0,
                            48000.0, 88200.0, 96000.0, 176400.0, 192000.0, 384000.0, 768000.0};

// Every fader position a host can reach in 0.01 dB steps, computed from an integer so
// that both ends are exactly -3 and +3.
std::vector<double> faderPositions()
{
    std::vector<double> gains;
    for (int step = -300; step <= 300; ++step)
        gains.push_back (step / 100.0);
    return gains;
}

bool isFinite (const SectionCoefficients& c)
{
    return std::isfinite (c.b0) && std::isfinite (c.b1) && std::isfinite (c.b2) && std::isfinite (c.a1) &&
           std::isfinite (c.a2);
}

// Both poles strictly inside the unit circle (the stability triangle of a second-order
// denominator 1 + a1 z^-1 + a2 z^-2).
bool polesInsideUnitCircle (const SectionCoefficients& c)
{
    return std::abs (c.a2) < 1.0 && std::abs (c.a1) < 1.0 + c.a2;
}

std::string rateName (const ::testing::TestParamInfo<double>& param)
{
    return std::to_string ((int) param.param) + "Hz";
}

class EveryBandAtRate : public ::testing::TestWithParam<double>
{
};
} // namespace

TEST_P (EveryBandAtRate, SectionIsStableAndFiniteForEveryFaderPosition)
{
    const double rate = GetParam();

    for (const auto& band : bandTable)
        for (double gain : faderPositions())
        {
            const auto c = designMatchedSection (band.type, band.frequency, band.q, gain, rate);
            ASSERT_TRUE (isFinite (c)) << band.frequency << " Hz, " << gain << " dB at " << rate << " Hz";
            ASSERT_TRUE (polesInsideUnitCircle (c))
                << band.frequency << " Hz, " << gain << " dB at " << rate << " Hz: a1 " << c.a1 << ", a2 " << c.a2;
        }
}

// Full-scale input of any shape comes out at most at the sum of the absolute impulse
// response, so that sum bounds the output. The worst settings are all faders at one end,
// or alternating so that neighbouring bands do not cancel.
TEST_P (EveryBandAtRate, FullScaleInputStaysBelowPlus24dBFS)
{
    const double rate = GetParam();
    const BandGains settings[] = {
        {3, 3, 3, 3, 3, 3},    {-3, -3, -3, -3, -3, -3}, {3, -3, 3, -3, 3, -3},
        {-3, 3, -3, 3, -3, 3}, {3, 0, 0, 0, 0, 3},       {0, 0, 0, 0, 0, -3},
    };
    constexpr double limit = 15.85; // +24 dBFS

    for (const auto& gains : settings)
    {
        BandCascade cascade;
        cascade.sampleRate = rate;
        cascade.setTargetGains (gains);
        cascade.snapToTargets();

        // The slowest pole (the 40 Hz shelf) decays by about 1 - 2.5e-4 per sample at
        // 768 kHz; run until the tail no longer adds anything measurable.
        double sum = 0.0, tail = 1.0;
        int n = 0;
        for (double x = 1.0; n < 64 || tail > 1e-12; ++n, x = 0.0)
        {
            const double y = cascade.processSample (x);
            ASSERT_TRUE (std::isfinite (y));
            sum += std::abs (y);
            tail = tail * 0.999 + std::abs (y);
            ASSERT_LT (n, 20 * (int) rate) << "impulse response does not decay";
        }

        EXPECT_LT (sum, limit) << "at " << rate << " Hz, gains " << gains[0] << " " << gains[1] << " " << gains[2]
                               << " " << gains[3] << " " << gains[4] << " " << gains[5];
    }
}

INSTANTIATE_TEST_SUITE_P (HostRates, EveryBandAtRate, ::testing::ValuesIn (hostRates), rateName);

// The air shelf sits at 12 kHz, at or above Nyquist up to 24 kHz: its match point moves
// to fs / 4 and its poles must still come out real and stable.
TEST (SectionStability, AirShelfAboveNyquistIsStable)
{
    const auto& air = bandTable[5];
    ASSERT_EQ (air.type, BandType::highShelf);

    for (double rate : {8000.0, 11025.0, 16000.0, 22050.0, 24000.0})
        for (double gain : faderPositions())
        {
            const auto c = designMatchedSection (air.type, air.frequency, air.q, gain, rate);
            ASSERT_TRUE (isFinite (c)) << gain << " dB at " << rate << " Hz";
            ASSERT_TRUE (polesInsideUnitCircle (c)) << gain << " dB at " << rate << " Hz";
            // b0 comes from a square root clamped at zero; a collapsed numerator would
            // silence the bus.
            ASSERT_GT (c.b0, 0.0) << gain << " dB at " << rate << " Hz";
        }
}

// Any rate the engine accepts from a host, however odd, gives sections it can run.
TEST (SectionStability, EveryUsableRateGivesStableSections)
{
    for (int i = 0; i <= 280; ++i)
    {
        const double rate =
            EqEngine::lowestUsableRate * std::pow (EqEngine::highestUsableRate / EqEngine::lowestUsableRate, i / 280.0);

        for (const auto& band : bandTable)
            for (int step = -300; step <= 300; step += 25)
            {
                const auto c = designMatchedSection (band.type, band.frequency, band.q, step / 100.0, rate);
                ASSERT_TRUE (isFinite (c) && polesInsideUnitCircle (c))
                    << band.frequency << " Hz, " << step / 100.0 << " dB at " << rate << " Hz";
            }
    }
}
