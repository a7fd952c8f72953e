#include "SampleQuantiser.h"

#include <cmath>

SampleQuantiser::SampleQuantiser (int bitsToWrite, bool withDither, int numChannels)
    : bits (bitsToWrite)
    , dither (withDither)
    , scale (std::ldexp (1.0, bitsToWrite - 1))
    , lowest (-scale)
    , highest (scale - 1.0)
{
    for (int channel = 0; channel < numChannels; ++channel)
        noise.emplace_back ((unsigned) (channel + 1) * 2654435761u);
}

namespace
{
/** Half away from zero, as std::round, by a conversion rather than a call. */
int64_t roundToInteger (double value) noexcept
{
    return (int64_t) (value + (value < 0.0 ? -0.5 : 0.5));
}
} // namespace

template <typename Sample>
void SampleQuantiser::quantise (const Sample* in, int32_t* out, int count, int stride, int channel)
{
    auto& random = noise[(size_t) channel];
    constexpr double unit = 1.0 / (double) std::minstd_rand::max();
    const auto low = (int64_t) lowest, high = (int64_t) highest;
    const int shift = 32 - bits;
    int64_t clippedHere = 0;

    for (int i = 0; i < count; ++i)
    {
        // Held a step beyond full scale first, so that any value converts to an integer (a NaN too).
        const double scaled = (double) in[i] * scale;
        const double above = scaled > lowest - 1.0 ? scaled : lowest - 1.0;
        const double value = above < highest + 1.0 ? above : highest + 1.0;

        auto quantised = roundToInteger (value);
        if (dither)
        {
            // Two uniform values a step wide: their difference is triangular over +-1 step. A value
            // the word holds exactly is left as it is; the sequence runs on either way.
            const double offset = ((double) random() - (double) random()) * unit;
            if ((double) (int64_t) value != value)
                quantised = roundToInteger (value + offset);
        }

        const auto held = quantised < low ? low : (quantised > high ? high : quantised);
        clippedHere += held != quantised ? 1 : 0;
        out[(size_t) i * (size_t) stride] = (int32_t) (uint32_t) ((uint64_t) held << shift);
    }

    clipped += clippedHere;
}

template void SampleQuantiser::quantise (const float*, int32_t*, int, int, int);
template void SampleQuantiser::quantise (const double*, int32_t*, int, int, int);
