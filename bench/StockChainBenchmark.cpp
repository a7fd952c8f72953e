// What a JUCE developer would write without thinking about speed: six IIR filters per
// channel, left and right filtered separately, our own coefficients.

#include "BandTable.h"
#include "BenchSignals.h"

#include <benchmark/benchmark.h>
#include <juce_dsp/juce_dsp.h>

#include <array>

using namespace vantorel;
using namespace vantorel::bench;

namespace
{
// The conversions from float to double and back are inside the timed loop, as part of what this
// chain costs on float buffers. Filter state carries over from pass to pass.
void stockJuceChain (benchmark::State& state)
{
    std::array<std::array<juce::dsp::IIR::Filter<double>, numBands>, 2> filters;
    // One channel per filter, since each filter object holds the state of a single channel.
    const juce::dsp::ProcessSpec setup {sampleRate, (juce::uint32) blockSize, 1};
    const auto sections = designBands (steadyGains, sampleRate);

    for (auto& channel : filters)
        for (std::size_t n = 0; n < (std::size_t) numBands; ++n)
        {
            const auto& c = sections[n];
            // The 1.0 is a0: the designed sections are already normalised and carry no such term.
            // The filter's reference-counted pointer takes ownership of the new object.
            // Coefficients go in before prepare, whose reset sizes the state for the filter's
            // order.
            channel[n].coefficients = new juce::dsp::IIR::Coefficients<double> (c.b0, c.b1, c.b2, 1.0, c.a1, c.a2);
            channel[n].prepare (setup);
        }

    std::vector<float> left = pristine (0), right = pristine (1);
    // These pointers stay valid because the passes below copy into the vectors and never resize
    // them.
    float* channels[] = {left.data(), right.data()};
    juce::AudioBuffer<double> work (2, blockSize);

    for (auto _ : state)
    {
        std::copy (pristine (0).begin(), pristine (0).end(), left.begin());
        std::copy (pristine (1).begin(), pristine (1).end(), right.begin());

        for (int ch = 0; ch < 2; ++ch)
        {
            auto* d = work.getWritePointer (ch);

            for (int i = 0; i < blockSize; ++i)
                d[i] = (double) channels[ch][i];
        }

        juce::dsp::AudioBlock<double> block (work);

        for (std::size_t ch = 0; ch < 2; ++ch)
        {
            // A view into the work buffer, not a copy, so each of the six filters reads what the
            // previous one wrote.
            auto channelBlock = block.getSingleChannelBlock (ch);
            juce::dsp::ProcessContextReplacing<double> context (channelBlock);

            for (auto& filter : filters[ch])
                filter.process (context);
        }

        for (int ch = 0; ch < 2; ++ch)
        {
            const auto* d = work.getReadPointer (ch);

            for (int i = 0; i < blockSize; ++i)
                channels[ch][i] = (float) d[i];
        }

        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
        benchmark::ClobberMemory();
    }

    // One item is a stereo pair, as in the engine rows, which makes the rates directly comparable.
    state.SetItemsProcessed (state.iterations() * blockSize);
}
} // namespace

BENCHMARK (stockJuceChain);
