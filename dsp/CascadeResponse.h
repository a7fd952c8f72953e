#pragma once

#include "BandTable.h"

#include <array>

namespace vantorel
{

/** The magnitude response of the six bands as the engine designs them, for drawing. */
struct CascadeResponse
{
    std::array<SectionCoefficients, numBands> sections {};

    /** Every band of the table at its gain, designed for sampleRate exactly as the engine's cascade does. */
    static CascadeResponse design (const BandGains& gainsDb, double sampleRate) noexcept;

    /** |H|^2 of one section at omega radians per sample. */
    static double sectionMagnitudeSquared (const SectionCoefficients& c, double omega) noexcept;

    /** |H|^2 of the whole cascade at omega radians per sample: the product over its sections. */
    double magnitudeSquared (double omega) const noexcept;
};

} // namespace vantorel
