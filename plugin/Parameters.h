#pragma once

#include <juce_core/juce_core.h>

#include <array>

namespace vantorel::parameters
{

/** Host order: the six bands (band n is driven by parameter n), then stereo, then bypass. */
enum Index : int
{
    weight = 0,
    body,
    box,
    voice,
    bite,
    air,
    stereo,
    bypass,
    count
};

/** Saved projects and automation refer to these; never rename them. */
inline constexpr std::array<const char*, count> ids {"weight", "body", "box",    "voice",
                                                     "bite",   "air",  "stereo", "bypass"};
inline constexpr std::array<const char*, count> names {"Weight", "Body", "Box",    "Voice",
                                                       "Bite",   "Air",  "Stereo", "Bypass"};
inline constexpr int versionHint = 1;
inline constexpr float minDecibels = -3.0f;
inline constexpr float maxDecibels = 3.0f;

/** A band's value text: "+1.50 dB", "-2.25 dB", and "0.00 dB" for anything smaller than
    0.005 dB either way, so a tiny value shows no sign. The length limit is ignored. */
juce::String formatDecibels (float value, int maximumStringLength);

} // namespace vantorel::parameters
