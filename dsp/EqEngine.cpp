#include "EqEngine.h"

#include "CascadePair.h"

#include <algorithm>

namespace vantorel
{

void EqEngine::prepare (double newSampleRate, bool isStereoCapable, const BandGains& gains, StereoMode mode,
                        bool bypassed) noexcept
{
    stereoCapable = isStereoCapable;
    sampleRate = newSampleRate;
    mainCascade.sampleRate = newSampleRate;
    sideCascade.sampleRate = newSampleRate;

    rampPhase = 0;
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
// state of the crossfade. Every loop does the per-sample steps in the same order.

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

namespace
{
// What runs on the mid and the side for a stretch; only the pair keeps state in registers.
struct MainOnly
{
    BandCascade& cascade;
    inline void process (double& mid, double&) noexcept { mid = cascade.processSample (mid); }
};

struct SideOnly
{
    BandCascade& cascade;
    inline void process (double&, double& side) noexcept { side = cascade.processSample (side); }
};

struct Neither
{
    inline void process (double&, double&) noexcept {}
};
} // namespace

template <EqEngine::Fade fade, typename Filters>
void EqEngine::processStereoStretch (Filters& filters, float* left, float* right, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        const double dryL = left[i];
        const double dryR = right[i];
        double mid = (dryL + dryR) * 0.5;
        double side = (dryL - dryR) * 0.5;

        filters.process (mid, side);

        const double wetL = mid + side;
        const double wetR = mid - side;

        if constexpr (fade == Fade::wet)
        {
            left[i] = (float) wetL;
            right[i] = (float) wetR;
        }
        else if constexpr (fade == Fade::moving)
        {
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
}

template <bool mainOn, EqEngine::Fade fade>
void EqEngine::processMonoStretch (float* left, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        const double dryL = left[i];
        double wetL = dryL;

        if constexpr (mainOn)
            wetL = mainCascade.processSample (dryL);

        if constexpr (fade == Fade::wet)
        {
            left[i] = (float) wetL;
        }
        else if constexpr (fade == Fade::moving)
        {
            const double mix = advanceCrossfade();

            if (mix == 0.0)
                left[i] = (float) wetL;
            else if (mix < 1.0)
                left[i] = (float) (wetL + (dryL - wetL) * mix);
        }
    }
}

template <EqEngine::Fade fade>
void EqEngine::processStretch (float* left, float* right, int numSamples) noexcept
{
    const bool mainOn = mainCascade.active;
    const bool sideOn = sideCascade.active;

    if (right == nullptr)
    {
        if (mainOn)
            processMonoStretch<true, fade> (left, numSamples);
        else
            processMonoStretch<false, fade> (left, numSamples);
    }
    else if (mainOn && sideOn)
    {
        CascadePair pair (mainCascade, sideCascade);
        processStereoStretch<fade> (pair, left, right, numSamples);
    }
    else if (mainOn)
    {
        MainOnly filters {mainCascade};
        processStereoStretch<fade> (filters, left, right, numSamples);
    }
    else if (sideOn)
    {
        SideOnly filters {sideCascade};
        processStereoStretch<fade> (filters, left, right, numSamples);
    }
    else
    {
        Neither filters;
        processStereoStretch<fade> (filters, left, right, numSamples);
    }
}

void EqEngine::process (float* left, float* right, int numSamples) noexcept
{
    // An empty block leaves everything as it was, the control-period count included.
    if (numSamples <= 0)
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
            sideCascade.advanceRamp();
        }

        const int stretch = std::min (numSamples - done, BandCascade::controlPeriod - rampPhase);
        float* l = left + done;
        float* r = right != nullptr ? right + done : nullptr;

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
