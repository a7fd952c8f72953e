// Steady work of the engine with subnormal input, and through a decaying tail, against
// ordinary input. The audio callback runs the engine with flush-to-zero and
// denormals-are-zero set; the unguarded rows show what that guard is worth.
#include "EqEngine.h"

#include <benchmark/benchmark.h>
#include <xmmintrin.h>

#include <array>
#include <cstring>
#include <random>

namespace
{
using namespace vantorel;

constexpr int blockSize = 512;

enum Input
{
    ordinary,   // noise at -20 dBFS
    subnormal,  // subnormal floats on both channels
    fadingTail, // silence into a state at the edge of the subnormal range
};

struct Guard
{
    explicit Guard (bool on)
        : saved (_mm_getcsr())
    {
        _mm_setcsr (on ? (saved | 0x8040) : (saved & ~0x8040u));
    }
    ~Guard() { _mm_setcsr (saved); }
    const unsigned int saved;
};

void denormals (benchmark::State& state, Input input, bool guarded)
{
    const Guard guard (guarded);

    EqEngine engine;
    engine.prepare (48000.0, true, {2.0, -1.5, 1.0, -2.5, 3.0, -3.0}, StereoMode::both, false);

    std::array<float, blockSize> sourceLeft {}, sourceRight {}, left {}, right {};
    std::mt19937 random (3);
    std::uniform_real_distribution<float> noise (-0.1f, 0.1f);
    std::uniform_int_distribution<uint32_t> mantissa (1, 0x7fffff);

    for (int i = 0; i < blockSize; ++i)
    {
        if (input == ordinary)
        {
            sourceLeft[(size_t) i] = noise (random);
            sourceRight[(size_t) i] = noise (random);
        }
        else if (input == subnormal)
        {
            for (auto* x : {&sourceLeft[(size_t) i], &sourceRight[(size_t) i]})
            {
                const uint32_t bits = mantissa (random) | (i % 2 != 0 ? 0x80000000u : 0u);
                std::memcpy (x, &bits, sizeof bits);
            }
        }
    }

    // Warm up past the ramp so that only steady work is timed.
    for (int b = 0; b < 8; ++b)
    {
        left = sourceLeft;
        right = sourceRight;
        engine.process (left.data(), right.data(), blockSize);
    }

    for (auto _ : state)
    {
        if (input == fadingTail)
            for (auto* cascade : {&engine.mainCascade, &engine.sideCascade})
                for (auto& s : cascade->state)
                    s = {3e-308, -3e-308};

        left = sourceLeft;
        right = sourceRight;
        engine.process (left.data(), right.data(), blockSize);
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
        benchmark::ClobberMemory();
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
}
} // namespace

// The guarded rows are the product's case: subnormal input and the fading tail should cost
// what ordinary input does (within 10 %).
BENCHMARK_CAPTURE (denormals, ordinaryInput, ordinary, true)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (denormals, subnormalInput, subnormal, true)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (denormals, fadingTail, fadingTail, true)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (denormals, ordinaryInputUnguarded, ordinary, false)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (denormals, subnormalInputUnguarded, subnormal, false)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (denormals, fadingTailUnguarded, fadingTail, false)->Unit (benchmark::kMicrosecond);
