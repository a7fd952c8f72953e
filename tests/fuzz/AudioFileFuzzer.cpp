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
bool readAll (const juce::File& file, AudioFileSpec& spec, juce::AudioBuffer<double>& samples, bool keep)
{
    try
    {
        auto reader = AudioFileReader::open (file);
        spec = reader->getSpec();

        if (spec.numChannels < 1 || spec.numChannels > 2 || !(spec.sampleRate > 0.0) || spec.bitsPerSample < 1 ||
            spec.bitsPerSample > 32 || spec.numFrames < 0)
            fail ("an accepted file has an unusable shape");
        // FLAC compresses; WAV and AIFF store every frame in full.
        if (spec.container != AudioContainer::flac &&
            spec.numFrames * spec.numChannels * ((spec.bitsPerSample + 7) / 8) > file.getSize())
            fail ("an accepted file claims more frames than it holds");

        const int chunk = 4096;
        juce::AudioBuffer<double> block (spec.numChannels, chunk);
        if (keep)
            samples.setSize (spec.numChannels, (int) spec.numFrames);

        for (juce::int64 position = 0; position < spec.numFrames;)
        {
            const int count = (int) std::min<juce::int64> (chunk, spec.numFrames - position);
            reader->read (block, count);
            if (keep)
                for (int channel = 0; channel < spec.numChannels; ++channel)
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

    AudioFileSpec spec;
    juce::AudioBuffer<double> samples;
    bool small = false;
    {
        // A first look at the header decides whether the round trip is cheap enough.
        try
        {
            small = AudioFileReader::open (input)->getSpec().numFrames <= maxRoundTripFrames;
        }
        catch (const RenderFailure&)
        {
            return 0;
        }
    }

    if (!readAll (input, spec, samples, small) || !small)
        return 0;

    const auto outputSpec = AudioFileWriter::specFor (spec.container, spec);
    {
        juce::FileOutputStream stream (copy);
        stream.setPosition (0);
        stream.truncate();
        auto writer = AudioFileWriter::create (outputSpec, stream, true);
        if (writer == nullptr || !writer->write (samples, (int) spec.numFrames) || !writer->finish())
            fail ("an accepted file cannot be written back");
    }

    AudioFileSpec again;
    juce::AudioBuffer<double> reread;
    if (!readAll (copy, again, reread, true))
        fail ("a written-back file is refused");
    if (again.numFrames != spec.numFrames || again.numChannels != spec.numChannels ||
        again.bitsPerSample != outputSpec.bitsPerSample || again.floatingPoint != outputSpec.floatingPoint)
        fail ("a written-back file has another shape");

    for (int channel = 0; channel < spec.numChannels; ++channel)
        for (int i = 0; i < (int) spec.numFrames; ++i)
        {
            const double a = samples.getSample (channel, i), b = reread.getSample (channel, i);
            if (std::memcmp (&a, &b, sizeof (a)) != 0 && !(std::isnan (a) && std::isnan (b)))
                fail ("a written-back sample differs");
        }

    return 0;
}
