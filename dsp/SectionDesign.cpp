#include "SectionDesign.h"

#include <algorithm>
#include <cmath>

namespace vantorel
{

namespace
{
// A is 10^(gainDb / 40); the design needs the prototype three times and works A out once.
double prototypeForA (BandType type, double f0, double q, double A, double atFrequency) noexcept
{
    const double w = atFrequency / f0;
    const double w2 = w * w;

    switch (type)
    {
        case BandType::lowShelf:
        {
            const double c = A * w2 / (q * q);
            const double n = A - w2;
            const double d = 1.0 - A * w2;
            return A * A * (n * n + c) / (d * d + c);
        }
        case BandType::highShelf:
        {
            const double c = A * w2 / (q * q);
            const double n = 1.0 - A * w2;
            const double d = A - w2;
            return A * A * (n * n + c) / (d * d + c);
        }
        case BandType::bell:
        default:
        {
            const double u = 1.0 - w2;
            const double wn = w * A / q;
            const double wd = w / (A * q);
            return (u * u + wn * wn) / (u * u + wd * wd);
        }
    }
}
} // namespace

double prototypeMagnitudeSquared (BandType type, double f0, double q, double gainDb, double atFrequency) noexcept
{
    return prototypeForA (type, f0, q, std::pow (10.0, gainDb / 40.0), atFrequency);
}

SectionCoefficients designMatchedSection (BandType type, double f0, double q, double gainDb, double sampleRate) noexcept
{
    if (gainDb == 0.0)
        return {};

    constexpr double twoPi = 6.283185307179586;

    const double A = std::pow (10.0, gainDb / 40.0);
    double omega = twoPi * f0;
    double zeta = 1.0 / (2.0 * q);

    if (type == BandType::lowShelf)
        omega = omega / std::sqrt (A);
    else if (type == BandType::bell)
        zeta = 1.0 / (2.0 * A * q);
    else
        omega = omega * std::sqrt (A);

    const double T = 1.0 / sampleRate;
    const double r = std::exp (-zeta * omega * T);
    const double k = zeta < 1.0 ? std::cos (omega * T * std::sqrt (1.0 - zeta * zeta))
                                : std::cosh (omega * T * std::sqrt (zeta * zeta - 1.0));

    SectionCoefficients c;
    c.a1 = -2.0 * r * k;
    c.a2 = r * r;

    // With heavy damping at a very low rate, cosh overflows while r underflows and their
    // product is NaN. Fold the two exponentials together instead; where the plain product
    // is finite it is kept, so ordinary rates are unaffected to the bit.
    if (!std::isfinite (c.a1))
    {
        const double spread = std::sqrt (zeta * zeta - 1.0);
        const double omegaT = omega * T;
        c.a1 = -(std::exp (-omegaT * (zeta - spread)) + std::exp (-omegaT * (zeta + spread)));
    }

    // Matched near the corner, or at 0.45 fs for a corner close to Nyquist. A corner at or
    // above Nyquist is out of the section's reach: matched in the middle of the band, the
    // section follows the prototype on its side of 0 dB, where matched higher it bows the
    // other way below.
    const double fm = f0 >= 0.5 * sampleRate ? 0.25 * sampleRate : std::min (0.45 * sampleRate, f0);
    const double sinHalf = std::sin (fm * twoPi * T * 0.5);
    const double phi1 = sinHalf * sinHalf;
    const double phi0 = 1.0 - phi1;
    const double phi2 = 4.0 * phi0 * phi1;

    const double sumLow = 1.0 + c.a1 + c.a2;
    const double sumHigh = 1.0 - c.a1 + c.a2;
    const double A0 = sumLow * sumLow;
    const double A1 = sumHigh * sumHigh;
    const double A2 = -4.0 * c.a2;

    const double P0 = prototypeForA (type, f0, q, A, 0.0);
    const double P1 = prototypeForA (type, f0, q, A, 0.5 * sampleRate);
    const double Pm = prototypeForA (type, f0, q, A, fm);

    const double R0 = A0 * P0;
    const double R1 = A1 * P1;
    const double R2 = (Pm * (A0 * phi0 + A1 * phi1 + A2 * phi2) - R0 * phi0 - R1 * phi1) / phi2;

    const double sqrtR0 = std::sqrt (R0);
    const double sqrtR1 = std::sqrt (R1);
    const double W = (sqrtR0 + sqrtR1) / 2.0;

    c.b0 = (W + std::sqrt (std::max (W * W + R2, 0.0))) / 2.0;
    c.b1 = (sqrtR0 - sqrtR1) / 2.0;
    c.b2 = -R2 / (4.0 * c.b0);
    return c;
}

} // namespace vantorel
