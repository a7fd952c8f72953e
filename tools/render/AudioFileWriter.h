#pragma once

#include "AudioFileFormat.h"
#include "AudioMetadata.h"
#include "SampleQuantiser.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <sndfile.h>

#include <memory>
#include <string>
#include <vector>

/** Writes an audio file through libsndfile into a seekable descriptor that stays its caller's.
    Integer words are made here (SampleQuantiser), so rounding, dither and clipping are the
    renderer's own and counted; floating point and lossy codecs take the samples as they are.
    A .wav grows into RF64 only if it passes 4 GB. Throws RenderFailure naming the output. */
class AudioFileWriter
{
public:
    AudioFileWriter (int descriptor, const AudioFileFormat& format, const AudioMetadata& metadata, bool dither,
                     std::string description);
    ~AudioFileWriter();

    AudioFileWriter (const AudioFileWriter&) = delete;
    AudioFileWriter& operator= (const AudioFileWriter&) = delete;

    /** The next numFrames frames from the start of source. */
    void write (const juce::AudioBuffer<double>& source, int numFrames);
    void write (const juce::AudioBuffer<float>& source, int numFrames);

    /** After the last frame: completes the header. */
    void finish();

    /** Samples clipped to full scale on the way into integers. */
    int64_t getClippedCount() const noexcept { return quantiser != nullptr ? quantiser->getClippedCount() : 0; }

    /** What of the input's metadata the output's container cannot hold, named for a warning. */
    const std::vector<std::string>& getLeftOutMetadata() const noexcept { return leftOut; }

    /** Whether dither is added at this format and request: integers of 16 bits or fewer. */
    static bool dithers (const AudioFileFormat& format, bool ditherWanted);

private:
    template <typename Sample>
    void writeSamples (const juce::AudioBuffer<Sample>& source, int numFrames);
    [[noreturn]] void failWriting() const;
    void failUnencodable() const;

    const AudioFileFormat format;
    const std::string description;
    SNDFILE* file = nullptr;
    std::unique_ptr<SampleQuantiser> quantiser; // integer formats only
    std::vector<int32_t> words;
    std::vector<double> samples;
    std::vector<std::string> leftOut;
};
