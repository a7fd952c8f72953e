// The engine's steady stereo work done the plain way, one sample at a time through
// BandCascade::processSample: what the SectionBank has to beat to be worth its lines.

#include "BandCascade.h"
#include "BenchSignals.h"

#include <benchmark/benchmark.h>

#include <algorithm>

using namespace vantorel;
using namespace vantorel::bench;

namespace
{
void plainCascade (benchmark::State& state)
{
    BandCascade mid, side;

    for (auto* c : {&mid, &side})
    {
        c->sampleRate = sampleRate;
        c->setTargetGains (steadyGains);
        c->snapToTargets();
    }

    std::vector<float> left = pristine (0), right = pristine (1);

    for (auto _ : state)
    {
        std::copy (pristine (0).begin(), pristine (0).end(), left.begin());
        std::copy (pristine (1).begin(), pristine (1).end(), right.begin());

        for (int i = 0; i < blockSize; ++i)
        {
            const double m = mid.processSample (((double) left[(size_t) i] + (double) right[(size_t) i]) * 0.5);
            const double s = side.processSample (((double) left[(size_t) i] - (double) right[(size_t) i]) * 0.5);
            left[(size_t) i] = (float) (m + s);
            right[(size_t) i] = (float) (m - s);
        }

        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
        benchmark::ClobberMemory();
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
}
} // namespace

BENCHMARK (plainCascade);
