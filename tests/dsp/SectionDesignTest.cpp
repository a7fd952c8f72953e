#include "SectionDesign.h"
#include "BandTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstring>
#include <random>

using namespace vantorel;

namespace
{
using Complex = std::complex<long double>;
constexpr long double pi = 3.14159265358979323846264338327950288L;

// The analog prototype as its transfer function, gain (n0 s^2 + n1 s + n2) / (d0 s^2 + d1 s + d2) with s
// normalised to the nominal frequency: the low shelf A (s^2 + (sqrt A / q) s + A) / (A s^2 + (sqrt A / q) s
// + 1), the bell (s^2 + (A / q) s + 1) / (s^2 + s / (A q) + 1) and the high shelf A (A s^2 + (sqrt A / q) s
// + 1) / (s^2 + (sqrt A / q) s + A), where A is 10^(gain / 40). The tests take every target from here and
// none from the code's own prototype.
struct Prototype
{
    double gain;
    std::array<double, 3> n, d;

    // |H(j w)|^2 at w = frequency / f0.
    double magnitudeSquared (double w) const
    {
        const Complex s (0.0L, (long double) w);
        const auto at = [&s] (const std::array<double, 3>& c)
        { return (long double) c[0] * s * s + (long double) c[1] * s + (long double) c[2]; };
        return (double) ((long double) gain * gain * std::norm (at (n)) / std::norm (at (d)));
    }
};

Prototype prototypeOf (BandType type, double q, double gainDb)
{
    const double A = std::pow (10.0, gainDb / 40.0);
    const double middle = std::sqrt (A) / q;

    if (type == BandType::lowShelf)
        return {A, {1.0, middle, A}, {A, middle, 1.0}};
    if (type == BandType::highShelf)
        return {A, {A, middle, 1.0}, {1.0, middle, A}};
    return {1.0, {1.0, A / q, 1.0}, {1.0, 1.0 / (A * q), 1.0}};
}

double prototypeDb (BandType type, double f0, double q, double gainDb, double frequency)
{
    return 10.0 * std::log10 (prototypeOf (type, q, gainDb).magnitudeSquared (frequency / f0));
}

// Where a section is matched, worked out by hand for each corner out of a rate's reach: at the nominal
// frequency below 0.45 fs; at 0.45 fs for a corner between that and Nyquist; at fs / 4, the middle of the
// band, for a corner at or above Nyquist.
struct MatchPoint
{
    double fs, f0, fm;
};
const MatchPoint outOfReach[] = {
    {8000.0, 4000.0, 2000.0},   {8000.0, 12000.0, 2000.0},   {11025.0, 12000.0, 2756.25}, {16000.0, 12000.0, 4000.0},
    {22050.0, 12000.0, 5512.5}, {22050.0, 15000.0, 5512.5},  {22050.0, 18000.0, 5512.5},  {22050.0, 20000.0, 5512.5},
    {24000.0, 12000.0, 6000.0}, {25000.0, 12000.0, 11250.0}, {44100.0, 20000.0, 19845.0},
};

double matchFrequency (double f0, double fs)
{
    for (const auto& point : outOfReach)
        if (point.fs == fs && point.f0 == f0)
            return point.fm;

    EXPECT_LT (f0, 0.45 * fs) << "no match point worked out for " << f0 << " Hz at " << fs;
    return f0;
}

// The denominator of a section at z = e^(j theta).
Complex denominatorAt (const SectionCoefficients& c, long double theta)
{
    const Complex z1 = std::polar (1.0L, -theta);
    return 1.0L + (long double) c.a1 * z1 + (long double) c.a2 * z1 * z1;
}

// The prototype's poles, from the roots of its denominator (s normalised to f0), mapped to z by
// the exponential rule: the section's denominator is (1 - z1/z)(1 - z2/z).
SectionCoefficients expectedPoles (BandType type, double f0, double q, double gainDb, double fs)
{
    using C = std::complex<double>;
    const auto prototype = prototypeOf (type, q, gainDb);
    const double a = prototype.d[0], b = prototype.d[1], c = prototype.d[2];
    const C root = std::sqrt (C (b * b - 4.0 * a * c));
    const double toZ = 2.0 * 3.14159265358979323846 * f0 / fs;
    const C z1 = std::exp ((-b + root) / (2.0 * a) * toZ);
    const C z2 = std::exp ((-b - root) / (2.0 * a) * toZ);

    SectionCoefficients poles;
    poles.a1 = -(z1 + z2).real();
    poles.a2 = (z1 * z2).real();
    return poles;
}

// The matched section solved for directly: on the expected poles, the numerator b0 + b1/z + b2/z^2 whose
// squared magnitude is the prototype's times the denominator's at 0 Hz, at Nyquist and at the match
// frequency, positive at both ends and with its zeros inside the unit circle. Its values at 0 Hz and at
// Nyquist, b0 + b1 + b2 and b0 - b1 + b2, are square roots; at the match angle t, with b2 = W - b0,
// |N|^2 = b0^2 + b1^2 + b2^2 + 2 b1 (b0 + b2) cos t + 2 b0 b2 cos 2t is a quadratic in b0, of which the
// larger root keeps |b2| <= b0.
SectionCoefficients solvedSection (BandType type, double f0, double q, double gainDb, double fs)
{
    const auto prototype = prototypeOf (type, q, gainDb);
    auto section = expectedPoles (type, f0, q, gainDb, fs);
    const auto target = [&] (double frequency)
    {
        const auto theta = 2.0L * pi * (long double) frequency / (long double) fs;
        return (long double) prototype.magnitudeSquared (frequency / f0) * std::norm (denominatorAt (section, theta));
    };

    const auto atZero = std::sqrt (target (0.0));
    const auto atNyquist = std::sqrt (target (0.5 * fs));
    const auto b1 = (atZero - atNyquist) / 2.0L;
    const auto w = (atZero + atNyquist) / 2.0L; // b0 + b2

    const double fm = matchFrequency (f0, fs);
    const auto t = 2.0L * pi * (long double) fm / (long double) fs;
    const auto k = 2.0L * (1.0L - std::cos (2.0L * t));
    const auto constant = w * w + b1 * b1 + 2.0L * b1 * w * std::cos (t) - target (fm);
    const auto b0 = w / 2.0L + std::sqrt (std::max (k * k * w * w / 4.0L - k * constant, 0.0L)) / k;

    section.b0 = (double) b0;
    section.b1 = (double) b1;
    section.b2 = (double) (w - b0);
    return section;
}

void expectNineDigits (double expected, double actual)
{
    EXPECT_NEAR (actual, expected, std::abs (expected) * 5e-9) << "expected " << expected;
}
} // namespace

// Four sections to nine digits, as the direct solution above gives them: they were not taken from the
// design's own output, and the test keeps them tied to the solution.
TEST (SectionDesign, ReferenceSectionsAt48kHz)
{
    struct Reference
    {
        BandType type;
        double f0, gainDb;
        SectionCoefficients expected;
    };
    const Reference cases[] = {
        {BandType::bell, 1200.0, 3.0, {1.05099502, -1.75224658, 0.722889320, -1.74608079, 0.767718554}},
        {BandType::lowShelf, 40.0, 3.0, {1.00090434, -1.99041452, 0.989542606, -1.99041734, 0.990440296}},
        {BandType::highShelf, 12000.0, -3.0, {0.855884678, -0.288920045, 0.0156231973, -0.473451174, 0.0560390035}},
        {BandType::bell, 4000.0, -3.0, {0.874143458, -1.09087976, 0.370098548, -1.13469484, 0.288057081}},
    };

    for (const auto& c : cases)
        for (const auto& s : {designMatchedSection (c.type, c.f0, 0.5, c.gainDb, 48000.0),
                              solvedSection (c.type, c.f0, 0.5, c.gainDb, 48000.0)})
        {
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

    // ...and everywhere else, the magnitude of the transfer function, at any q.
    for (auto type : {BandType::lowShelf, BandType::bell, BandType::highShelf})
        for (double q : {0.3, 0.5, 0.9, 2.0})
            for (double gainDb : {3.0, -3.0, -0.75, 6.0})
                for (double f = 10.0; f < 1.0e5; f *= 1.5)
                    EXPECT_NEAR (toDb (prototypeMagnitudeSquared (type, 1000.0, q, gainDb, f)),
                                 prototypeDb (type, 1000.0, q, gainDb, f), 1e-9)
                        << shapeName (type) << " q " << q << " " << gainDb << " dB at " << f << " Hz";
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
                    const double expected = prototypeDb (shape.type, shape.f0, shape.q, gainDb, f);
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
                         prototypeDb (BandType::highShelf, 12000.0, 0.5, gainDb, f), 1e-7)
                << gainDb << " dB at " << f;

        // Not matched at the nominal frequency, which the digital band cannot reach.
        EXPECT_GT (std::abs (toDb (sectionMagnitudeSquared (s, 12000.0, fs)) -
                             prototypeDb (BandType::highShelf, 12000.0, 0.5, gainDb, 12000.0)),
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
                    const double want = prototypeDb (band.type, band.frequency, band.q, gainDb, f);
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
                         prototypeDb (band.type, band.frequency, band.q, g, f), 1e-6)
                << "at " << f << " Hz";

        ASSERT_GE (s.b0 + s.b1 + s.b2, 0.0);
        ASSERT_GE (s.b0 - s.b1 + s.b2, 0.0);
        ASSERT_LE (std::abs (s.b2), s.b0);
    }
}
