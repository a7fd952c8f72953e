#pragma once

#include <juce_core/juce_core.h>

/** The kinds of file the renderer reads and writes. */
enum class AudioContainer
{
    wav,
    aiff,
    flac
};

/** What an audio file holds: its shape, and how each sample is stored. */
struct AudioFileFormat
{
    AudioContainer container = AudioContainer::wav;
    int numChannels = 0;
    double sampleRate = 0.0;
    juce::int64 numFrames = 0;
    int bitsPerSample = 0; // the stored width: 8, 16, 24 or 32 (a 12-bit WAV's 16-bit slots count 16)
    bool floatingPoint = false;

    static juce::String nameOf (AudioContainer container)
    {
        switch (container)
        {
            case AudioContainer::wav:
                return "WAV";
            case AudioContainer::aiff:
                return "AIFF";
            case AudioContainer::flac:
                return "FLAC";
        }
        return {};
    }
};
