#pragma once

#include "Parameters.h"

#include <cstdint>

// The plug-in's ports that the face reads or writes, by index as the bundle's Turtle declares them.
namespace vantorel::lv2ui::ports
{

// Parameter n of the host's order (the bands, stereo, bypass) is port firstParameter + n; the last
// is the ON switch, 1 while processing, the inverse of bypass.
inline constexpr uint32_t firstParameter = 6;
inline constexpr uint32_t enabled = firstParameter + (uint32_t) parameters::bypass;
inline constexpr uint32_t endOfParameters = firstParameter + (uint32_t) parameters::count;
inline constexpr uint32_t level = 14;
inline constexpr uint32_t clock = 15;

static_assert (enabled == 13 && endOfParameters == level);

} // namespace vantorel::lv2ui::ports
