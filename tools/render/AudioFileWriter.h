#pragma once

#include "AudioFileFormat.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>

/** Writes a WAV, AIFF or FLAC file of a length known in advance, front to back: the header is
    final from the first byte, so a pipe or a device can take the file as it is written, and
    nothing needs to seek back (a FLAC file on a disk still gets its signature filled in).
    Unlike JUCE's writers it writes every depth the format holds: 8 to 32-bit integers and
    32-bit float in WAV and AIFF, 4 to 32-bit integers in FLAC. */
class AudioFileWriter
{
public:
    virtual ~AudioFileWriter() = default;

    /** What to write in a container for an input like this: the input's own depth and sample
        format where the container holds them, otherwise the nearest that keeps the most. */
    static AudioFileFormat formatFor (AudioContainer container, const AudioFileFormat& input);

    /** False for a rate the container cannot store: WAV and FLAC keep whole hertz (FLAC up to
        2^20 - 1), AIFF any rate. */
    static bool canHoldRate (AudioContainer container, double sampleRate);

    /** The size in bytes such a file takes, and the largest its container can hold. */
    static juce::int64 fileSize (const AudioFileFormat& format);
    static juce::int64 maximumFileSize (AudioContainer container);

    /** Writes the header at once; nullptr when the stream refuses it. */
    static std::unique_ptr<AudioFileWriter> create (const AudioFileFormat& format, juce::OutputStream& stream,
                                                    bool streamCanSeek);

    /** The next numFrames frames from the start of source; false when the stream fails. */
    virtual bool write (const juce::AudioBuffer<double>& source, int numFrames) = 0;

    /** After the last frame; false when the stream fails. */
    virtual bool finish() = 0;
};
