#pragma once

#include "BandTable.h"
#include "SectionStep.h"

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

    using SectionState = vantorel::SectionState;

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

    /** The six sections in band order, band 0 first. The engine runs the same steps
        through a SectionBank. */
    inline double processSample (double x) noexcept
    {
        for (std::size_t n = 0; n < (std::size_t) numBands; ++n)
            x = stepSection (sections[n], state[n], x);

        return x;
    }

    /** True while control periods would change nothing here: no ramp, and a state that
        stays finite because it is fed finite samples and either runs at gains that hold
        it active or is idle. */
    bool isSteady() const noexcept;

private:
    // Far beyond the faders' 3 dB: a section at such a gain (or a NaN one) could overflow on
    // finite input, so it takes the control periods' finiteness test.
    static constexpr double steadyGainLimitDb = 24.0;

    int rampLengthInPeriods() const noexcept;
    bool stepGains() noexcept;      // the gain steps of advanceRamp; true when the sections need redesigning
    void updateActivity() noexcept; // the activity test of advanceRamp
    bool stateIsFinite() const noexcept;
};

} // namespace vantorel
