// A damaged, truncated or hostile audio file handed to vantorel-render. Whatever the bytes:
// - nothing crashes, hangs or trips a sanitizer: the reader either refuses the file with a
//   RenderFailure or reads it whole;
// - a file it accepts is mono or stereo at a usable rate and depth, and holds no more frames
//   than its bytes can;
// - what it read, written back in the same format and read again, is the same, bit for bit.

#include "AudioFileReader.h"
#include "AudioFileWriter.h"
#include "RenderFailure.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

namespace
{
constexpr int maxRoundTripFrames = 1 << 15;

[[noreturn]] void fail (const char* what)
{
    std::fprintf (stderr, "%s\n", what);
    std::abort();
}

juce::File scratchFile (const char* name)
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory)
        .getChildFile ("vantorel-fuzz-" + juce::String (::getpid()) + "-" + name);
}

/** Reads a whole file, or nothing when it is refused. */
bool readAll (const juce::File& file, AudioFileFormat& format, juce::AudioBuffer<double>& samples, bool keep)
{
    try
    {
        auto reader = AudioFileReader::open (file);
        format = reader->getFormat();

        if (format.numChannels < 1 || format.numChannels > 2 || !(format.sampleRate > 0.0) ||
            format.bitsPerSample < 1 || format.bitsPerSample > 32 || format.numFrames < 0)
            fail ("an accepted file has an unusable shape");
        // FLAC compresses; WAV and AIFF store every frame in full.
        if (format.container != AudioContainer::flac &&
            format.numFrames * format.numChannels * ((format.bitsPerSample + 7) / 8) > file.getSize())
            fail ("an accepted file claims more frames than it holds");

        const int chunk = 4096;
        juce::AudioBuffer<double> block (format.numChannels, chunk);
        if (keep)
            samples.setSize (format.numChannels, (int) format.numFrames);

        for (juce::int64 position = 0; position < format.numFrames;)
        {
            const int count = (int) std::min<juce::int64> (chunk, format.numFrames - position);
            reader->read (block, count);
            if (keep)
                for (int channel = 0; channel < format.numChannels; ++channel)
                    samples.copyFrom (channel, (int) position, block, channel, 0, count);
            position += count;
        }

        reader->finish();
        return true;
    }
    catch (const RenderFailure&)
    {
        return false;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static const auto input = scratchFile ("in"), copy = scratchFile ("copy");
    input.replaceWithData (data, size);

    AudioFileFormat format;
    juce::AudioBuffer<double> samples;
    bool small = false;
    {
        // A first look at the header decides whether the round trip is cheap enough.
        try
        {
            small = AudioFileReader::open (input)->getFormat().numFrames <= maxRoundTripFrames;
        }
        catch (const RenderFailure&)
        {
            return 0;
        }
    }

    if (!readAll (input, format, samples, small) || !small)
        return 0;

    const auto outputFormat = AudioFileWriter::formatFor (format.container, format);
    {
        juce::FileOutputStream stream (copy);
        stream.setPosition (0);
        stream.truncate();
        auto writer = AudioFileWriter::create (outputFormat, stream, true);
        if (writer == nullptr || !writer->write (samples, (int) format.numFrames) || !writer->finish())
            fail ("an accepted file cannot be written back");
    }

    AudioFileFormat again;
    juce::AudioBuffer<double> reread;
    if (!readAll (copy, again, reread, true))
        fail ("a written-back file is refused");
    if (again.numFrames != format.numFrames || again.numChannels != format.numChannels ||
        again.bitsPerSample != outputFormat.bitsPerSample || again.floatingPoint != outputFormat.floatingPoint)
        fail ("a written-back file has another shape");

    for (int channel = 0; channel < format.numChannels; ++channel)
        for (int i = 0; i < (int) format.numFrames; ++i)
        {
            const double a = samples.getSample (channel, i), b = reread.getSample (channel, i);
            if (std::memcmp (&a, &b, sizeof (a)) != 0 && !(std::isnan (a) && std::isnan (b)))
                fail ("a written-back sample differs");
        }

    return 0;
}
