/*
 * Walks the chunks of uncompressed WAV and AIFF files, checks the header fields against each other
 * and against the file's length, then hands out the samples as doubles. openWav and openAiff each
 * gather what the chunks say in local variables and fill the shared format and encoding once the
 * walk is over. checkShape has to pass before the channel count is divided by, and startReadingAt
 * comes last because it leaves the stream on the first sample. From there read only moves forward,
 * counting framesLeft down.
 */
#include "PcmFileReader.h"

#include "RenderFailure.h"

#include <cmath>
#include <cstring>

namespace
{
/** The fixed-size fields of a header, read in either byte order. */
struct HeaderReader
{
    juce::InputStream& in;
    // False for WAV and true for AIFF; it governs the numbers only, as id() takes its bytes in
    // file order.
    bool bigEndian;

    uint32_t u32()
    {
        // Zeroed first, so that a read stopped by the end of the file gives zeros for the bytes it
        // did not get.
        uint8_t b[4] = {};
        in.read (b, 4);
        return bigEndian ? juce::ByteOrder::bigEndianInt (b) : juce::ByteOrder::littleEndianInt (b);
    }

    int u16()
    {
        uint8_t b[2] = {};
        in.read (b, 2);
        return bigEndian ? juce::ByteOrder::bigEndianShort (b) : juce::ByteOrder::littleEndianShort (b);
    }

    uint64_t u64()
    {
        uint8_t b[8] = {};
        in.read (b, 8);
        return bigEndian ? juce::ByteOrder::bigEndianInt64 (b) : juce::ByteOrder::littleEndianInt64 (b);
    }

    /** Four bytes as text; anything but printable ASCII shows as '?', so the text is always valid. */
    juce::String id()
    {
        char text[5] = {};
        in.read (text, 4);
        // Bytes from 0x80 up fail one of the two tests whether char is signed or not. The fifth
        // byte stays 0 and ends the text.
        for (int i = 0; i < 4; ++i)
            if (text[i] < 0x20 || text[i] > 0x7e)
                text[i] = '?';
        return juce::String (text, 4);
    }
};

/** The name a WAV format code goes by, for codes this tool does not read. */
juce::String wavEncodingName (int tag, int bits)
{
    switch (tag)
    {
        case 0x0003:
            // Reached for floats of another width than 32 bits, since openWav accepts those of 32.
            return juce::String (bits) + "-bit floating-point";
        case 0x0002:
            return "Microsoft ADPCM";
        case 0x0006:
            return "A-law";
        case 0x0007:
            return juce::CharPointer_UTF8 ("\xc2\xb5-law");
        case 0x0011:
            return "IMA ADPCM";
        case 0x0031:
            return "GSM 6.10";
        case 0x0050:
            return "MPEG";
        case 0x0055:
            return "MP3";
        default:
            // Padded to four digits: 0x92 shows as "format code 0092".
            return "format code " + juce::String::toHexString (tag).paddedLeft ('0', 4);
    }
}

// Serves only the refusal message. A compression type without a name here is shown as its own four
// characters, which id() has already made printable.
juce::String aiffEncodingName (const juce::String& compression)
{
    const auto lower = compression.toLowerCase();
    if (lower == "fl64")
        return "64-bit floating-point";
    if (lower == "ulaw")
        return juce::CharPointer_UTF8 ("\xc2\xb5-law");
    if (lower == "alaw")
        return "A-law";
    if (lower == "ima4")
        return "IMA ADPCM";
    return "\"" + compression + "\" compressed";
}

/** An AIFF sample rate: an 80-bit IEEE extended number. */
double readExtended (HeaderReader& header)
{
    // The mantissa is a 64-bit integer with its leading one written out, hence the 63 taken off
    // besides the bias of 16383. For 44100 the file holds 0x400e, then 0xac44 followed by zeros:
    // 16398 - 16383 - 63 = -48, and 0xac44 shifted up by 48 bits and scaled by 2^-48 is 44100
    // again.
    const int signAndExponent = header.u16();
    const uint64_t mantissa = header.u64();
    const int exponent = (signAndExponent & 0x7fff) - 16383 - 63;
    const double value = std::ldexp ((double) mantissa, exponent);
    return (signAndExponent & 0x8000) != 0 ? -value : value;
}

// A streaming writer that could not go back leaves 0 or all ones in a size field.
bool isUnknownSize (uint32_t size)
{
    return size == 0 || size == 0xffffffffu;
}

// Caps the 64-bit sizes of a ds64 chunk at 1 TiB, so that they stay positive as int64 and adding a
// file position to them cannot overflow.
constexpr juce::int64 maxChunkStep = 1ll << 40;
} // namespace

PcmFileReader::PcmFileReader (const juce::File& source)
    : AudioFileReader (source)
    , input (source.createInputStream())
{
    // The stream is null when the file could not be opened; stopping here lets the other methods
    // use input without a check.
    if (input == nullptr)
        failRender ("cannot read " + quoted (source) + ": permission denied or unreadable");
}

void PcmFileReader::checkShape() const
{
    if (format.numChannels == 0)
        failDamaged ("its header gives no channels");
    if (format.numChannels > 2)
        failRender ("cannot process " + quoted (file) + ": it has " + juce::String (format.numChannels) +
                    " channels (mono or stereo only)");
    // Accepts 1 Hz to 10 MHz. The negated comparison would turn away NaN as well, and a negative
    // or infinite rate, which readExtended can return, also ends here.
    if (!(format.sampleRate >= 1.0) || !std::isfinite (format.sampleRate) || format.sampleRate > 1.0e7)
        failDamaged ("its header gives a sample rate of " + juce::String (format.sampleRate));
}

void PcmFileReader::startReadingAt (juce::int64 dataStart, juce::int64 dataBytes)
{
    // The frames must fit both the file and the data chunk. In an AIFF the frame count comes from
    // COMM and may ask for more than SSND holds: 1000 frames of 16-bit stereo need 4000 bytes. In
    // a WAV the count is derived from dataBytes, so only the file's length can fall short.
    const auto frameBytes = (juce::int64) encoding.bytesPerSample * format.numChannels;

    if (dataStart + (juce::int64) format.numFrames * frameBytes > input->getTotalLength() ||
        (juce::int64) format.numFrames * frameBytes > dataBytes)
        failEndsEarly();

    if (!input->setPosition (dataStart))
        failEndsEarly();

    framesLeft = format.numFrames;
}

std::unique_ptr<AudioFileReader> PcmFileReader::openWav (const juce::File& source)
{
    std::unique_ptr<PcmFileReader> reader (new PcmFileReader (source));

    auto& in = *reader->input;
    const auto fileSize = in.getTotalLength();
    HeaderReader header {in, false};

    const auto riffId = header.id();
    if (riffId == "RIFX")
        failRender ("cannot read " + quoted (source) +
                    ": it is a big-endian (RIFX) WAV, which this tool does not read");

    const bool rf64 = riffId == "RF64";
    const uint32_t riffSize = header.u32();
    // The size field leaves out the 8 bytes of the id and itself, hence the 8 added. An RF64
    // normally has all ones here, so the file's size stands in until its ds64 chunk gives the real
    // end.
    juce::int64 riffEnd = isUnknownSize (riffSize) ? fileSize : 8 + (juce::int64) riffSize;

    bool haveFormat = false;
    int tag = 0, channels = 0, blockAlign = 0, bits = 0, validBits = 0;
    double rate = 0.0;
    // -1 means not seen yet; 0 could not say that for ds64DataBytes, as it is a valid size.
    juce::int64 dataStart = -1, dataBytes = 0, ds64DataBytes = -1;

    // Chunks may come in any order (a data chunk before fmt is legal); go as far as the file does.
    for (juce::int64 position = 12; position + 8 <= fileSize;)
    {
        // Positioned afresh for each chunk, so a body may be read in part or not at all without
        // upsetting the walk.
        in.setPosition (position);
        const auto chunk = header.id();
        const juce::int64 size = header.u32();
        const auto body = position + 8;

        // The first two 64-bit fields are the RIFF size and the data size. They must come before
        // the data chunk to be of use to it.
        if (chunk == "ds64" && rf64 && size >= 24)
        {
            riffEnd = 8 + (juce::int64) std::min<uint64_t> (header.u64(), (uint64_t) maxChunkStep);
            ds64DataBytes = (juce::int64) std::min<uint64_t> (header.u64(), (uint64_t) maxChunkStep);
        }
        else if (chunk == "fmt ")
        {
            if (size < 16)
                reader->failDamaged ("its fmt chunk is too short");

            haveFormat = true;
            tag = header.u16();
            channels = header.u16();
            rate = (double) header.u32();
            header.u32(); // bytes per second: nothing reads it
            blockAlign = header.u16();
            bits = header.u16();
            validBits = bits;

            if (tag == 0xfffe)
            {
                if (size < 40)
                    reader->failDamaged ("its extensible fmt chunk is too short");
                header.u16(); // extension size
                validBits = header.u16();
                header.u32();       // speaker positions
                tag = header.u16(); // the sub-format's leading word is the plain format code
            }
        }
        else if (chunk == "data")
        {
            dataStart = body;
            // All ones means the size is held elsewhere or was never filled in: an RF64 takes it
            // from ds64, a plain WAV takes everything up to the end of the file. Any other value
            // is used as it stands.
            dataBytes = rf64 && size == 0xffffffff && ds64DataBytes >= 0 ? ds64DataBytes
                        : (!rf64 && size == 0xffffffff)                  ? fileSize - body
                                                                         : size;
            if (dataStart + dataBytes > fileSize)
                break; // cut short: said below, once the header is known
        }

        if (haveFormat && dataStart >= 0)
            break;

        // A chunk of odd size is followed by a pad byte: after a body of 5 bytes the next header
        // starts 6 bytes on.
        position = body + (chunk == "data" ? dataBytes : size) + (size & 1);
    }

    if (!haveFormat)
        reader->failDamaged ("it has no fmt chunk");

    auto& format = reader->format;
    auto& encoding = reader->encoding;
    format.container = AudioContainer::wav;
    format.numChannels = channels;
    format.sampleRate = rate;

    const bool isFloat = tag == 0x0003;
    if ((tag != 0x0001 && !isFloat) || (isFloat && bits != 32))
        failRender ("cannot read " + quoted (source) + ": it is a " + wavEncodingName (tag, bits) +
                    " WAV, which this tool does not read (integer PCM or 32-bit floating point only)");

    // Turns away zero channels, which the division and the remainders below depend on.
    reader->checkShape();

    if (dataStart < 0)
        reader->failDamaged ("it has no data chunk");

    // Samples narrower than their slot (12 bits in 16) sit left-justified in it and are read whole.
    const int slot = blockAlign / channels;
    // The slot must be the fewest whole bytes that hold the bits: 24-bit stereo has a block align
    // of 6, so a slot of 3, and (24 + 7) / 8 is 3. A block align of 0 gives slot 0 and fails too,
    // so the frame count below cannot divide by zero.
    if (bits < 1 || bits > 32 || validBits < 1 || validBits > bits || blockAlign % channels != 0 ||
        slot != (bits + 7) / 8)
        reader->failDamaged ("its block align of " + juce::String (blockAlign) + " bytes does not fit " +
                             juce::String (channels) + " channel(s) of " + juce::String (validBits) + "-bit samples");

    if (dataStart + dataBytes > riffEnd)
        reader->failDamaged ("its RIFF size of " + juce::String (riffSize) + " bytes ends before its audio data does");

    encoding.bytesPerSample = slot;
    encoding.bitsPerSample = slot * 8;
    encoding.floatingPoint = isFloat;
    encoding.bigEndian = false;
    // WAV stores samples of one byte unsigned, with silence at 128; wider ones are signed.
    encoding.unsignedBytes = slot == 1;

    format.bitsPerSample = slot * 8;
    format.floatingPoint = isFloat;
    // Rounds down, so a partial frame at the end is left out: 4003 bytes at 4 a frame are 1000
    // frames.
    format.numFrames = dataBytes / blockAlign;
    reader->startReadingAt (dataStart, dataBytes);
    return reader;
}

std::unique_ptr<AudioFileReader> PcmFileReader::openAiff (const juce::File& source)
{
    std::unique_ptr<PcmFileReader> reader (new PcmFileReader (source));

    auto& in = *reader->input;
    const auto fileSize = in.getTotalLength();
    HeaderReader header {in, true};

    // Read only to step over the four bytes of the form's id.
    header.id();
    const uint32_t formSize = header.u32();
    const bool aifc = header.id() == "AIFC";
    const juce::int64 formEnd = isUnknownSize (formSize) ? fileSize : 8 + (juce::int64) formSize;

    bool haveCommon = false;
    int channels = 0, bits = 0;
    juce::int64 frames = 0;
    double rate = 0.0;
    // A plain AIFF has no compression field; with "NONE" it takes the same path as an uncompressed
    // AIFF-C.
    juce::String compression = "NONE";
    juce::int64 dataStart = -1, dataBytes = 0;

    for (juce::int64 position = 12; position + 8 <= fileSize;)
    {
        in.setPosition (position);
        const auto chunk = header.id();
        const juce::int64 size = header.u32();
        const auto body = position + 8;

        if (chunk == "COMM")
        {
            // 18 bytes are the channels (2), frames (4), bits (2) and rate (10); an AIFF-C adds
            // the four-byte compression type.
            if (size < (aifc ? 22 : 18))
                reader->failDamaged ("its COMM chunk is too short");

            haveCommon = true;
            channels = header.u16();
            frames = header.u32();
            bits = header.u16();
            rate = readExtended (header);
            if (aifc)
                compression = header.id();
        }
        else if (chunk == "SSND")
        {
            if (size < 8)
                reader->failDamaged ("its SSND chunk is too short");

            const juce::int64 offset = header.u32();
            header.u32(); // block size: nothing reads it
            // The samples follow the two 4-byte fields and then offset more bytes. A size of 4008
            // with offset 0 leaves 4000 bytes of data; an offset beyond the chunk leaves 0, so
            // that startReadingAt refuses any frames.
            dataStart = body + 8 + offset;
            dataBytes = std::max<juce::int64> (0, size - 8 - offset);
            if (body + size > fileSize)
                break;
        }

        if (haveCommon && dataStart >= 0)
            break;

        position = body + size + (size & 1);
    }

    if (!haveCommon)
        reader->failDamaged ("it has no COMM chunk");

    auto& format = reader->format;
    auto& encoding = reader->encoding;
    format.container = AudioContainer::aiff;
    format.numChannels = channels;
    format.sampleRate = rate;

    const auto lower = compression.toLowerCase();
    const bool isFloat = lower == "fl32";
    if (lower != "none" && lower != "twos" && lower != "sowt" && !isFloat)
        failRender ("cannot read " + quoted (source) + ": it is a " + aiffEncodingName (compression) +
                    " AIFF-C, which this tool does not read (integer PCM or 32-bit floating point only)");

    reader->checkShape();

    if (bits < 1 || bits > 32 || (isFloat && bits != 32))
        reader->failDamaged ("its header gives " + juce::String (bits) + "-bit samples");

    // With no frames SSND may be absent. dataStart is then still -1, which is why it is raised to
    // 0 before startReadingAt.
    if (frames > 0 && dataStart < 0)
        reader->failDamaged ("it has no SSND chunk");

    // 20-bit samples take 3 bytes and are read whole, as 24-bit ones.
    const int slot = (bits + 7) / 8;
    encoding.bytesPerSample = slot;
    encoding.bitsPerSample = slot * 8;
    encoding.floatingPoint = isFloat;
    // Of the accepted types only sowt puts the low byte first.
    encoding.bigEndian = lower != "sowt";
    encoding.unsignedBytes = false;

    format.bitsPerSample = slot * 8;
    format.floatingPoint = isFloat;
    format.numFrames = frames;

    if (dataStart >= 0 && dataStart + dataBytes > formEnd)
        reader->failDamaged ("its FORM size of " + juce::String (formSize) + " bytes ends before its audio data does");

    reader->startReadingAt (std::max<juce::int64> (dataStart, 0), dataBytes);
    return reader;
}

void PcmFileReader::read (juce::AudioBuffer<double>& destination, int numFrames)
{
    // Tested in debug builds only, so the caller has to keep to framesLeft and to the size of its
    // buffer.
    jassert (numFrames <= framesLeft && numFrames <= destination.getNumSamples());

    const int slot = encoding.bytesPerSample;
    const int frameBytes = slot * format.numChannels;
    const auto bytes = (size_t) numFrames * (size_t) frameBytes;

    // The buffer only grows, so blocks of a steady size allocate once.
    if (rawCapacity < bytes)
    {
        raw.realloc (bytes);
        rawCapacity = bytes;
    }

    // The stream counts in int, so a block's bytes must fit one. A short read means the file ends
    // before the frames its header promised.
    if (input->read (raw.get(), (int) bytes) != (int) bytes)
        failEndsEarly();

    for (int channel = 0; channel < format.numChannels; ++channel)
    {
        double* out = destination.getWritePointer (channel);
        // Samples are interleaved: in 24-bit stereo the right channel starts at byte 3 and moves
        // on by 6.
        const uint8_t* in = raw.get() + channel * slot;

        for (int i = 0; i < numFrames; ++i, in += frameBytes)
            out[i] = encoding.decode (in);
    }

    framesLeft -= numFrames;
}
