#pragma once

#include "Parameters.h"

#include <cstdint>

namespace vantorel::lv2
{

/** The DSP's ports by index. Saved sessions and the UI address them by these numbers and by
    their symbols: append, never renumber. */
namespace port
{
inline constexpr uint32_t audioInLeft = 0;
inline constexpr uint32_t audioInRight = 1;
inline constexpr uint32_t audioOutLeft = 2;
inline constexpr uint32_t audioOutRight = 3;
inline constexpr uint32_t control = 4; // atom:Sequence, the host's transport
inline constexpr uint32_t latency = 5;
inline constexpr uint32_t firstParameter = 6; // the parameters in host order; bypass as `enabled`
inline constexpr uint32_t enabled = firstParameter + (uint32_t) parameters::bypass;
inline constexpr uint32_t level = firstParameter + (uint32_t) parameters::count;
inline constexpr uint32_t clock = level + 1;
inline constexpr uint32_t count = clock + 1;
} // namespace port

/** The parameter a control port drives, or -1 for the other ports. */
constexpr int parameterOfPort (uint32_t index) noexcept
{
    return index >= port::firstParameter && index < port::level ? (int) (index - port::firstParameter) : -1;
}

/** The `enabled` port is the ON switch: 1 processes, which is the bypass parameter at 0. */
constexpr float bypassFromEnabled (float enabled) noexcept
{
    return enabled > 0.5f ? 0.0f : 1.0f;
}

} // namespace vantorel::lv2
