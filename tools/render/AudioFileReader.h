#pragma once

#include "AudioFileFormat.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>

/** Reads a WAV, AIFF or FLAC file front to back as double-precision samples, full scale 1.0.
    Unlike JUCE's readers it refuses what it cannot read exactly (a damaged header, a short or
    corrupt file, an encoding it does not know) with a message that names the fault, and it
    keeps every bit of 32-bit integer samples. Throws RenderFailure. */
class AudioFileReader
{
public:
    virtual ~AudioFileReader() = default;

    /** Opens a file and checks its header; the format is told by its content, not its name. */
    static std::unique_ptr<AudioFileReader> open (const juce::File& file);

    const AudioFileFormat& getFormat() const noexcept { return format; }

    /** Reads the next numFrames frames into the first numFrames samples of destination,
        which has the file's channel count. */
    virtual void read (juce::AudioBuffer<double>& destination, int numFrames) = 0;

    /** After the last frame: checks what only the whole file can show (a FLAC signature). */
    virtual void finish() {}

protected:
    explicit AudioFileReader (const juce::File& source)
        : file (source)
    {
    }

    [[noreturn]] void failDamaged (const juce::String& why) const;
    [[noreturn]] void failEndsEarly() const;

    const juce::File file;
    AudioFileFormat format;
};
