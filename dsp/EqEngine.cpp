#include "EqEngine.h"

#include "SectionBank.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace vantorel
{

void EqEngine::prepare (double newSampleRate, bool isStereoCapable, const BandGains& gains, StereoMode mode,
                        bool bypassed) noexcept
{
    stereoCapable = isStereoCapable;
    sampleRate = newSampleRate;
    mainCascade.sampleRate = newSampleRate;
    sideCascade.sampleRate = newSampleRate;

    bypassStep = 1.0 / std::max (newSampleRate * crossfadeSeconds, 1.0);

    setGains (gains, mode);
    setBypassed (bypassed);

    mainCascade.snapToTargets();
    sideCascade.snapToTargets();

    bypassMix = bypassTarget;
    rampPhase = 0;

    mainCascade.advanceRamp();
    sideCascade.advanceRamp();
}

void EqEngine::setGains (const BandGains& gains, StereoMode mode) noexcept
{
    static constexpr BandGains flat {};

    if (!stereoCapable)
    {
        mainCascade.setTargetGains (gains);
        sideCascade.setTargetGains (flat);
        return;
    }

    mainCascade.setTargetGains (mode == StereoMode::side ? flat : gains);
    sideCascade.setTargetGains (mode == StereoMode::mid ? flat : gains);
}

//==============================================================================
// Within one control period nothing but the samples and the crossfade changes, so each
// such stretch runs through a loop made for the cascades that are active and for the
// state of the crossfade. Every loop does the per-sample steps with the same arithmetic.

enum class EqEngine::Fade
{
    wet,    // resting fully processed
    dry,    // resting fully bypassed: the cascades run, the buffer is not written
    moving, // anything else, sample by sample
};

EqEngine::Fade EqEngine::fadeForStretch() const noexcept
{
    if (bypassMix == bypassTarget)
    {
        if (bypassMix == 0.0)
            return Fade::wet;

        if (bypassMix >= 1.0)
            return Fade::dry;
    }

    return Fade::moving;
}

inline double EqEngine::advanceCrossfade() noexcept
{
    if (bypassMix != bypassTarget)
        bypassMix = bypassTarget > bypassMix ? std::min (bypassMix + bypassStep, bypassTarget)
                                             : std::max (bypassMix - bypassStep, bypassTarget);

    return bypassMix;
}

// The buffer still holds sample i's dry input when its wet value is written.
template <EqEngine::Fade fade, typename Sample>
inline void EqEngine::writeStereo (Sample* left, Sample* right, int i, double wetL, double wetR) noexcept
{
    if constexpr (fade == Fade::wet)
    {
        left[i] = (Sample) wetL;
        right[i] = (Sample) wetR;
    }
    else if constexpr (fade == Fade::moving)
    {
        const double dryL = left[i];
        const double dryR = right[i];
        const double mix = advanceCrossfade();

        if (mix == 0.0)
        {
            left[i] = (Sample) wetL;
            right[i] = (Sample) wetR;
        }
        else if (mix < 1.0)
        {
            left[i] = (Sample) (wetL + (dryL - wetL) * mix);
            right[i] = (Sample) (wetR + (dryR - wetR) * mix);
        }
    }
}

template <EqEngine::Fade fade, typename Sample>
inline void EqEngine::writeMono (Sample* left, int i, double wetL) noexcept
{
    if constexpr (fade == Fade::wet)
    {
        left[i] = (Sample) wetL;
    }
    else if constexpr (fade == Fade::moving)
    {
        const double dryL = left[i];
        const double mix = advanceCrossfade();

        if (mix == 0.0)
            left[i] = (Sample) wetL;
        else if (mix < 1.0)
            left[i] = (Sample) (wetL + (dryL - wetL) * mix);
    }
}

// With no cascade running the wet signal is the dry one, so whatever the crossfade the
// samples stay as they are, to the bit: also double-precision ones, which decoding mid and
// side would round, and infinities, which the mix would turn into NaN. Only the crossfade
// moves on.
template <EqEngine::Fade fade>
inline void EqEngine::passThrough (int numSamples) noexcept
{
    if constexpr (fade == Fade::moving)
        for (int i = 0; i < numSamples; ++i)
            advanceCrossfade();
}

namespace
{
template <typename Sample>
inline double midOf (const Sample* left, const Sample* right, int i) noexcept
{
    return ((double) left[i] + (double) right[i]) * 0.5;
}

template <typename Sample>
inline double sideOf (const Sample* left, const Sample* right, int i) noexcept
{
    return ((double) left[i] - (double) right[i]) * 0.5;
}
} // namespace

template <EqEngine::Fade fade, typename Sample>
void EqEngine::processStretch (Sample* left, Sample* right, int numSamples) noexcept
{
    const bool mainOn = mainCascade.active;
    const bool sideOn = sideCascade.active;

    if (right == nullptr)
    {
        if (mainOn)
        {
            SectionBank<SingleLane> bank (mainCascade);
            bank.run (
                numSamples, [&] (int i) { return (double) left[i]; },
                [&] (int i, double y) { writeMono<fade> (left, i, y); });
            bank.storeState (mainCascade);
        }
        else
        {
            passThrough<fade> (numSamples);
        }
    }
    else if (mainOn && sideOn)
    {
        SectionBank<PairLane> bank (mainCascade, sideCascade);
        bank.run (
            numSamples, [&] (int i) { return makePair (midOf (left, right, i), sideOf (left, right, i)); },
            [&] (int i, PairValue y)
            {
                const double mid = firstOf (y);
                const double side = secondOf (y);
                writeStereo<fade> (left, right, i, mid + side, mid - side);
            });
        bank.storeState (mainCascade, sideCascade);
    }
    else if (mainOn)
    {
        SectionBank<SingleLane> bank (mainCascade);
        bank.run (
            numSamples, [&] (int i) { return midOf (left, right, i); },
            [&] (int i, double mid)
            {
                const double side = sideOf (left, right, i);
                writeStereo<fade> (left, right, i, mid + side, mid - side);
            });
        bank.storeState (mainCascade);
    }
    else if (sideOn)
    {
        SectionBank<SingleLane> bank (sideCascade);
        bank.run (
            numSamples, [&] (int i) { return sideOf (left, right, i); },
            [&] (int i, double side)
            {
                const double mid = midOf (left, right, i);
                writeStereo<fade> (left, right, i, mid + side, mid - side);
            });
        bank.storeState (sideCascade);
    }
    else
    {
        passThrough<fade> (numSamples);
    }
}

namespace
{
// The exponent bits, all set in infinities and NaNs only.
template <typename Sample>
struct ExponentBits;

template <>
struct ExponentBits<float>
{
    using Bits = uint32_t;
    static constexpr Bits mask = 0x7f800000u;
};

template <>
struct ExponentBits<double>
{
    using Bits = uint64_t;
    static constexpr Bits mask = 0x7ff0000000000000u;
};

// A bit test rather than std::isfinite, so that the loop vectorises.
template <typename Sample>
bool allFinite (const Sample* x, int numSamples) noexcept
{
    using Bits = typename ExponentBits<Sample>::Bits;
    constexpr Bits exponent = ExponentBits<Sample>::mask;
    Bits seen = 0;

    for (int i = 0; i < numSamples; ++i)
    {
        Bits bits;
        std::memcpy (&bits, x + i, sizeof bits);
        seen |= (bits & exponent) == exponent ? 1u : 0u;
    }

    return seen == 0;
}
} // namespace

// Without a ramp, a control period's only work is the activity test, and that changes
// nothing while every cascade that runs holds a non-zero gain and its state stays finite.
// The state of a stable section fed finite samples stays finite, so then the rest of the
// block can run as one stretch, without stopping the sections every 32 samples.
template <typename Sample>
bool EqEngine::controlPeriodsWouldChangeNothing (const Sample* left, const Sample* right, int numSamples) const noexcept
{
    return mainCascade.isSteady() && sideCascade.isSteady() && allFinite (left, numSamples) &&
           (right == nullptr || allFinite (right, numSamples));
}

template <typename Sample>
void EqEngine::process (Sample* left, Sample* right, int numSamples) noexcept
{
    // An empty block leaves everything as it was, the control-period count included; so
    // does a block at a rate no section can be designed for.
    if (numSamples <= 0 || !isUsableRate (sampleRate))
        return;

    if (isIdle())
    {
        rampPhase = 0;
        return;
    }

    for (int done = 0; done < numSamples;)
    {
        if (rampPhase == 0)
        {
            mainCascade.advanceRamp();
            sideCascade.advanceRampAlongside (mainCascade);
        }

        Sample* l = left + done;
        Sample* r = right != nullptr ? right + done : nullptr;
        int stretch = std::min (numSamples - done, BandCascade::controlPeriod - rampPhase);

        if (stretch < numSamples - done && controlPeriodsWouldChangeNothing (l, r, numSamples - done))
            stretch = numSamples - done;

        switch (fadeForStretch())
        {
            case Fade::wet:
                processStretch<Fade::wet> (l, r, stretch);
                break;
            case Fade::dry:
                processStretch<Fade::dry> (l, r, stretch);
                break;
            case Fade::moving:
                processStretch<Fade::moving> (l, r, stretch);
                break;
        }

        done += stretch;
        rampPhase = (rampPhase + stretch) % BandCascade::controlPeriod;
    }
}

template void EqEngine::process (float*, float*, int) noexcept;
template void EqEngine::process (double*, double*, int) noexcept;

} // namespace vantorel
