/*
 * Times the engine on blocks of fixed noise, with float or double buffers, in scenes that differ
 * in stereo mode, gains, ramping and bypass. Each registered row hands its scene to a thin wrapper
 * that picks the sample type, and both wrappers share one template. That template prepares a fresh
 * engine outside the timed loop, then in each pass restores the input where needed and processes
 * one block in place. Work is counted in sample positions, so a stereo pair counts as one item,
 * just like a mono sample.
 */
#include "BenchSignals.h"
#include "EqEngine.h"

#include <benchmark/benchmark.h>

#include <algorithm>

using namespace vantorel;
using namespace vantorel::bench;

namespace
{
enum class Scene
{
    both,
    mid,
    side,
    ramping,
    mono,
    idle,
    bypassed
};

template <typename Sample>
void run (benchmark::State& state, Scene scene)
{
    const bool stereo = scene != Scene::mono;
    const auto mode = scene == Scene::mid    ? StereoMode::mid
                      : scene == Scene::side ? StereoMode::side
                                             : StereoMode::both;
    // The idle scene has every gain at zero, while bypass keeps the steady gains and relies on the
    // flag given to prepare.
    const BandGains gains = scene == Scene::idle ? BandGains {} : steadyGains;

    EqEngine e;
    e.prepare (sampleRate, stereo, gains, mode, scene == Scene::bypassed);

    const std::vector<Sample> cleanLeft (pristine (0).begin(), pristine (0).end());
    const std::vector<Sample> cleanRight (pristine (1).begin(), pristine (1).end());
    std::vector<Sample> left = cleanLeft, right = cleanRight;
    bool flip = false;

    for (auto _ : state)
    {
        // A new target is set as soon as the last ramp has run out, so the timed blocks keep
        // ramping. The flip comes before its use, so the first target is otherGains and differs
        // from the gains the engine was prepared with.
        if (scene == Scene::ramping && e.mainCascade.rampRemaining == 0)
        {
            flip = !flip;
            e.setGains (flip ? otherGains : steadyGains, mode);
        }

        // An idle engine leaves the buffer as it is, so there is nothing to restore.
        if (scene != Scene::idle)
        {
            std::copy (cleanLeft.begin(), cleanLeft.end(), left.begin());
            std::copy (cleanRight.begin(), cleanRight.end(), right.begin());
        }

        // A null right channel goes with the mono setup given to prepare; the two must agree.
        e.process (left.data(), stereo ? right.data() : nullptr, blockSize);
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
        benchmark::ClobberMemory();
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
}

void engine (benchmark::State& state, Scene scene)
{
    run<float> (state, scene);
}

// The path a 64-bit host takes: the same engine on double buffers.
void engineDouble (benchmark::State& state, Scene scene)
{
    run<double> (state, scene);
}
} // namespace

BENCHMARK_CAPTURE (engine, Both, Scene::both);
BENCHMARK_CAPTURE (engine, Mid, Scene::mid);
BENCHMARK_CAPTURE (engine, Side, Scene::side);
BENCHMARK_CAPTURE (engine, Ramping, Scene::ramping);
BENCHMARK_CAPTURE (engine, Mono, Scene::mono);
BENCHMARK_CAPTURE (engine, Idle, Scene::idle);
BENCHMARK_CAPTURE (engine, Bypassed, Scene::bypassed);
BENCHMARK_CAPTURE (engineDouble, Both, Scene::both);
BENCHMARK_CAPTURE (engineDouble, Mono, Scene::mono);
BENCHMARK_CAPTURE (engineDouble, Ramping, Scene::ramping);
