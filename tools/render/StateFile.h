#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <string>

/** A saved state block given with --state: a regular file of at most vantorel::maxStateBytes,
    read whole and restored as a host's project would restore it. A FIFO, a device or a file
    larger than any state could be is refused unread (neither can make the tool wait or fill
    memory). Throws RenderFailure. Returns a warning naming each value not taken as written
    (StateDifferences), empty when there is none. */
namespace StateFile
{
std::string restore (juce::AudioProcessorValueTreeState& parameters, const std::string& path);
}
