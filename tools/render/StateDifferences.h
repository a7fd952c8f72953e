#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <string>

/** What a restored state block said that the parameters did not take as written: a value
    limited to its range, a text that is not a plain finite number, a choice or switch that
    is none of its own, a parameter listed twice (the first is taken) or unknown, and whatever
    a later version added around them. Restoring stays the plug-in's own; this only compares
    the block with the parameters after it. Returns one line, empty when all was taken. */
namespace StateDifferences
{
std::string describe (const juce::XmlElement& block, juce::AudioProcessorValueTreeState& parameters);
}
