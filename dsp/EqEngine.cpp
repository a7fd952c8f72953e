#include "EqEngine.h"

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

    for (int i = 0; i < numSamples; ++i)
    {
        if (rampPhase == 0)
        {
            mainCascade.advanceRamp();
            sideCascade.advanceRamp();
        }

        if (bypassMix != bypassTarget)
            bypassMix = bypassTarget > bypassMix ? std::min (bypassMix + bypassStep, bypassTarget)
                                                 : std::max (bypassMix - bypassStep, bypassTarget);

        const double dryL = left[i];

        if (right != nullptr)
        {
            const double dryR = right[i];
            double mid = (dryL + dryR) * 0.5;
            double side = (dryL - dryR) * 0.5;

            if (mainCascade.active)
                mid = mainCascade.processSample (mid);

            if (sideCascade.active)
                side = sideCascade.processSample (side);

            const double wetL = mid + side;
            const double wetR = mid - side;

            if (bypassMix == 0.0)
            {
                left[i] = (float) wetL;
                right[i] = (float) wetR;
            }
            else if (bypassMix < 1.0)
            {
                left[i] = (float) (wetL + (dryL - wetL) * bypassMix);
                right[i] = (float) (wetR + (dryR - wetR) * bypassMix);
            }
        }
        else
        {
            const double wetL = mainCascade.active ? mainCascade.processSample (dryL) : dryL;

            if (bypassMix == 0.0)
                left[i] = (float) wetL;
            else if (bypassMix < 1.0)
                left[i] = (float) (wetL + (dryL - wetL) * bypassMix);
        }

        rampPhase = (rampPhase + 1) % BandCascade::controlPeriod;
    }
}

} // namespace vantorel
