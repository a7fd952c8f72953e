#include "RawParameterValues.h"

#include <cmath>

namespace vantorel
{

BandGains RawParameterValues::readGains() const noexcept
{
    BandGains gains {};

    // A host that automates a band to NaN would otherwise leave the cascades at NaN until the
    // next prepare; such a band reads as flat.
    for (int band = 0; band < numBands; ++band)
    {
        const float decibels = values[(size_t) band]->load (std::memory_order_relaxed);
        gains[(size_t) band] = std::isnan (decibels) ? 0.0 : (double) decibels;
    }

    return gains;
}

StereoMode RawParameterValues::readStereoMode() const noexcept
{
    return stereoModeFromValue (values[parameters::stereo]->load (std::memory_order_relaxed));
}

bool RawParameterValues::readBypass() const noexcept
{
    return isOnFromValue (values[parameters::bypass]->load (std::memory_order_relaxed));
}

StereoMode RawParameterValues::stereoModeFromValue (float value) noexcept
{
    if (!(value > 0.0f)) // also NaN
        return StereoMode::both;

    if (value >= 2.0f)
        return StereoMode::side;

    // Halves to even under the default rounding mode; the choice itself only ever holds
    // whole indices, which no rounding mode changes.
    return static_cast<StereoMode> ((int) std::nearbyint (value));
}

} // namespace vantorel
