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
template <EqEngine::Fade fade>
inline void EqEngine::writeStereo (float* left, float* right, int i, double wetL, double wetR) noexcept
{
    if constexpr (fade == Fade::wet)
    {
        left[i] = (float) wetL;
        right[i] = (float) wetR;
    }
    else if constexpr (fade == Fade::moving)
    {
        const double dryL = left[i];
        const double dryR = right[i];
        const double mix = advanceCrossfade();

        if (mix == 0.0)
        {
            left[i] = (float) wetL;
            right[i] = (float) wetR;
        }
        else if (mix < 1.0)
        {
            left[i] = (float) (wetL + (dryL - wetL) * mix);
            right[i] = (float) (wetR + (dryR - wetR) * mix);
        }
    }
}

template <EqEngine::Fade fade>
inline void EqEngine::writeMono (float* left, int i, double wetL) noexcept
{
    if constexpr (fade == Fade::wet)
    {
        left[i] = (float) wetL;
    }
    else if constexpr (fade == Fade::moving)
    {
        const double dryL = left[i];
        const double mix = advanceCrossfade();

        if (mix == 0.0)
            left[i] = (float) wetL;
        else if (mix < 1.0)
            left[i] = (float) (wetL + (dryL - wetL) * mix);
    }
}

namespace
{
inline double midOf (const float* left, const float* right, int i) noexcept
{
    return ((double) left[i] + (double) right[i]) * 0.5;
}

inline double sideOf (const float* left, const float* right, int i) noexcept
{
    return ((double) left[i] - (double) right[i]) * 0.5;
}
} // namespace

template <EqEngine::Fade fade>
void EqEngine::processStretch (float* left, float* right, int numSamples) noexcept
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
            for (int i = 0; i < numSamples; ++i)
                writeMono<fade> (left, i, (double) left[i]);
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
        for (int i = 0; i < numSamples; ++i)
        {
            const double mid = midOf (left, right, i);
            const double side = sideOf (left, right, i);
            writeStereo<fade> (left, right, i, mid + side, mid - side);
        }
    }
}

namespace
{
bool allFinite (const float* x, int numSamples) noexcept
{
    // Bit test rather than std::isfinite, so that the loop vectorises.
    uint32_t seen = 0;

    for (int i = 0; i < numSamples; ++i)
    {
        uint32_t bits;
        std::memcpy (&bits, x + i, sizeof bits);
        seen |= (bits & 0x7f800000u) == 0x7f800000u ? 1u : 0u;
    }

    return seen == 0;
}
} // namespace

// Without a ramp, a control period's only work is the activity test, and that changes
// nothing while every cascade that runs holds a non-zero gain and its state stays finite.
// The state of a stable section fed finite samples stays finite, so then the rest of the
// block can run as one stretch, without stopping the sections every 32 samples.
bool EqEngine::controlPeriodsWouldChangeNothing (const float* left, const float* right, int numSamples) const noexcept
{
    return mainCascade.isSteady() && sideCascade.isSteady() && allFinite (left, numSamples) &&
           (right == nullptr || allFinite (right, numSamples));
}

void EqEngine::process (float* left, float* right, int numSamples) noexcept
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

        float* l = left + done;
        float* r = right != nullptr ? right + done : nullptr;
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

} // namespace vantorel
