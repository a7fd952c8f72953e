#pragma once

#include "BandTable.h"

#include <random>
#include <vector>

namespace vantorel::bench
{

constexpr int blockSize = 512;
constexpr double sampleRate = 48000.0;

/** All six bands away from 0 dB, so that every section does real work. */
inline constexpr BandGains steadyGains {2.0, -1.5, 1.0, 3.0, -2.5, 1.5};
inline constexpr BandGains otherGains {-1.0, 2.5, -3.0, 0.5, 2.0, -2.0};

/** One block of programme-like noise, copied into the work buffers before every pass so
    that repeated filtering of the same block cannot grow or decay without bound. */
inline const std::vector<float>& pristine (int channel)
{
    static const auto make = [] (unsigned seed)
    {
        std::mt19937 rng (seed);
        std::uniform_real_distribution<float> dist (-0.5f, 0.5f);
        std::vector<float> v ((std::size_t) blockSize);

        for (auto& x : v)
            x = dist (rng);

        return v;
    };
    static const std::vector<float> left = make (1), right = make (2);
    return channel == 0 ? left : right;
}

} // namespace vantorel::bench
