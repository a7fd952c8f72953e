// A damaged, truncated or hostile audio file handed to vantorel-render's reader (libsndfile with
// the renderer's own header checks). Whatever the bytes:
// - nothing crashes, hangs or trips a sanitizer: the reader either refuses the file with a
//   RenderFailure or reads it whole;
// - a file it accepts is mono or stereo at a usable rate, and a WAV or AIFF holds no more frames
//   than its bytes can;
// - what it read, written back in the same container and sample format and read again, is the
//   same, bit for bit (lossy codecs aside).

#include "AudioFileReader.h"
#include "AudioFileWriter.h"
#include "OutputFormat.h"
#include "RenderFailure.h"
#include "TemporaryFile.h"

#include <sndfile.h>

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

std::string scratchPath (const char* name)
{
    const char* folder = std::getenv ("TMPDIR");
    return std::string (folder != nullptr ? folder : "/tmp") + "/vantorel-fuzz-" + std::to_string (::getpid()) + "-" +
           name;
}

/** Reads a whole file (keeping at most maxRoundTripFrames of it), or nothing when it is refused. */
bool readAll (const std::string& path, int64_t fileSize, AudioFileFormat& format, juce::AudioBuffer<double>& samples)
{
    try
    {
        AudioFileReader reader (path);
        format = reader.getFormat();

        if (format.numChannels < 1 || format.numChannels > 2 || format.sampleRate < 1)
            fail ("an accepted file has an unusable shape");
        // Uncompressed WAV and AIFF store every sample in full (mu-law, ADPCM and the like do not).
        const int encoding = format.sndfileFormat & SF_FORMAT_SUBMASK;
        const bool plain = encoding == SF_FORMAT_PCM_S8 || encoding == SF_FORMAT_PCM_U8 ||
                           encoding == SF_FORMAT_PCM_16 || encoding == SF_FORMAT_PCM_24 || encoding == SF_FORMAT_PCM_32;
        const int bits = integerBits (format.sampleFormat());
        const int container = format.container();
        if ((container == SF_FORMAT_WAV || container == SF_FORMAT_AIFF) && plain &&
            format.numFrames * format.numChannels * (bits / 8) > fileSize)
            fail ("an accepted file claims more frames than it holds");

        const int chunk = 4096;
        juce::AudioBuffer<double> block (format.numChannels, chunk);
        samples.setSize (format.numChannels, 0);
        int64_t position = 0;
        for (int got; (got = reader.read (block, chunk)) > 0; position += got)
            if (position + got <= maxRoundTripFrames)
            {
                samples.setSize (format.numChannels, (int) (position + got), true);
                for (int channel = 0; channel < format.numChannels; ++channel)
                    samples.copyFrom (channel, (int) position, block, channel, 0, got);
            }

        format.numFrames = position;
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
    static const auto input = scratchPath ("in"), copy = scratchPath ("copy");
    if (FILE* file = std::fopen (input.c_str(), "wb"))
    {
        std::fwrite (data, 1, size, file);
        std::fclose (file);
    }

    AudioFileFormat format;
    juce::AudioBuffer<double> samples;
    // The renderer refuses a file that holds no audio, and writes nothing of it back.
    if (!readAll (input, (int64_t) size, format, samples) || format.numFrames > maxRoundTripFrames ||
        format.numFrames == 0 || format.sampleFormat() == SampleFormat::lossy)
        return 0;

    // Written back as the renderer would write it at its defaults: the same container and depth.
    auto outputFormat = format;
    try
    {
        outputFormat.sndfileFormat = OutputFormat::choose (format, "", OutputFormat::WordLength::asInput);
    }
    catch (const std::exception&)
    {
        fail ("an accepted file has no output format");
    }

    const int descriptor = TemporaryFile::openScratch();
    try
    {
        AudioFileWriter writer (descriptor, outputFormat, {}, false, "copy");
        writer.write (samples, samples.getNumSamples());
        writer.finish();
    }
    catch (const RenderFailure&)
    {
        // libsndfile may refuse to write what it reads (a rate or channel layout a format cannot hold).
        ::close (descriptor);
        return 0;
    }

    // The copy through a path of its own, as the renderer reads any file.
    if (FILE* file = std::fopen (copy.c_str(), "wb"))
    {
        char buffer[65536];
        ::lseek (descriptor, 0, SEEK_SET);
        for (ssize_t got; (got = ::read (descriptor, buffer, sizeof (buffer))) > 0;)
            std::fwrite (buffer, 1, (size_t) got, file);
        std::fclose (file);
    }
    ::close (descriptor);

    AudioFileFormat again;
    juce::AudioBuffer<double> reread;
    if (!readAll (copy, INT64_MAX, again, reread))
        fail ("a written-back file is refused");
    if (again.numFrames != format.numFrames || again.numChannels != format.numChannels ||
        again.sampleFormat() != outputFormat.sampleFormat())
        fail ("a written-back file has another shape");

    for (int channel = 0; channel < format.numChannels; ++channel)
        for (int i = 0; i < samples.getNumSamples(); ++i)
        {
            const double a = samples.getSample (channel, i), b = reread.getSample (channel, i);
            if (std::memcmp (&a, &b, sizeof (a)) != 0 && !(std::isnan (a) && std::isnan (b)))
                fail ("a written-back sample differs");
        }

    return 0;
}
