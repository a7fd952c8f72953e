#include "SectionDesign.h"
#include "BandTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <random>

using namespace vantorel;

namespace
{
struct Reference
{
    BandType type;
    double f0, gainDb;
    SectionCoefficients expected;
};

void expectNineDigits (double expected, double actual)
{
    EXPECT_NEAR (actual, expected, std::abs (expected) * 5e-9) << "expected " << expected;
}
} // namespace

TEST (SectionDesign, ReferenceSectionsAt48kHz)
{
    const Reference cases[] = {
        {BandType::bell, 1200.0, 3.0, {1.05099502, -1.75224658, 0.722889320, -1.74608079, 0.767718554}},
        {BandType::lowShelf, 40.0, 3.0, {1.00090434, -1.99041452, 0.989542606, -1.99041734, 0.990440296}},
        {BandType::highShelf, 12000.0, -3.0, {0.855884678, -0.288920045, 0.0156231973, -0.473451174, 0.0560390035}},
        {BandType::bell, 4000.0, -3.0, {0.874143458, -1.09087976, 0.370098548, -1.13469484, 0.288057081}},
    };

    for (const auto& c : cases)
    {
        const auto s = designMatchedSection (c.type, c.f0, 0.5, c.gainDb, 48000.0);
        expectNineDigits (c.expected.b0, s.b0);
        expectNineDigits (c.expected.b1, s.b1);
        expectNineDigits (c.expected.b2, s.b2);
        expectNineDigits (c.expected.a1, s.a1);
        expectNineDigits (c.expected.a2, s.a2);
    }
}

namespace
{
// |H|^2 of a section, evaluated directly on the unit circle in extended precision.
double sectionMagnitudeSquared (const SectionCoefficients& c, double frequency, double sampleRate)
{
    using C = std::complex<long double>;
    const long double theta =
        2.0L * 3.14159265358979323846264338327950288L * (long double) frequency / (long double) sampleRate;
    const C z1 = std::polar (1.0L, -theta);
    const C num = (long double) c.b0 + (long double) c.b1 * z1 + (long double) c.b2 * z1 * z1;
    const C den = 1.0L + (long double) c.a1 * z1 + (long double) c.a2 * z1 * z1;
    return (double) (std::norm (num) / std::norm (den));
}

double toDb (double magnitudeSquared)
{
    return 10.0 * std::log10 (magnitudeSquared);
}

bool isStable (const SectionCoefficients& c)
{
    return std::abs (c.a2) < 1.0 && std::abs (c.a1) < 1.0 + c.a2;
}

const char* shapeName (BandType t)
{
    return t == BandType::lowShelf ? "lowShelf" : t == BandType::bell ? "bell" : "highShelf";
}

struct Shape
{
    BandType type;
    double f0, q;
};

const SectionCoefficients identity {1.0, 0.0, 0.0, 0.0, 0.0};

// Near the corner, 0.45 fs for a corner close to Nyquist, fs / 4 for one at or above it.
double matchFrequency (double f0, double fs)
{
    return f0 >= 0.5 * fs ? 0.25 * fs : std::min (0.45 * fs, f0);
}

// The rates hosts run at, from telephone-band renders to 16x oversampling.
const double hostRates[] = {8000.0,  11025.0, 16000.0,  22050.0,  24000.0,  32000.0,  44100.0,  48000.0,
                            88200.0, 96000.0, 176400.0, 192000.0, 352800.0, 384000.0, 705600.0, 768000.0};
} // namespace

TEST (SectionDesign, ZeroGainIsTheExactIdentity)
{
    for (auto type : {BandType::lowShelf, BandType::bell, BandType::highShelf})
        for (double fs : {8000.0, 44100.0, 192000.0})
            for (double f0 : {20.0, 1000.0, 30000.0})
            {
                const auto s = designMatchedSection (type, f0, 0.7, 0.0, fs);
                EXPECT_EQ (s.b0, 1.0);
                EXPECT_EQ (s.b1, 0.0);
                EXPECT_EQ (s.b2, 0.0);
                EXPECT_EQ (s.a1, 0.0);
                EXPECT_EQ (s.a2, 0.0);
            }
}

TEST (SectionDesign, PrototypeAnchors)
{
    // The analog targets themselves: full gain, half gain in dB and unity where the text puts them.
    struct Anchor
    {
        BandType type;
        double atFrequency, expectedDb;
    };
    const Anchor anchors[] = {
        {BandType::lowShelf, 0.0, 3.0},  {BandType::lowShelf, 1000.0, 1.5},  {BandType::lowShelf, 1.0e9, 0.0},
        {BandType::bell, 0.0, 0.0},      {BandType::bell, 1000.0, 3.0},      {BandType::bell, 1.0e9, 0.0},
        {BandType::highShelf, 0.0, 0.0}, {BandType::highShelf, 1000.0, 1.5}, {BandType::highShelf, 1.0e9, 3.0},
    };

    for (const auto& a : anchors)
        for (double sign : {1.0, -1.0})
            EXPECT_NEAR (toDb (prototypeMagnitudeSquared (a.type, 1000.0, 0.5, 3.0 * sign, a.atFrequency)),
                         a.expectedDb * sign, 1e-6)
                << shapeName (a.type) << " at " << a.atFrequency << " Hz, gain " << 3.0 * sign;
}

TEST (SectionDesign, DigitalMagnitudeMatchesPrototypeAtThreeFrequencies)
{
    const Shape shapes[] = {
        {BandType::lowShelf, 40.0, 0.5},  {BandType::bell, 120.0, 0.5},        {BandType::bell, 400.0, 0.5},
        {BandType::bell, 1200.0, 0.5},    {BandType::bell, 4000.0, 0.5},       {BandType::highShelf, 12000.0, 0.5},
        {BandType::lowShelf, 300.0, 0.9}, {BandType::bell, 2500.0, 2.0},       {BandType::highShelf, 6000.0, 0.3},
        {BandType::bell, 15000.0, 0.5},   {BandType::highShelf, 20000.0, 0.5}, {BandType::lowShelf, 18000.0, 0.5},
    };

    for (const auto& shape : shapes)
        for (double fs : {22050.0, 44100.0, 48000.0, 96000.0})
            for (double gainDb : {3.0, -3.0, 1.5, -0.75, 0.05, -6.0})
            {
                const auto s = designMatchedSection (shape.type, shape.f0, shape.q, gainDb, fs);
                const double fm = matchFrequency (shape.f0, fs);
                SCOPED_TRACE (::testing::Message() << shapeName (shape.type) << " " << shape.f0 << " Hz q " << shape.q
                                                   << " " << gainDb << " dB at " << fs);

                for (double f : {0.0, 0.5 * fs, fm})
                {
                    const double expected = toDb (prototypeMagnitudeSquared (shape.type, shape.f0, shape.q, gainDb, f));
                    EXPECT_NEAR (toDb (sectionMagnitudeSquared (s, f, fs)), expected, 1e-7) << "at " << f << " Hz";
                }

                EXPECT_TRUE (isStable (s));
            }
}

TEST (SectionDesign, NamedGainsOfTheBands)
{
    struct Case
    {
        BandType type;
        double f0, gainDb, atFrequency, expectedDb;
    };
    const Case cases[] = {
        {BandType::lowShelf, 40.0, 3.0, 0.0, 3.0},         {BandType::lowShelf, 40.0, 3.0, 40.0, 1.5},
        {BandType::bell, 4000.0, 3.0, 4000.0, 3.0},        {BandType::bell, 1200.0, -3.0, 1200.0, -3.0},
        {BandType::highShelf, 12000.0, 3.0, 12000.0, 1.5}, {BandType::highShelf, 12000.0, -3.0, 12000.0, -1.5},
    };

    for (const auto& c : cases)
        EXPECT_NEAR (toDb (sectionMagnitudeSquared (designMatchedSection (c.type, c.f0, 0.5, c.gainDb, 48000.0),
                                                    c.atFrequency, 48000.0)),
                     c.expectedDb, 1e-7)
            << shapeName (c.type) << " " << c.f0 << " Hz " << c.gainDb << " dB at " << c.atFrequency;
}

TEST (SectionDesign, PoleBranches)
{
    // q 0.5 shelves are critically damped: cosh(0) is exactly 1, so a1 = -2r and a2 = r*r to the bit.
    for (auto type : {BandType::lowShelf, BandType::highShelf})
        for (double gainDb : {3.0, -3.0, 0.5})
        {
            const auto s =
                designMatchedSection (type, type == BandType::lowShelf ? 40.0 : 12000.0, 0.5, gainDb, 48000.0);
            const double r = s.a1 * -0.5;
            EXPECT_EQ (s.a2, r * r) << shapeName (type) << " " << gainDb;
        }

    // Bells: zeta = 1/A, so a cut has two distinct real poles (cosh) and a boost a complex pair (cos).
    for (double f0 : {120.0, 1200.0, 4000.0})
    {
        const auto cut = designMatchedSection (BandType::bell, f0, 0.5, -3.0, 48000.0);
        const auto boost = designMatchedSection (BandType::bell, f0, 0.5, 3.0, 48000.0);
        EXPECT_GT (cut.a1 * cut.a1 - 4.0 * cut.a2, 0.0) << f0;
        EXPECT_LT (boost.a1 * boost.a1 - 4.0 * boost.a2, 0.0) << f0;

        // The pole radius is exp(-zeta omega T) in both branches.
        const double omegaT = 6.283185307179586 * f0 / 48000.0;
        EXPECT_NEAR (cut.a2, std::exp (-2.0 * omegaT / std::pow (10.0, -3.0 / 40.0)), 1e-15);
        EXPECT_NEAR (boost.a2, std::exp (-2.0 * omegaT / std::pow (10.0, 3.0 / 40.0)), 1e-15);
    }
}

TEST (SectionDesign, CornerBetweenTheMatchLimitAndNyquistMatchesAtNineTenthsOfNyquist)
{
    const double fs = 25000.0; // Nyquist 12.5 kHz, just above the air shelf's corner

    for (double gainDb : {3.0, -3.0})
    {
        const auto s = designMatchedSection (BandType::highShelf, 12000.0, 0.5, gainDb, fs);
        EXPECT_TRUE (isStable (s));

        for (double f : {0.0, 11250.0, 12500.0})
            EXPECT_NEAR (toDb (sectionMagnitudeSquared (s, f, fs)),
                         toDb (prototypeMagnitudeSquared (BandType::highShelf, 12000.0, 0.5, gainDb, f)), 1e-7)
                << gainDb << " dB at " << f;

        // Not matched at the nominal frequency, which the digital band cannot reach.
        EXPECT_GT (std::abs (toDb (sectionMagnitudeSquared (s, 12000.0, fs)) -
                             toDb (prototypeMagnitudeSquared (BandType::highShelf, 12000.0, 0.5, gainDb, 12000.0))),
                   1e-5);
    }
}

// Matched at 0.45 fs, a band whose corner is at or above Nyquist bowed the wrong way below
// it: the air shelf at +3 dB cut 1.45 dB at 5 kHz at 22.05 kHz. Every band, at every host
// rate that puts its corner out of reach and at every fader position, must stay close to
// its prototype up to 0.45 fs and never cross 0 dB to the other side.
TEST (SectionDesign, CornerAtOrAboveNyquistFollowsThePrototype)
{
    int covered = 0;

    for (double fs : hostRates)
        for (const auto& band : bandTable)
        {
            if (band.frequency < 0.5 * fs)
                continue;

            for (int step = -300; step <= 300; step += 5)
            {
                const double gainDb = step / 100.0;
                const auto s = designMatchedSection (band.type, band.frequency, band.q, gainDb, fs);
                SCOPED_TRACE (::testing::Message() << shapeName (band.type) << " " << band.frequency << " Hz, "
                                                   << gainDb << " dB at " << fs);
                ASSERT_TRUE (isStable (s));

                for (int i = 0; i <= 200; ++i)
                {
                    const double f = 20.0 * std::pow (0.45 * fs / 20.0, i / 200.0);
                    const double got = toDb (sectionMagnitudeSquared (s, f, fs));
                    const double want = toDb (prototypeMagnitudeSquared (band.type, band.frequency, band.q, gainDb, f));
                    ASSERT_NEAR (got, want, 0.3) << "at " << f << " Hz";
                }

                for (int i = 0; i <= 200; ++i)
                {
                    const double f = 0.5 * fs * i / 200.0;
                    const double got = toDb (sectionMagnitudeSquared (s, f, fs));
                    ASSERT_GE (got * (gainDb < 0.0 ? -1.0 : 1.0), -1e-9) << "crosses 0 dB at " << f << " Hz";
                }
            }

            ++covered;
        }

    // The air shelf at 8 to 24 kHz and the 4 kHz bell at 8 kHz.
    EXPECT_EQ (covered, 6);
}

namespace
{
// The prototype's poles, from the roots of its denominator (s normalised to f0), mapped to z by
// the exponential rule: the section's denominator is (1 - z1/z)(1 - z2/z).
SectionCoefficients expectedPoles (BandType type, double f0, double q, double gainDb, double fs)
{
    using C = std::complex<double>;
    const double A = std::pow (10.0, gainDb / 40.0);
    const double sqrtA = std::sqrt (A);
    // a s^2 + b s + c
    const double a = type == BandType::lowShelf ? A : 1.0;
    const double b = type == BandType::bell ? 1.0 / (A * q) : sqrtA / q;
    const double c = type == BandType::highShelf ? A : 1.0;
    const C root = std::sqrt (C (b * b - 4.0 * a * c));
    const double toZ = 2.0 * 3.14159265358979323846 * f0 / fs;
    const C z1 = std::exp ((-b + root) / (2.0 * a) * toZ);
    const C z2 = std::exp ((-b - root) / (2.0 * a) * toZ);

    SectionCoefficients poles;
    poles.a1 = -(z1 + z2).real();
    poles.a2 = (z1 * z2).real();
    return poles;
}
} // namespace

// Every band of the table at every host rate and random fader positions, against what the design
// promises, worked out apart from it: the prototype's poles, the prototype's magnitude at 0 Hz, at
// Nyquist and at the match frequency, and the one numerator with that magnitude whose zeros lie
// inside the unit circle and that is positive at 0 Hz and at Nyquist. Those pin the section.
TEST (SectionDesign, EveryBandAtEveryRateIsThePrototypesMatchedSection)
{
    std::mt19937 rng (11);
    std::uniform_real_distribution<double> gain (-3.0, 3.0);
    constexpr auto numRates = std::size (hostRates);

    for (int i = 0; i < 6000; ++i)
    {
        const auto& band = bandTable[(std::size_t) i % bandTable.size()];
        const double fs = hostRates[(std::size_t) i / bandTable.size() % numRates];
        const double g = i % 50 == 0 ? 0.0 : gain (rng);
        const auto s = designMatchedSection (band.type, band.frequency, band.q, g, fs);
        SCOPED_TRACE (::testing::Message() << band.frequency << " Hz " << g << " dB at " << fs);

        if (g == 0.0)
        {
            ASSERT_EQ (std::memcmp (&s, &identity, sizeof s), 0);
            continue;
        }

        const auto poles = expectedPoles (band.type, band.frequency, band.q, g, fs);
        ASSERT_NEAR (s.a1, poles.a1, 1e-12);
        ASSERT_NEAR (s.a2, poles.a2, 1e-12);

        for (double f : {0.0, 0.5 * fs, matchFrequency (band.frequency, fs)})
            ASSERT_NEAR (toDb (sectionMagnitudeSquared (s, f, fs)),
                         toDb (prototypeMagnitudeSquared (band.type, band.frequency, band.q, g, f)), 1e-6)
                << "at " << f << " Hz";

        ASSERT_GE (s.b0 + s.b1 + s.b2, 0.0);
        ASSERT_GE (s.b0 - s.b1 + s.b2, 0.0);
        ASSERT_LE (std::abs (s.b2), s.b0);
    }
}
