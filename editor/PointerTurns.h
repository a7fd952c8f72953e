#pragma once

#include <facet/ArtSet.h>

#include <array>

namespace vantorelui
{

// The pointer's turn in degrees for each stereo choice, Both, Mid and Side: the first three numbers of
// the art's layout key pointerTurns, or the art's own angles when the key is missing or malformed.
struct PointerTurns
{
    std::array<float, 3> degrees {0.0f, 37.3f, 73.9f};

    static PointerTurns from (const facet::ArtSet& art)
    {
        PointerTurns turns;
        const auto value = art.lookup ("layout.pointerTurns");
        const auto* list = value.getArray();

        if (list == nullptr || list->size() < 3)
            return turns;

        for (int i = 0; i < 3; ++i)
            if (!(*list)[i].isDouble() && !(*list)[i].isInt() && !(*list)[i].isInt64())
                return turns;

        for (int i = 0; i < 3; ++i)
            turns.degrees[(size_t) i] = (float) (double) (*list)[i];

        return turns;
    }
};

} // namespace vantorelui
