#pragma once

#include "SectionDesign.h"

#include <array>

namespace vantorel
{

constexpr int numBands = 6;

struct BandSpec
{
    BandType type;
    double frequency; // Hz
    double q;
};

/** Band n is driven by parameter n. Read by the engine and by the face's curve. */
inline constexpr std::array<BandSpec, numBands> bandTable {{
    {BandType::lowShelf, 40.0, 0.5},
    {BandType::bell, 120.0, 0.5},
    {BandType::bell, 400.0, 0.5},
    {BandType::bell, 1200.0, 0.5},
    {BandType::bell, 4000.0, 0.5},
    {BandType::highShelf, 12000.0, 0.5},
}};

using BandGains = std::array<double, numBands>; // dB, in band order

} // namespace vantorel
