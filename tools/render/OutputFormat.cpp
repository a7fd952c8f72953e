/*
 * Settles which libsndfile format an output gets and how large an AIFF may become. choose takes
 * the container from the output's name, or else from the input, then lets sampleFormatFor pick a
 * sample format that container can hold and subtypeFor turn it into libsndfile's bits. An unknown
 * extension fails the render, while a word length the container cannot take is a UsageError.
 * predictedSize and sizeLimit give figures for AIFF and 0 for other containers.
 */
#include "OutputFormat.h"

#include "RenderFailure.h"
#include "UsageError.h"

#include <sndfile.h>

#include <algorithm>
#include <cctype>

namespace
{
using OutputFormat::WordLength;

bool isLossyContainer (int container)
{
    // Masked, because an Ogg container value can carry its codec in the subtype bits.
    return (container & SF_FORMAT_TYPEMASK) == SF_FORMAT_OGG;
}

// Whether container can store format as it is. Lossy goes with Ogg alone, in both directions, and
// FLAC takes integers up to 24 bits.
bool holds (int container, SampleFormat format)
{
    if (isLossyContainer (container))
        return format == SampleFormat::lossy;
    if (format == SampleFormat::lossy)
        return false;
    if (container == SF_FORMAT_FLAC)
        return format == SampleFormat::int8 || format == SampleFormat::int16 || format == SampleFormat::int24;
    return true;
}

int subtypeFor (int container, SampleFormat format)
{
    switch (format)
    {
        case SampleFormat::int8:
            // The WAV family stores 8-bit samples unsigned, the others signed.
            return container == SF_FORMAT_WAV || container == SF_FORMAT_RF64 || container == SF_FORMAT_W64
                       ? SF_FORMAT_PCM_U8
                       : SF_FORMAT_PCM_S8;
        case SampleFormat::int16:
            return SF_FORMAT_PCM_16;
        case SampleFormat::int24:
            return SF_FORMAT_PCM_24;
        case SampleFormat::int32:
            return SF_FORMAT_PCM_32;
        case SampleFormat::float32:
            return SF_FORMAT_FLOAT;
        case SampleFormat::float64:
            return SF_FORMAT_DOUBLE;
        case SampleFormat::lossy:
            break;
    }
    return container & SF_FORMAT_SUBMASK; // Ogg's codec
}

SampleFormat requested (WordLength bits)
{
    switch (bits)
    {
        case WordLength::int16:
            return SampleFormat::int16;
        case WordLength::int24:
            return SampleFormat::int24;
        case WordLength::int32:
            return SampleFormat::int32;
        case WordLength::asInput:
        case WordLength::float32:
            break;
    }
    return SampleFormat::float32;
}

SampleFormat sampleFormatFor (int container, SampleFormat input, WordLength bits, const std::string& name)
{
    // An explicit word length is met exactly or refused, never replaced by a near one. With FLAC,
    // 16 and 24 pass, while 32 and float throw.
    if (bits != WordLength::asInput)
    {
        const auto wanted = requested (bits);
        if (isLossyContainer (container))
            throw UsageError ("--bits does not apply to " + name + " output, which has no word length");
        if (!holds (container, wanted))
            throw UsageError ("--bits: a " + name + " file holds 8, 16 or 24-bit integers only");
        return wanted;
    }

    // With no word length asked for, the input's format stays where it fits. A float input going
    // to FLAC becomes int24, as does a lossy input going to WAV.
    if (holds (container, input))
        return input;
    if (isLossyContainer (container))
        return SampleFormat::lossy;
    return SampleFormat::int24; // the deepest integers every player reads
}
bool namesAiffC (const std::string& outputName)
{
    // Shorter names cannot end in the five characters of ".aifc", and the subtraction below would
    // wrap.
    if (outputName.size() < 5)
        return false;
    auto extension = outputName.substr (outputName.size() - 5);
    std::transform (extension.begin(), extension.end(), extension.begin(),
                    [] (unsigned char c) { return (char) std::tolower (c); });
    return extension == ".aifc";
}

/** libsndfile writes integers into plain AIFF unless told the byte order, and then AIFF-C
    ('twos', 'in24', 'in32'); it has no 8-bit AIFF-C, so 8 bits go into 16, losing nothing. */
int asAiffC (int format)
{
    if ((format & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_S8)
        format = (format & ~SF_FORMAT_SUBMASK) | SF_FORMAT_PCM_16;
    // Tested after the 8-bit case has become 16. Float formats pass through unchanged.
    const bool integers = integerBits (AudioFileFormat {format}.sampleFormat()) > 0;
    return integers ? format | SF_ENDIAN_BIG : format;
}
} // namespace

namespace OutputFormat
{
int choose (const AudioFileFormat& input, const std::string& outputName, WordLength bits)
{
    const auto named = containerForName (outputName);
    if (!named.has_value())
    {
        const auto dot = outputName.find_last_of ('.');
        failRender ("cannot write " + quoted (outputName) + ": unknown audio file extension \"" +
                    outputName.substr (dot) + "\" (use " + knownExtensions() + ")");
    }

    // No extension: the input's own container, where it is one that is written.
    int container = *named;
    // A container of 0 stands for a name without extension. An input whose container is not one
    // that is written gives a WAV.
    if (container == 0)
        container = isWrittenContainer (input.container()) ? input.container() : SF_FORMAT_WAV;

    AudioFileFormat output;
    output.sndfileFormat = container;
    const auto name = output.containerName();
    const auto sampleFormat = sampleFormatFor (container, input.sampleFormat(), bits, name);
    // Only the type bits are kept from container, since subtypeFor supplies the rest; for Ogg it
    // hands back the codec bits container came with.
    const int format = (container & SF_FORMAT_TYPEMASK) | subtypeFor (container, sampleFormat);
    return container == SF_FORMAT_AIFF && namesAiffC (outputName) ? asAiffC (format) : format;
}

// The bytes an AIFF output will take, or 0 for another container or an unknown (negative) length.
// 1000 stereo frames of 24 bits give 54 + 1000 * 2 * 3 = 6054.
int64_t predictedSize (const AudioFileFormat& output)
{
    const int bits = integerBits (output.sampleFormat());
    const int bytes = bits > 0 ? bits / 8 : output.sampleFormat() == SampleFormat::float32 ? 4 : 8;
    if (output.container() != SF_FORMAT_AIFF || output.numFrames < 0)
        return 0;
    return 54 + output.numFrames * output.numChannels * bytes;
}

int64_t sizeLimit (int container)
{
    // AIFF keeps its size in 32 bits and does not count the 8 bytes of the outer chunk's own
    // header, so a file can reach 4294967303 bytes.
    return container == SF_FORMAT_AIFF ? 0xffffffffll + 8 : 0;
}
} // namespace OutputFormat
