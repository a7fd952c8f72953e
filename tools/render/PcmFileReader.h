#pragma once

#include "AudioFileReader.h"
#include "PcmEncoding.h"

/** WAV (RIFF or RF64) and AIFF/AIFF-C files of plain integer or 32-bit float samples. The
    header is checked against itself and against the file's size before a sample is read. */
class PcmFileReader final : public AudioFileReader
{
public:
    static std::unique_ptr<AudioFileReader> openWav (const juce::File& file);
    static std::unique_ptr<AudioFileReader> openAiff (const juce::File& file);

    void read (juce::AudioBuffer<double>& destination, int numFrames) override;

private:
    /** Opens the file; throws RenderFailure when it cannot be read. */
    explicit PcmFileReader (const juce::File& source);

    void checkShape() const;
    void startReadingAt (juce::int64 dataStart, juce::int64 dataBytes);

    std::unique_ptr<juce::FileInputStream> input;
    PcmEncoding encoding;
    juce::int64 framesLeft = 0;
    juce::HeapBlock<uint8_t> raw;
    size_t rawCapacity = 0;
};
