// The renderer's file writer where a whole render would be too large to run in a test: past
// 4 GB a WAV turns into RF64. Only the header is written; the file is then stretched (sparse)
// to the length the header gives, and JUCE's reader, a separate implementation, reads it.

#include "AudioFileReader.h"
#include "AudioFileWriter.h"
#include "ScratchFolder.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{
TEST (RenderFileFormat, AWavPastFourGigabytesIsWrittenAsRf64)
{
    ScratchFolder scratch;
    const auto file = scratch / "big.wav";

    AudioFileFormat format;
    format.container = AudioContainer::wav;
    format.numChannels = 2;
    format.sampleRate = 48000.0;
    format.numFrames = (juce::int64) 600'000'000; // 4.8 GB of 32-bit stereo
    format.bitsPerSample = 32;
    format.floatingPoint = false;

    const auto size = AudioFileWriter::fileSize (format);
    EXPECT_GT (size, (juce::int64) 0xffffffffll);
    EXPECT_LE (size, AudioFileWriter::maximumFileSize (AudioContainer::wav));

    {
        juce::FileOutputStream stream (file);
        ASSERT_TRUE (stream.openedOk());
        ASSERT_NE (AudioFileWriter::create (format, stream, true), nullptr);
    }
    ASSERT_EQ (::truncate (file.getFullPathName().toRawUTF8(), (off_t) size), 0);

    juce::MemoryBlock head;
    file.createInputStream()->readIntoMemoryBlock (head, 4);
    EXPECT_EQ (head.toString(), "RF64");

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> juceReader (
        wav.createReaderFor (file.createInputStream().release(), true));
    ASSERT_NE (juceReader, nullptr);
    EXPECT_EQ (juceReader->lengthInSamples, format.numFrames);
    EXPECT_EQ (juceReader->numChannels, 2u);
    EXPECT_EQ (juceReader->bitsPerSample, 32u);
    EXPECT_FALSE (juceReader->usesFloatingPointData);

    const auto ownReader = AudioFileReader::open (file);
    EXPECT_EQ (ownReader->getFormat().numFrames, format.numFrames);

    // AIFF has no such form: the same render is too large for it.
    format.container = AudioContainer::aiff;
    EXPECT_GT (AudioFileWriter::fileSize (format), AudioFileWriter::maximumFileSize (AudioContainer::aiff));
}
} // namespace
