#pragma once

#include "Parameters.h"

#include "BandTable.h"
#include "StereoMode.h"

#include <array>
#include <atomic>

namespace vantorel
{

/** The parameter tree's atomic plain values, fetched once by identifier, and the rules for
    reading them on the audio thread: one relaxed load per value per call, no lookup. */
struct RawParameterValues
{
    std::array<std::atomic<float>*, parameters::count> values {};

    BandGains readGains() const noexcept;
    StereoMode readStereoMode() const noexcept;
    bool readBypass() const noexcept;

    /** Nearest index (halves to even), clamped to Both..Side; anything unreadable is Both. */
    static StereoMode stereoModeFromValue (float value) noexcept;
    static bool isOnFromValue (float value) noexcept { return value > 0.5f; }
};

} // namespace vantorel
