#pragma once

#include "BandTable.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstddef>

namespace vantorel::parameters
{

/** Host order: the bands of the band table (band n is driven by parameter n), then stereo, then
    bypass. */
enum Index : int
{
    stereo = numBands,
    bypass,
    count
};

// One text per parameter: each band's from the band table, then stereo's and bypass's.
constexpr std::array<const char*, count> bandsThen (const char* BandSpec::*field, const char* stereoText,
                                                    const char* bypassText)
{
    std::array<const char*, count> texts {};

    for (std::size_t band = 0; band < (std::size_t) numBands; ++band)
        texts[band] = bandTable[band].*field;

    texts[stereo] = stereoText;
    texts[bypass] = bypassText;
    return texts;
}

/** The stereo parameter's choices, by its index (StereoMode's order), as hosts show them. Saved
    projects store the index. */
inline constexpr std::array<const char*, 3> stereoChoices {"Both", "Mid", "Side"};

/** Saved projects and automation refer to these; never rename them. */
inline constexpr std::array<const char*, count> ids = bandsThen (&BandSpec::id, "stereo", "bypass");
inline constexpr std::array<const char*, count> names = bandsThen (&BandSpec::name, "Stereo", "Bypass");
inline constexpr int versionHint = 1;
inline constexpr float minDecibels = -3.0f;
inline constexpr float maxDecibels = 3.0f;

/** A band's value text: "+1.50 dB", "-2.25 dB", and "0.00 dB" for anything smaller than
    0.005 dB either way, so a tiny value shows no sign. The length limit is ignored. */
juce::String formatDecibels (float value, int maximumStringLength);

} // namespace vantorel::parameters
