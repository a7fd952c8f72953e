// vantorel-render over a minute of stereo audio, block size 1 against the default 512: the file
// is read and written in large chunks whatever the block, so a tiny block costs only the
// processor's own per-call work. Run as the user runs it: a separate process.

#include <benchmark/benchmark.h>

#include <juce_audio_formats/juce_audio_formats.h>

#include "CommandRunner.h"

#include <sys/wait.h>

#include <cmath>

namespace
{
constexpr double renderRate = 48000.0;
constexpr int renderSeconds = 60;

/** A minute of 24-bit stereo, written once per run of the benchmark program. */
const juce::File& renderInput()
{
    static const juce::TemporaryFile file (".wav");
    static const bool written = []
    {
        const int frames = (int) renderRate * renderSeconds;
        juce::AudioBuffer<float> samples (2, frames);
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < frames; ++i)
                samples.setSample (channel, i, (float) (0.4 * std::sin (0.01 * i * (channel + 1))));

        std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (
            new juce::FileOutputStream (file.getFile()), renderRate, 2, 24, {}, 0));
        return writer != nullptr && writer->writeFromAudioSampleBuffer (samples, 0, frames);
    }();
    juce::ignoreUnused (written);
    return file.getFile();
}

bool runRenderer (const juce::String& block, const juce::String& output)
{
    // Progress lines go to /dev/null.
    const pid_t pid = CommandRunner::start ({VANTOREL_RENDER_TOOL, renderInput().getFullPathName(), output, "--block",
                                             block, "--air", "1.5", "--weight", "-1"});
    int status = 0;
    return pid > 0 && waitpid (pid, &status, 0) == pid && WIFEXITED (status) && WEXITSTATUS (status) == 0;
}

void renderTool (benchmark::State& state)
{
    const juce::String block (state.range (0));
    const juce::TemporaryFile output (".wav");
    renderInput();

    for (auto _ : state)
        if (!runRenderer (block, output.getFile().getFullPathName()))
            state.SkipWithError ("vantorel-render failed");

    state.SetItemsProcessed (state.iterations() * (int64_t) (renderRate * renderSeconds));
}
} // namespace

BENCHMARK (renderTool)
    ->ArgName ("block")
    ->Arg (1)
    ->Arg (512)
    ->Unit (benchmark::kMillisecond)
    ->Iterations (3)
    ->UseRealTime();
