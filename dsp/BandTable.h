#pragma once

#include "SectionDesign.h"

#include <array>
#include <cstddef>

namespace vantorel
{

constexpr int numBands = 6;

struct BandSpec
{
    const char* id;   // the band's parameter identifier: saved projects refer to it, never rename
    const char* name; // what hosts and the face call it
    BandType type;
    double frequency; // Hz
    double q;
};

/** Band n is driven by parameter n. Read by the engine and by the face's curve. */
inline constexpr std::array<BandSpec, numBands> bandTable {{
    {"weight", "Weight", BandType::lowShelf, 40.0, 0.5},
    {"body", "Body", BandType::bell, 120.0, 0.5},
    {"box", "Box", BandType::bell, 400.0, 0.5},
    {"voice", "Voice", BandType::bell, 1200.0, 0.5},
    {"bite", "Bite", BandType::bell, 4000.0, 0.5},
    {"air", "Air", BandType::highShelf, 12000.0, 0.5},
}};

using BandGains = std::array<double, numBands>; // dB, in band order

/** Every band of the table at its gain, designed for sampleRate: the one design that the
    engine runs and the face draws. */
inline std::array<SectionCoefficients, numBands> designBands (const BandGains& gainsDb, double sampleRate) noexcept
{
    std::array<SectionCoefficients, numBands> sections {};

    for (std::size_t n = 0; n < (std::size_t) numBands; ++n)
        sections[n] =
            designMatchedSection (bandTable[n].type, bandTable[n].frequency, bandTable[n].q, gainsDb[n], sampleRate);

    return sections;
}

} // namespace vantorel
