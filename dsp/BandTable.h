#pragma once

#include "SectionDesign.h"

#include <array>
#include <cstddef>

namespace vantorel
{

struct BandSpec
{
    const char* id;   // the band's parameter identifier: saved projects refer to it, never rename
    const char* name; // what hosts and the face call it
    BandType type;
    double frequency; // Hz
    double q;
    const char* description; // what the band's fader tells a screen reader
};

/** The bands, in the host's parameter order: band n is driven by parameter n. The one list of
    them: the parameters, the engine, the face (its faders, their texts, the curve) and the
    tools take theirs from here. */
inline constexpr std::array bandTable {
    BandSpec {"weight", "Weight", BandType::lowShelf, 40.0, 0.5,
              "Weight: a gentle low shelf. The felt end of the kick and the bass, without touching the note."},
    BandSpec {"body", "Body", BandType::bell, 120.0, 0.5, "Body: a wide bell. Body, and the mud that comes with it."},
    BandSpec {"box", "Box", BandType::bell, 400.0, 0.5, "Box: a wide bell. The thing that makes a mix sound small."},
    BandSpec {"voice", "Voice", BandType::bell, 1200.0, 0.5,
              "Voice: a wide bell where voices and guitars live. The hardest fader to use, and the most useful."},
    BandSpec {"bite", "Bite", BandType::bell, 4000.0, 0.5, "Bite: a wide bell. Bite and edge."},
    BandSpec {"air", "Air", BandType::highShelf, 12000.0, 0.5,
              "Air: a gentle high shelf. Air, with nothing sharp in it."},
};

constexpr int numBands = (int) bandTable.size();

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
