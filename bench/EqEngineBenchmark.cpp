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

void engine (benchmark::State& state, Scene scene)
{
    const bool stereo = scene != Scene::mono;
    const auto mode = scene == Scene::mid    ? StereoMode::mid
                      : scene == Scene::side ? StereoMode::side
                                             : StereoMode::both;
    const BandGains gains = scene == Scene::idle ? BandGains {} : steadyGains;

    EqEngine e;
    e.prepare (sampleRate, stereo, gains, mode, scene == Scene::bypassed);

    std::vector<float> left = pristine (0), right = pristine (1);
    bool flip = false;

    for (auto _ : state)
    {
        if (scene == Scene::ramping && e.mainCascade.rampRemaining == 0)
        {
            flip = !flip;
            e.setGains (flip ? otherGains : steadyGains, mode);
        }

        // An idle engine leaves the buffer as it is, so there is nothing to restore.
        if (scene != Scene::idle)
        {
            std::copy (pristine (0).begin(), pristine (0).end(), left.begin());
            std::copy (pristine (1).begin(), pristine (1).end(), right.begin());
        }

        e.process (left.data(), stereo ? right.data() : nullptr, blockSize);
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
        benchmark::ClobberMemory();
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
}
} // namespace

BENCHMARK_CAPTURE (engine, Both, Scene::both);
BENCHMARK_CAPTURE (engine, Mid, Scene::mid);
BENCHMARK_CAPTURE (engine, Side, Scene::side);
BENCHMARK_CAPTURE (engine, Ramping, Scene::ramping);
BENCHMARK_CAPTURE (engine, Mono, Scene::mono);
BENCHMARK_CAPTURE (engine, Idle, Scene::idle);
BENCHMARK_CAPTURE (engine, Bypassed, Scene::bypassed);
