#pragma once

#include "BandCascade.h"
#include "StereoMode.h"

#include <cstdint>

namespace vantorel
{

/** The signal path: a main cascade on the mid (or the mono channel), a side cascade
    on the side, and a linear bypass crossfade. Owned by value by the processor;
    runs on the audio thread only. */
struct EqEngine
{
    static constexpr double crossfadeSeconds = 0.02;

    /** Rates the section design is stable and finite at, with a wide margin. A host that
        prepares with anything else (0, negative, NaN, infinite) gets its audio back
        untouched until it prepares with a usable rate. */
    static constexpr double lowestUsableRate = 1.0;
    static constexpr double highestUsableRate = 1.0e7;

    static bool isUsableRate (double rate) noexcept { return rate >= lowestUsableRate && rate <= highestUsableRate; }

    double sampleRate = 48000.0;
    bool stereoCapable = true;
    BandCascade mainCascade;
    BandCascade sideCascade;
    double bypassMix = 0.0;    // 0 fully processed, 1 fully dry
    double bypassTarget = 0.0; // 1 while bypassed
    double bypassStep = 0.001; // per sample
    int32_t rampPhase = 0;     // 0..31 within the control period

    /** Re-initialises everything for a new rate: no ramp, no fade, clean state. */
    void prepare (double newSampleRate, bool isStereoCapable, const BandGains& gains, StereoMode mode,
                  bool bypassed) noexcept;

    /** Hands each cascade its targets; a ramp starts only if they changed. */
    void setGains (const BandGains& gains, StereoMode mode) noexcept;

    void setBypassed (bool shouldBeBypassed) noexcept { bypassTarget = shouldBeBypassed ? 1.0 : 0.0; }

    /** Processes in place; right is null for mono. Leaves the samples as they are while the
        rate is not usable. The arithmetic is double precision whatever the samples are, so
        single-precision buffers differ from double ones only by the final rounding. */
    template <typename Sample>
    void process (Sample* left, Sample* right, int numSamples) noexcept;

    bool isIdle() const noexcept { return !mainCascade.active && !sideCascade.active && bypassMix == bypassTarget; }

private:
    enum class Fade;

    Fade fadeForStretch() const noexcept;
    double advanceCrossfade() noexcept;

    template <typename Sample>
    bool controlPeriodsWouldChangeNothing (const Sample* left, const Sample* right, int numSamples) const noexcept;

    template <Fade fade, typename Sample>
    void processStretch (Sample* left, Sample* right, int numSamples) noexcept;

    template <Fade fade, typename Sample>
    void writeStereo (Sample* left, Sample* right, int i, double wetL, double wetR) noexcept;

    template <Fade fade, typename Sample>
    void writeMono (Sample* left, int i, double wetL) noexcept;

    template <Fade fade>
    void passThrough (int numSamples) noexcept;
};

} // namespace vantorel
