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

void SampleQuantiser::quantise (const double* in, int32_t* out, int count, int stride, int channel)
{
    auto& random = noise[(size_t) channel];
    constexpr double unit = 1.0 / (double) std::minstd_rand::max();

    for (int i = 0; i < count; ++i)
    {
        const double value = in[i] * scale;
        double quantised = std::floor (value);

        if (quantised != value)
        {
            // Two uniform values a step wide: their difference is triangular over +-1 step.
            const double offset = dither ? ((double) random() - (double) random()) * unit : 0.0;
            quantised = std::floor (value + offset + 0.5);
        }
        else if (dither)
        {
            random.discard (2); // the sequence stays the same however the samples fall
        }

        if (!(quantised >= lowest) || quantised > highest) // a NaN goes to the bottom too
        {
            quantised = quantised > highest ? highest : lowest;
            ++clipped;
        }

        out[(size_t) i * (size_t) stride] = (int32_t) ((int64_t) quantised * (int64_t) (1ll << (32 - bits)));
    }
}
