#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

/** How one uncompressed sample is laid out in a WAV or AIFF file, and the conversions to and
    from double precision (full scale 1.0, integers scaled by 2^(bits-1) as JUCE reads them). */
struct PcmEncoding
{
    int bytesPerSample = 2; // the slot: 1 to 4
    int bitsPerSample = 16; // the written width, when writing (8 to 32, or 32 for float)
    bool floatingPoint = false;
    bool bigEndian = false;
    bool unsignedBytes = false; // 8-bit WAV

    double decode (const uint8_t* bytes) const noexcept
    {
        uint32_t word = 0;
        for (int i = 0; i < bytesPerSample; ++i)
            word = (word << 8) | bytes[bigEndian ? i : bytesPerSample - 1 - i];

        if (floatingPoint)
        {
            float value;
            static_assert (sizeof (value) == sizeof (word));
            std::memcpy (&value, &word, sizeof (value));
            return (double) value;
        }

        // Left-justify, so that any slot width reads at full scale 2^31; no bit is lost.
        word <<= 32 - 8 * bytesPerSample;
        if (unsignedBytes)
            word ^= 0x80000000u;
        return (double) (int32_t) word * (1.0 / 2147483648.0);
    }

    void encode (double sample, uint8_t* bytes) const noexcept
    {
        uint32_t word;

        if (floatingPoint)
        {
            const auto value = (float) sample;
            std::memcpy (&word, &value, sizeof (word));
        }
        else
        {
            // Rounded at the file's own depth, so an untouched sample comes back as it was.
            const double scale = (double) (1ll << (bitsPerSample - 1));
            double quantised = std::round (sample * scale);
            quantised = quantised < -scale ? -scale : (quantised > scale - 1.0 ? scale - 1.0 : quantised);
            word = (uint32_t) (int64_t) quantised << (8 * bytesPerSample - bitsPerSample);
            if (unsignedBytes)
                word ^= 0x80u;
            if (bytesPerSample < 4)
                word &= (1u << (8 * bytesPerSample)) - 1u;
        }

        for (int i = 0; i < bytesPerSample; ++i)
            bytes[bigEndian ? bytesPerSample - 1 - i : i] = (uint8_t) (word >> (8 * i));
    }
};
