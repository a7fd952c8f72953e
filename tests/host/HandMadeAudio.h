/*
 * Builds audio files byte by byte from samples and header fields. randomSamples makes
 * left-justified 32-bit values, pack turns them into interleaved bytes, wav or aiff wraps such
 * bytes in chunks, and save puts the result on disk. The headers come from the arguments and are
 * not checked against the data, so for a valid file the caller must keep depth, channels and frame
 * count in step with what pack was given. writeFlac takes the samples directly and leaves the
 * encoding to libFLAC.
 */
#pragma once

// Audio files made byte by byte: the depths JUCE's writers do not write (32-bit integer WAV and
// AIFF, 8-bit FLAC) and the damaged or unusual headers a hostile or careless writer leaves.

#include <juce_core/juce_core.h>

#include <FLAC/stream_encoder.h>

#include <cstdint>
#include <vector>

namespace handmade
{

/** Samples as JUCE hands integer files over: left-justified 32-bit, one vector per channel. */
using Samples = std::vector<std::vector<int>>;

/** Something like music at a given depth, with every one of its bits in use. */
inline Samples randomSamples (int channels, int frames, int bits, int64_t seed = 7)
{
    // One generator serves the channels in turn, so the same arguments give the same samples
    // again, while another frame count also changes the later channels' noise.
    juce::Random random (seed);
    Samples samples ((size_t) channels, std::vector<int> ((size_t) frames));
    // The tone below stays within 0.65 of full scale, so nothing needs clipping: at 16 bits the
    // scale is 32768 and values reach about 21300.
    const double scale = std::ldexp (1.0, bits - 1);

    for (int channel = 0; channel < channels; ++channel)
        for (int i = 0; i < frames; ++i)
        {
            // Each channel has its own frequency, so swapped channels do not compare equal.
            const double tone = 0.6 * std::sin (0.013 * i * (channel + 1)) + 0.1 * (random.nextDouble() - 0.5);
            const auto value = (int64_t) std::floor (tone * scale);
            // The shift is done unsigned because the value may be negative. At 8 bits, -3 becomes
            // 0xFD000000. The depth must be 1 to 32.
            samples[(size_t) channel][(size_t) i] = (int) ((uint32_t) value << (32 - bits));
        }

    return samples;
}

struct Bytes
{
    juce::MemoryOutputStream out;

    Bytes& id (const char* text)
    {
        // Exactly four characters go out, without the terminator.
        out.write (text, 4);
        return *this;
    }
    Bytes& le16 (int value)
    {
        out.writeShort ((short) value);
        return *this;
    }
    Bytes& le32 (int64_t value)
    {
        // The 64-bit parameter lets a header claim sizes beyond int, such as 0xFFFFFFFF; only the
        // low 32 bits are written.
        out.writeInt ((int) (uint32_t) value);
        return *this;
    }
    Bytes& be16 (int value)
    {
        out.writeShortBigEndian ((short) value);
        return *this;
    }
    Bytes& be32 (int64_t value)
    {
        out.writeIntBigEndian ((int) (uint32_t) value);
        return *this;
    }
    Bytes& append (const juce::MemoryBlock& block)
    {
        out.write (block.getData(), block.getSize());
        return *this;
    }
    juce::MemoryBlock get() const { return out.getMemoryBlock(); }
};

/** Each sample's top bytesPerSample bytes, interleaved. */
inline juce::MemoryBlock pack (const Samples& samples, int bytesPerSample, bool bigEndian, bool unsignedBytes = false)
{
    juce::MemoryOutputStream out;
    // The first channel sets the frame count, so there must be at least one channel and the others
    // must be as long.
    for (size_t i = 0; i < samples[0].size(); ++i)
        for (const auto& channel : samples)
        {
            // Flipping the top bit turns signed samples into offset ones, as 8-bit WAV stores
            // them: 0 becomes 0x80 and -128 becomes 0x00.
            auto word = (uint32_t) channel[i];
            if (unsignedBytes)
                word ^= 0x80000000u;
            for (int b = 0; b < bytesPerSample; ++b)
            {
                // For three bytes the shifts are 24, 16, 8 big-endian and 8, 16, 24 little-endian,
                // so 0x12345600 gives 12 34 56 or 56 34 12.
                const int shift = bigEndian ? 24 - 8 * b : 32 - 8 * bytesPerSample + 8 * b;
                out.writeByte ((char) (word >> shift));
            }
        }
    return out.getMemoryBlock();
}

// blockAlign is not derived from the other fields: change it along with channels or bits, unless a
// contradictory header is wanted.
struct WavFormat
{
    int tag = 1;
    int channels = 2;
    int rate = 48000;
    int blockAlign = 4;
    int bits = 16;
};

struct WavLayout
{
    bool dataBeforeFormat = false;
    bool withData = true;
    int64_t riffSize = -1; // -1: the true size
    int64_t dataSize = -1; // -1: the true size
};

inline juce::MemoryBlock wav (const WavFormat& format, const juce::MemoryBlock& data, WavLayout layout = {})
{
    Bytes fmt;
    fmt.id ("fmt ").le32 (16).le16 (format.tag).le16 (format.channels).le32 (format.rate);
    fmt.le32 ((int64_t) format.rate * format.blockAlign).le16 (format.blockAlign).le16 (format.bits);

    Bytes dataChunk;
    if (layout.withData)
    {
        // A claimed size changes only the header; the data follows whole. The pad byte for odd
        // data is not counted in it.
        dataChunk.id ("data").le32 (layout.dataSize >= 0 ? layout.dataSize : (int64_t) data.getSize()).append (data);
        if (data.getSize() % 2 != 0)
            dataChunk.out.writeByte (0);
    }

    Bytes body;
    body.id ("WAVE");
    if (layout.dataBeforeFormat)
        body.append (dataChunk.get()).append (fmt.get());
    else
        body.append (fmt.get()).append (dataChunk.get());

    Bytes file;
    const auto bodyBytes = body.get();
    // The true size leaves out the first 8 bytes: with 4 data bytes it is 4 + 24 + 12 = 40 in a
    // file of 48.
    file.id ("RIFF").le32 (layout.riffSize >= 0 ? layout.riffSize : (int64_t) bodyBytes.getSize()).append (bodyBytes);
    return file.get();
}

inline juce::MemoryBlock aiff (int channels, int bits, int64_t frames, uint32_t rate, const juce::MemoryBlock& data,
                               const char* compression = nullptr)
{
    Bytes comm;
    // The 18 bytes are 2 + 4 + 2 and a 10-byte rate. AIFC adds a four-character type and an empty,
    // padded name, which makes 24.
    comm.id ("COMM").be32 (compression != nullptr ? 24 : 18).be16 (channels).be32 (frames).be16 (bits);
    int exponent = 0;
    // Finds the rate's highest set bit, 15 for 48000. The rate must be below 2^31, or the shift
    // would reach the width of the type.
    while ((rate >> (exponent + 1)) != 0)
        ++exponent;
    // The 80-bit float keeps its leading one explicitly, so the top bit must land on bit 63: 48000
    // gives exponent field 16398 and mantissa 0xBB80000000000000.
    const uint64_t mantissa = (uint64_t) rate << (63 - exponent);
    comm.be16 (16383 + exponent).be32 ((int64_t) (mantissa >> 32)).be32 ((int64_t) (mantissa & 0xffffffffu));
    if (compression != nullptr)
        comm.id (compression).be16 (0);

    Bytes body;
    body.id (compression != nullptr ? "AIFC" : "AIFF").append (comm.get());
    // The extra 8 bytes are the offset and block size fields, both zero.
    body.id ("SSND").be32 (8 + (int64_t) data.getSize()).be32 (0).be32 (0).append (data);
    if (data.getSize() % 2 != 0)
        body.out.writeByte (0);

    Bytes file;
    const auto bodyBytes = body.get();
    file.id ("FORM").be32 ((int64_t) bodyBytes.getSize()).append (bodyBytes);
    return file.get();
}

/** A FLAC file of any depth libFLAC writes; samples left-justified as above. */
inline bool writeFlac (const juce::File& file, int bits, const Samples& samples, unsigned rate)
{
    auto* encoder = FLAC__stream_encoder_new();
    FLAC__stream_encoder_set_channels (encoder, (unsigned) samples.size());
    FLAC__stream_encoder_set_bits_per_sample (encoder, (unsigned) bits);
    FLAC__stream_encoder_set_sample_rate (encoder, rate);
    bool ok = FLAC__stream_encoder_init_file (encoder, file.getFullPathName().toRawUTF8(), nullptr, nullptr) ==
              FLAC__STREAM_ENCODER_INIT_STATUS_OK;

    std::vector<std::vector<FLAC__int32>> rightJustified;
    std::vector<const FLAC__int32*> pointers;
    for (const auto& channel : samples)
    {
        rightJustified.emplace_back();
        // libFLAC wants right-justified values: at 16 bits 0x12340000 becomes 0x1234.
        for (const int value : channel)
            rightJustified.back().push_back (value >> (32 - bits));
    }
    // Pointers are taken once the vectors are filled, since push_back can move their data.
    for (const auto& channel : rightJustified)
        pointers.push_back (channel.data());

    ok = ok && FLAC__stream_encoder_process (encoder, pointers.data(), (unsigned) samples[0].size());
    // finish is called first in the expression so that it runs even after a failed step.
    ok = FLAC__stream_encoder_finish (encoder) && ok;
    FLAC__stream_encoder_delete (encoder);
    return ok;
}

inline void save (const juce::File& file, const juce::MemoryBlock& bytes)
{
    file.replaceWithData (bytes.getData(), bytes.getSize());
}

} // namespace handmade
