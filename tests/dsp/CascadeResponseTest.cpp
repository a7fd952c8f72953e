#include "CascadeResponse.h"
#include "BandCascade.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace vantorel;

namespace
{
constexpr double twoPi = 6.283185307179586;

double responseDb (const CascadeResponse& r, double frequency, double sampleRate)
{
    return 10.0 * std::log10 (r.magnitudeSquared (twoPi * frequency / sampleRate));
}

// The engine's cascade, designed for these gains and this rate.
BandCascade designedCascade (const BandGains& gains, double sampleRate)
{
    BandCascade cascade;
    cascade.sampleRate = sampleRate;
    cascade.currentGains = gains;
    cascade.updateCoefficients();
    return cascade;
}

// The gain a steady sine actually gets through the engine's cascade: RMS out over RMS in,
// measured over whole periods once the sections have settled.
double measuredDb (const BandGains& gains, double frequency, double sampleRate)
{
    auto cascade = designedCascade (gains, sampleRate);

    const int settle = (int) sampleRate;          // 1 s: the 40 Hz shelf's poles have long decayed
    const int measure = (int) (sampleRate * 0.5); // whole periods for every even frequency below
    double in = 0.0, out = 0.0;

    for (int i = 0; i < settle + measure; ++i)
    {
        const double x = std::sin (twoPi * frequency * (double) i / sampleRate);
        const double y = cascade.processSample (x);

        if (i >= settle)
        {
            in += x * x;
            out += y * y;
        }
    }

    return 10.0 * std::log10 (out / in);
}

const BandGains gainSets[] = {
    {3.0, 0.0, 0.0, 0.0, 0.0, 0.0},
    {0.0, -3.0, 2.0, 0.0, 1.5, 0.0},
    {-3.0, 3.0, -3.0, 3.0, -3.0, 3.0},
    {3.0, 3.0, 3.0, 3.0, 3.0, 3.0},
};
} // namespace

TEST (CascadeResponse, DesignsTheSectionsTheEngineRuns)
{
    for (const double rate : {44100.0, 48000.0, 96000.0})
        for (const auto& gains : gainSets)
        {
            const auto cascade = designedCascade (gains, rate);
            const auto response = CascadeResponse::design (gains, rate);

            for (std::size_t n = 0; n < (std::size_t) numBands; ++n)
            {
                const auto& a = response.sections[n];
                const auto& b = cascade.sections[n];
                EXPECT_TRUE (a.b0 == b.b0 && a.b1 == b.b1 && a.b2 == b.b2 && a.a1 == b.a1 && a.a2 == b.a2)
                    << "band " << n << " at " << rate;
            }
        }
}

TEST (CascadeResponse, MatchesWhatASineGetsThroughTheCascade)
{
    for (const auto& gains : gainSets)
        for (const double f : {50.0, 120.0, 400.0, 1000.0, 4000.0, 12000.0, 18000.0})
            EXPECT_NEAR (measuredDb (gains, f, 48000.0),
                         responseDb (CascadeResponse::design (gains, 48000.0), f, 48000.0), 0.005)
                << f << " Hz, weight " << gains[0];
}

TEST (CascadeResponse, FlatFadersAreExactlyUnity)
{
    const auto response = CascadeResponse::design ({}, 48000.0);

    for (int k = 0; k <= 100; ++k)
        EXPECT_EQ (1.0, response.magnitudeSquared (3.141592653589793 * k / 100.0)) << k;
}

TEST (CascadeResponse, ShelvesMeetTheirPrototypesAtTheEnds)
{
    // Each section is matched to its prototype at 0 Hz and at half the rate; the other bands are flat.
    const auto weight = CascadeResponse::design ({3.0, 0.0, 0.0, 0.0, 0.0, 0.0}, 48000.0);
    EXPECT_NEAR (3.0, 10.0 * std::log10 (weight.magnitudeSquared (0.0)), 1e-9);

    const auto air = CascadeResponse::design ({0.0, 0.0, 0.0, 0.0, 0.0, -3.0}, 48000.0);
    EXPECT_NEAR (prototypeMagnitudeSquared (BandType::highShelf, 12000.0, 0.5, -3.0, 24000.0),
                 air.magnitudeSquared (3.141592653589793), 1e-12);
}
