#include "BandCascade.h"

#include <cmath>
#include <limits>

namespace vantorel
{

void BandCascade::updateCoefficients() noexcept
{
    sections = designBands (currentGains, sampleRate);
}

int BandCascade::rampLengthInPeriods() const noexcept
{
    const double periods = std::ceil (sampleRate * rampSeconds * (1.0 / controlPeriod));

    // Written so that a NaN or absurd rate still gives a usable length instead of an
    // undefined float-to-int conversion.
    if (!(periods >= 1.0))
        return 1;

    if (periods >= (double) std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();

    return (int) periods;
}

void BandCascade::setTargetGains (const BandGains& gains) noexcept
{
    if (gains == targetGains)
        return;

    targetGains = gains;
    const int n = rampLengthInPeriods();

    for (std::size_t b = 0; b < (std::size_t) numBands; ++b)
        gainSteps[b] = (targetGains[b] - currentGains[b]) / n;

    rampRemaining = n;
    active = true;
}

void BandCascade::advanceRamp() noexcept
{
    if (stepGains())
        updateCoefficients();

    updateActivity();
}

void BandCascade::advanceRampAlongside (const BandCascade& designed) noexcept
{
    if (stepGains())
    {
        // The design is a pure function of the gains and the rate, so equal inputs may
        // share one result.
        if (designed.currentGains == currentGains && designed.sampleRate == sampleRate)
            sections = designed.sections;
        else
            updateCoefficients();
    }

    updateActivity();
}

bool BandCascade::stepGains() noexcept
{
    if (rampRemaining <= 0)
        return false;

    for (std::size_t b = 0; b < (std::size_t) numBands; ++b)
        currentGains[b] += gainSteps[b];

    if (--rampRemaining == 0)
        currentGains = targetGains;

    return true;
}

bool BandCascade::stateIsFinite() const noexcept
{
    bool finite = true;

    for (const auto& s : state)
        finite = finite && std::isfinite (s.s1) && std::isfinite (s.s2);

    return finite;
}

void BandCascade::updateActivity() noexcept
{
    // A NaN or infinity from upstream would otherwise stay in the state for ever
    // and keep the whole bus silent; drop it so the path recovers by itself.
    if (!stateIsFinite())
        state = {};

    bool stateIsZero = true;

    for (const auto& s : state)
        stateIsZero = stateIsZero && s.s1 == 0.0 && s.s2 == 0.0;

    bool gainsAreZero = true;

    for (auto g : currentGains)
        gainsAreZero = gainsAreZero && g == 0.0;

    active = !gainsAreZero || rampRemaining > 0 || !stateIsZero;
}

bool BandCascade::isSteady() const noexcept
{
    if (rampRemaining > 0 || !stateIsFinite())
        return false;

    // An idle cascade stays idle; an active one stays active only while a gain holds it.
    if (!active)
        return true;

    bool held = false;

    for (auto g : currentGains)
    {
        if (!(std::abs (g) <= steadyGainLimitDb))
            return false;

        held = held || g != 0.0;
    }

    return held;
}

void BandCascade::snapToTargets() noexcept
{
    rampRemaining = 0;
    currentGains = targetGains;
    updateCoefficients();
    state = {};
}

} // namespace vantorel
