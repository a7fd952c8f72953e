#pragma once

#include "BandTable.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace vantorel
{

/** Six sections in band order on one signal path, with their gain ramp.
    A plain aggregate: no heap, no virtuals. */
struct BandCascade
{
    static constexpr int controlPeriod = 32;
    static constexpr double rampSeconds = 0.04;

    struct SectionState
    {
        double s1 = 0.0, s2 = 0.0;
    };

    double sampleRate = 48000.0;
    BandGains currentGains {};
    BandGains targetGains {};
    BandGains gainSteps {}; // dB per control period
    std::array<SectionCoefficients, numBands> sections {};
    std::array<SectionState, numBands> state {};
    int32_t rampRemaining = 0; // control periods left
    bool active = false;       // false: an exact identity, skipped

    void updateCoefficients() noexcept;

    /** Starts a fresh ramp of full length, unless the targets are unchanged. */
    void setTargetGains (const BandGains& gains) noexcept;

    /** One control-period step of the ramp, then the activity test. */
    void advanceRamp() noexcept;

    /** The same step, taking the sections from a cascade that has just been designed for
        the very same gains and rate instead of designing them again. */
    void advanceRampAlongside (const BandCascade& designed) noexcept;

    /** Ends any ramp at once, redesigns and clears the filter state. */
    void snapToTargets() noexcept;

    /** Transposed direct form II through the six sections, band 0 first. */
    inline double processSample (double x) noexcept
    {
        for (int n = 0; n < numBands; ++n)
        {
            const auto& c = sections[(std::size_t) n];
            auto& s = state[(std::size_t) n];
            const double y = c.b0 * x + s.s1;
            s.s1 = c.b1 * x - c.a1 * y + s.s2;
            s.s2 = c.b2 * x - c.a2 * y;
            x = y;
        }
        return x;
    }

    int rampLengthInPeriods() const noexcept;

    bool stepGains() noexcept;      // the ramp part of advanceRamp; true when the sections need redesigning
    void updateActivity() noexcept; // the activity test of advanceRamp
};

} // namespace vantorel
