/*
 * Turns a decibel value into signed text with two decimals.
 */
#include "Parameters.h"

#include <cmath>

namespace vantorel::parameters
{

juce::String formatDecibels (float value, int /*maximumStringLength*/)
{
    // Without this, 0.004 would read "+0.00 dB".
    if (std::abs (value) < 0.005f)
        return "0.00 dB";

    return juce::String (value > 0.0f ? "+" : "") + juce::String (value, 2) + " dB";
}

} // namespace vantorel::parameters
