#include "SectionDesign.h"

#include <gtest/gtest.h>

#include <cmath>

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
