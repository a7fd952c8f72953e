#include "AudioFileWriter.h"

#include "PcmEncoding.h"

#include <FLAC/stream_encoder.h>

#include <cmath>
#include <vector>

namespace
{
constexpr juce::int64 max32 = 0xffffffffll;

/** Header bytes in a growing buffer, in either byte order. */
struct HeaderBytes
{
    juce::MemoryOutputStream out;
    bool bigEndian;

    void id (const char* text) { out.write (text, 4); }
    void u16 (int value) { bigEndian ? out.writeShortBigEndian ((short) value) : out.writeShort ((short) value); }
    void u32 (juce::int64 value) { bigEndian ? out.writeIntBigEndian ((int) value) : out.writeInt ((int) value); }
    void u64 (juce::int64 value) { out.writeInt64 (value); }
};

// Both PCM formats: the sizes of what goes around the samples.
struct PcmLayout
{
    juce::int64 dataBytes = 0;
    bool rf64 = false;
    juce::int64 totalBytes = 0;
};

PcmLayout layoutOf (const AudioFileFormat& format)
{
    PcmLayout layout;
    layout.dataBytes = format.numFrames * format.numChannels * (format.bitsPerSample / 8);
    const auto pad = layout.dataBytes & 1;

    if (format.container == AudioContainer::wav)
    {
        const juce::int64 headerBytes = 12 + (format.floatingPoint ? 8 + 18 + 8 + 4 : 8 + 16) + 8;
        layout.rf64 = headerBytes + layout.dataBytes + pad - 8 > max32;
        layout.totalBytes = headerBytes + (layout.rf64 ? 8 + 28 : 0) + layout.dataBytes + pad;
    }
    else
    {
        const juce::int64 headerBytes = 12 + (format.floatingPoint ? 12 + 8 + 24 : 8 + 18) + 16;
        layout.totalBytes = headerBytes + layout.dataBytes + pad;
    }

    return layout;
}

/** The 80-bit extended number AIFF keeps its sample rate in. */
void writeExtended (HeaderBytes& header, double value)
{
    if (!(value >= 1.0))
    {
        header.u16 (0);
        header.u64 (0);
        return;
    }

    const int exponent = std::ilogb (value);
    const auto mantissa = (juce::uint64) std::ldexp (value, 63 - exponent);
    header.u16 (16383 + exponent);
    header.u32 ((juce::int64) (mantissa >> 32));
    header.u32 ((juce::int64) (mantissa & 0xffffffffu));
}

juce::MemoryBlock pcmHeader (const AudioFileFormat& format)
{
    const auto layout = layoutOf (format);
    const int slot = format.bitsPerSample / 8;
    const int blockAlign = slot * format.numChannels;

    if (format.container == AudioContainer::wav)
    {
        HeaderBytes header {{}, false};
        header.id (layout.rf64 ? "RF64" : "RIFF");
        header.u32 (layout.rf64 ? max32 : layout.totalBytes - 8);
        header.id ("WAVE");

        if (layout.rf64)
        {
            header.id ("ds64");
            header.u32 (28);
            header.u64 (layout.totalBytes - 8);
            header.u64 (layout.dataBytes);
            header.u64 (format.numFrames);
            header.u32 (0);
        }

        header.id ("fmt ");
        header.u32 (format.floatingPoint ? 18 : 16);
        header.u16 (format.floatingPoint ? 3 : 1);
        header.u16 (format.numChannels);
        header.u32 ((juce::int64) format.sampleRate);
        header.u32 ((juce::int64) format.sampleRate * blockAlign);
        header.u16 (blockAlign);
        header.u16 (format.bitsPerSample);

        if (format.floatingPoint)
        {
            header.u16 (0);
            header.id ("fact");
            header.u32 (4);
            header.u32 (std::min (format.numFrames, max32));
        }

        header.id ("data");
        header.u32 (layout.rf64 ? max32 : layout.dataBytes);
        return header.out.getMemoryBlock();
    }

    HeaderBytes header {{}, true};
    header.id ("FORM");
    header.u32 (layout.totalBytes - 8);
    header.id (format.floatingPoint ? "AIFC" : "AIFF");

    if (format.floatingPoint)
    {
        header.id ("FVER");
        header.u32 (4);
        header.u32 (0xa2805140); // the AIFF-C version stamp
    }

    header.id ("COMM");
    header.u32 (format.floatingPoint ? 24 : 18);
    header.u16 (format.numChannels);
    header.u32 (format.numFrames);
    header.u16 (format.bitsPerSample);
    writeExtended (header, format.sampleRate);

    if (format.floatingPoint)
    {
        header.id ("fl32");
        header.u16 (0); // an empty name, padded to even
    }

    header.id ("SSND");
    header.u32 (8 + layout.dataBytes);
    header.u32 (0);
    header.u32 (0);
    return header.out.getMemoryBlock();
}

class PcmFileWriter final : public AudioFileWriter
{
public:
    PcmFileWriter (const AudioFileFormat& formatToWrite, juce::OutputStream& destination)
        : format (formatToWrite)
        , stream (destination)
    {
        encoding.bytesPerSample = format.bitsPerSample / 8;
        encoding.bitsPerSample = format.bitsPerSample;
        encoding.floatingPoint = format.floatingPoint;
        encoding.bigEndian = format.container == AudioContainer::aiff;
        encoding.unsignedBytes = format.container == AudioContainer::wav && format.bitsPerSample == 8;
    }

    bool writeHeader()
    {
        const auto header = pcmHeader (format);
        return stream.write (header.getData(), header.getSize());
    }

    bool write (const juce::AudioBuffer<double>& source, int numFrames) override
    {
        if (numFrames <= 0)
            return true;

        const int slot = encoding.bytesPerSample;
        const int frameBytes = slot * format.numChannels;
        raw.resize ((size_t) numFrames * (size_t) frameBytes);

        for (int channel = 0; channel < format.numChannels; ++channel)
        {
            const double* in = source.getReadPointer (channel);
            uint8_t* out = raw.data() + channel * slot;

            for (int i = 0; i < numFrames; ++i, out += frameBytes)
                encoding.encode (in[i], out);
        }

        bytesWritten += (juce::int64) raw.size();
        return stream.write (raw.data(), raw.size());
    }

    bool finish() override
    {
        // Chunks are even-sized: a lone odd byte of samples is followed by a pad byte.
        if ((bytesWritten & 1) != 0 && !stream.writeByte (0))
            return false;

        stream.flush();
        return true;
    }

private:
    const AudioFileFormat format;
    juce::OutputStream& stream;
    PcmEncoding encoding;
    std::vector<uint8_t> raw;
    juce::int64 bytesWritten = 0;
};

class FlacFileWriter final : public AudioFileWriter
{
public:
    FlacFileWriter (const AudioFileFormat& formatToWrite, juce::OutputStream& destination, bool canSeek)
        : format (formatToWrite)
        , stream (destination)
        , seekable (canSeek)
        , encoder (FLAC__stream_encoder_new())
    {
    }

    ~FlacFileWriter() override
    {
        if (encoder != nullptr)
            FLAC__stream_encoder_delete (encoder);
    }

    bool start()
    {
        if (encoder == nullptr)
            return false;

        // Past 24 bits or 655 kHz a file leaves FLAC's streamable subset; libFLAC wants to be told.
        const bool subset = format.bitsPerSample <= 24 && format.sampleRate <= 655350.0;
        FLAC__stream_encoder_set_streamable_subset (encoder, subset);
        FLAC__stream_encoder_set_channels (encoder, (unsigned) format.numChannels);
        FLAC__stream_encoder_set_bits_per_sample (encoder, (unsigned) format.bitsPerSample);
        FLAC__stream_encoder_set_sample_rate (encoder, (unsigned) format.sampleRate);
        FLAC__stream_encoder_set_compression_level (encoder, 5);
        FLAC__stream_encoder_set_total_samples_estimate (encoder, (FLAC__uint64) format.numFrames);

        return FLAC__stream_encoder_init_stream (encoder, onWrite, seekable ? onSeek : nullptr,
                                                 seekable ? onTell : nullptr, nullptr,
                                                 this) == FLAC__STREAM_ENCODER_INIT_STATUS_OK;
    }

    bool write (const juce::AudioBuffer<double>& source, int numFrames) override
    {
        const double scale = std::ldexp (1.0, format.bitsPerSample - 1);
        const double lowest = -scale, highest = scale - 1.0;
        samples.resize ((size_t) format.numChannels);
        std::vector<const FLAC__int32*> channels;

        for (int channel = 0; channel < format.numChannels; ++channel)
        {
            auto& out = samples[(size_t) channel];
            out.resize ((size_t) numFrames);
            const double* in = source.getReadPointer (channel);

            for (int i = 0; i < numFrames; ++i)
                out[(size_t) i] = (FLAC__int32) juce::jlimit (lowest, highest, std::round (in[i] * scale));

            channels.push_back (out.data());
        }

        return FLAC__stream_encoder_process (encoder, channels.data(), (unsigned) numFrames) && !failed;
    }

    bool finish() override
    {
        const bool finished = FLAC__stream_encoder_finish (encoder);
        stream.flush();
        return finished && !failed;
    }

private:
    static FLAC__StreamEncoderWriteStatus onWrite (const FLAC__StreamEncoder*, const FLAC__byte buffer[], size_t bytes,
                                                   unsigned, unsigned, void* self)
    {
        auto& writer = *static_cast<FlacFileWriter*> (self);
        if (!writer.stream.write (buffer, bytes))
        {
            writer.failed = true;
            return FLAC__STREAM_ENCODER_WRITE_STATUS_FATAL_ERROR;
        }
        return FLAC__STREAM_ENCODER_WRITE_STATUS_OK;
    }

    static FLAC__StreamEncoderSeekStatus onSeek (const FLAC__StreamEncoder*, FLAC__uint64 offset, void* self)
    {
        auto& writer = *static_cast<FlacFileWriter*> (self);
        return writer.stream.setPosition ((juce::int64) offset) ? FLAC__STREAM_ENCODER_SEEK_STATUS_OK
                                                                : FLAC__STREAM_ENCODER_SEEK_STATUS_ERROR;
    }

    static FLAC__StreamEncoderTellStatus onTell (const FLAC__StreamEncoder*, FLAC__uint64* offset, void* self)
    {
        *offset = (FLAC__uint64) static_cast<FlacFileWriter*> (self)->stream.getPosition();
        return FLAC__STREAM_ENCODER_TELL_STATUS_OK;
    }

    const AudioFileFormat format;
    juce::OutputStream& stream;
    const bool seekable;
    FLAC__StreamEncoder* encoder;
    std::vector<std::vector<FLAC__int32>> samples;
    bool failed = false;
};
} // namespace

AudioFileFormat AudioFileWriter::formatFor (AudioContainer container, const AudioFileFormat& input)
{
    auto format = input;
    format.container = container;

    if (container == AudioContainer::flac)
    {
        // FLAC holds integers only: a float file becomes the deepest integer that players read.
        if (format.floatingPoint)
            format.bitsPerSample = 24;
        format.floatingPoint = false;
        format.bitsPerSample = juce::jlimit (4, 32, format.bitsPerSample);
    }
    else if (!format.floatingPoint)
    {
        // WAV and AIFF store whole bytes: a 12-bit FLAC takes 16-bit slots, and loses nothing.
        format.bitsPerSample = juce::jlimit (8, 32, (format.bitsPerSample + 7) / 8 * 8);
    }

    return format;
}

bool AudioFileWriter::canHoldRate (AudioContainer container, double sampleRate)
{
    if (container == AudioContainer::aiff)
        return sampleRate >= 1.0;

    const double limit = container == AudioContainer::flac ? 1048575.0 : 4294967295.0;
    return sampleRate >= 1.0 && sampleRate <= limit && sampleRate == std::floor (sampleRate);
}

juce::int64 AudioFileWriter::fileSize (const AudioFileFormat& format)
{
    return format.container == AudioContainer::flac ? 0 : layoutOf (format).totalBytes;
}

juce::int64 AudioFileWriter::maximumFileSize (AudioContainer container)
{
    // WAV grows to RF64 past 4 GB; AIFF has no such form.
    return container == AudioContainer::aiff ? max32 + 8 : std::numeric_limits<juce::int64>::max();
}

std::unique_ptr<AudioFileWriter> AudioFileWriter::create (const AudioFileFormat& format, juce::OutputStream& stream,
                                                          bool streamCanSeek)
{
    if (format.container == AudioContainer::flac)
    {
        auto writer = std::make_unique<FlacFileWriter> (format, stream, streamCanSeek);
        return writer->start() ? std::move (writer) : nullptr;
    }

    auto writer = std::make_unique<PcmFileWriter> (format, stream);
    return writer->writeHeader() ? std::move (writer) : nullptr;
}
