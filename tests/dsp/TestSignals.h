#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace vantorel::testing
{

inline std::vector<float> noise (int numSamples, uint32_t seed, float amplitude = 0.5f)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> dist (-amplitude, amplitude);
    std::vector<float> out ((std::size_t) numSamples);

    for (auto& x : out)
        x = dist (rng);

    return out;
}

inline std::vector<float> sine (int numSamples, double frequency, double sampleRate, double amplitude = 0.25)
{
    std::vector<float> out ((std::size_t) numSamples);

    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = (float) (amplitude * std::sin (6.283185307179586 * frequency * (double) i / sampleRate));

    return out;
}

inline std::vector<float> negated (std::vector<float> x)
{
    for (auto& v : x)
        v = -v;

    return x;
}

inline double rms (const std::vector<float>& x, std::size_t from, std::size_t to)
{
    double sum = 0.0;

    for (std::size_t i = from; i < to; ++i)
        sum += (double) x[i] * (double) x[i];

    return std::sqrt (sum / (double) (to - from));
}

inline double decibels (double ratio)
{
    return 20.0 * std::log10 (ratio);
}

/** Bit-for-bit equality, so that -0 against +0 or two different NaNs count as different. */
inline bool sameBits (const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0;
}

/** Equal as numbers: -0 and +0 count as the same (the mid/side matrix may turn one into the other). */
inline bool sameValues (const std::vector<float>& a, const std::vector<float>& b)
{
    return a == b;
}

/** Index of the first sample whose bits differ, or -1. */
inline long firstDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (std::memcmp (&a[i], &b[i], sizeof (float)) != 0)
            return (long) i;

    return a.size() == b.size() ? -1 : (long) std::min (a.size(), b.size());
}

} // namespace vantorel::testing
