#pragma once

#include "FaceLayout.h"

#include <array>

namespace vantorelui
{

// The pointer's turn in degrees for each stereo choice, Both, Mid and Side: the first three numbers of
// the layout's pointerTurns, which is no place.
struct PointerTurns
{
    std::array<float, 3> degrees {};

    static PointerTurns from (const FaceLayout& layout)
    {
        const auto& turns = layout.pointerTurns;
        return {{turns.getX(), turns.getY(), turns.getWidth()}};
    }
};

} // namespace vantorelui
