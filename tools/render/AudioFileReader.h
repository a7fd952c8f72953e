#pragma once

#include "AudioFileFormat.h"
#include "AudioMetadata.h"
#include "WavChunkOrder.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <sndfile.h>

#include <memory>
#include <string>
#include <vector>

/** Reads an audio file front to back through libsndfile as double-precision samples, full
    scale 1.0 (every bit of a 32-bit integer sample kept). Standard input ("-") is first taken
    whole into an unnamed scratch file, so that it reads as any file does. A file that is
    not what it claims is refused with the reason (HeaderCheck adds what libsndfile lets
    pass). Throws RenderFailure. */
class AudioFileReader
{
public:
    /** Opens a file, or standard input for "-", and checks its header. */
    explicit AudioFileReader (const std::string& path);
    ~AudioFileReader();

    AudioFileReader (const AudioFileReader&) = delete;
    AudioFileReader& operator= (const AudioFileReader&) = delete;

    const AudioFileFormat& getFormat() const noexcept { return format; }
    const AudioMetadata& getMetadata() const noexcept { return metadata; }

    /** Reads up to numFrames frames into the start of destination (of the file's channel
        count); returns how many, 0 at the end. Throws when the file ends before its header
        says it should or cannot be decoded. */
    int read (juce::AudioBuffer<double>& destination, int numFrames);

    /** The same in single precision, which holds every bit of integers up to 24 bits and of
        32-bit floats. */
    int read (juce::AudioBuffer<float>& destination, int numFrames);

    /** numFrames when the header does not tell the length (a FLAC stream written to a pipe). */
    static constexpr int64_t unknownLength = -1;

    std::string describe() const;

    /** The file read (a scratch copy for standard input), for what libsndfile does not read. */
    int getDescriptor() const noexcept { return descriptor; }

private:
    void open();
    void close() noexcept;
    void openFile();
    void openStandardInput();
    void checkShape() const;
    [[noreturn]] void failOpening() const;
    template <typename Sample>
    int readInto (juce::AudioBuffer<Sample>& destination, int numFrames, std::vector<Sample>& interleaved);
    [[noreturn]] void failDecoding (int64_t framesDecoded) const;

    const std::string path;
    int descriptor = -1;
    std::unique_ptr<WavChunkOrder> reordered;
    SNDFILE* file = nullptr;
    AudioFileFormat format;
    AudioMetadata metadata;
    int64_t framesRead = 0;
    std::vector<double> interleavedDoubles;
    std::vector<float> interleavedFloats;
};
