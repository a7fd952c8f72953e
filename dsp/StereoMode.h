#pragma once

namespace vantorel
{

/** Which part of the stereo image the faders act on. */
enum class StereoMode : int
{
    both = 0,
    mid = 1,
    side = 2
};

} // namespace vantorel
