/*
 * Evaluates the designed sections' transfer functions directly from their coefficients, so no
 * audio runs and no filter state is involved.
 */
#include "CascadeResponse.h"

#include <cmath>

namespace vantorel
{

CascadeResponse CascadeResponse::design (const BandGains& gainsDb, double sampleRate) noexcept
{
    return {designBands (gainsDb, sampleRate)};
}

double CascadeResponse::sectionMagnitudeSquared (const SectionCoefficients& c, double omega) noexcept
{
    const double c1 = std::cos (omega), s1 = std::sin (omega);
    const double c2 = std::cos (2.0 * omega), s2 = std::sin (2.0 * omega);

    // Both imaginary parts carry the opposite sign to e^(-j omega); squaring removes it.
    const double numRe = c.b0 + c.b1 * c1 + c.b2 * c2;
    const double numIm = c.b1 * s1 + c.b2 * s2;
    const double denRe = 1.0 + c.a1 * c1 + c.a2 * c2;
    const double denIm = c.a1 * s1 + c.a2 * s2;

    // At omega 0 the sines vanish, leaving ((b0 + b1 + b2) / (1 + a1 + a2)) squared.
    return (numRe * numRe + numIm * numIm) / (denRe * denRe + denIm * denIm);
}

double CascadeResponse::magnitudeSquared (double omega) const noexcept
{
    double product = 1.0;

    // Still squared: a product of 4 means twice the amplitude, about 6 dB.
    for (const auto& c : sections)
        product *= sectionMagnitudeSquared (c, omega);

    return product;
}

} // namespace vantorel
