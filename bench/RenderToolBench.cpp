// vantorel-render as the user runs it, a separate process:
// - against sox copying the same file (the cost of plain file I/O), on ten minutes of 48 kHz
//   24-bit stereo with all six bands set, both timed in the same run: the ratio of the two
//   times is the figure (target at most 1.6x);
// - over a minute at block size 1 against the default 512: the file is read and written in large
//   chunks whatever the block, so a tiny block costs only the processor's own per-call work.

#include <benchmark/benchmark.h>

#include <juce_audio_formats/juce_audio_formats.h>

#include "CommandRunner.h"

#include <sys/wait.h>

#include <chrono>
#include <cmath>

namespace
{
constexpr double renderRate = 48000.0;

/** Stereo 24-bit of the given length, written once per run of the benchmark program. */
juce::File writeInput (const juce::TemporaryFile& file, int seconds)
{
    std::unique_ptr<juce::AudioFormatWriter> writer (
        juce::WavAudioFormat().createWriterFor (new juce::FileOutputStream (file.getFile()), renderRate, 2, 24, {}, 0));
    if (writer == nullptr)
        return {};

    const int chunk = 48000;
    juce::AudioBuffer<float> samples (2, chunk);
    juce::Random random (5);
    for (int second = 0; second < seconds; ++second)
    {
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < chunk; ++i)
            {
                const double t = (second * chunk + i) / renderRate;
                samples.setSample (channel, i,
                                   (float) (0.4 * std::sin (2200.0 * t * (channel + 1)) + 0.05 * random.nextFloat()));
            }
        if (!writer->writeFromAudioSampleBuffer (samples, 0, chunk))
            return {};
    }
    return file.getFile();
}

const juce::File& minuteInput()
{
    static const juce::TemporaryFile file (".wav");
    static const auto written = writeInput (file, 60);
    return written;
}

const juce::File& tenMinuteInput()
{
    static const juce::TemporaryFile file (".wav");
    static const auto written = writeInput (file, 600);
    return written;
}

/** Runs a program to its end; true when it exits 0. Its output goes to /dev/null. */
bool runToEnd (const juce::StringArray& command)
{
    const pid_t pid = CommandRunner::start (command);
    int status = 0;
    return pid > 0 && waitpid (pid, &status, 0) == pid && WIFEXITED (status) && WEXITSTATUS (status) == 0;
}

double secondsSince (std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
}

void renderAgainstSoxCopy (benchmark::State& state)
{
    const juce::File sox ("/usr/bin/sox");
    const auto& input = tenMinuteInput();
    if (!sox.existsAsFile() || input == juce::File())
    {
        state.SkipWithError ("needs /usr/bin/sox and room for the input");
        return;
    }

    // Both write a new file each time, so neither pays for replacing the last one.
    const auto soxOutput = input.getSiblingFile (input.getFileNameWithoutExtension() + "-sox.wav");
    const auto renderOutput = input.getSiblingFile (input.getFileNameWithoutExtension() + "-render.wav");
    double soxSeconds = 0.0, renderSeconds = 0.0;

    for (auto _ : state)
    {
        soxOutput.deleteFile();
        renderOutput.deleteFile();

        const auto start = std::chrono::steady_clock::now();
        const bool copied = runToEnd ({sox.getFullPathName(), input.getFullPathName(), soxOutput.getFullPathName()});
        const double copy = secondsSince (start);

        const auto renderStart = std::chrono::steady_clock::now();
        const bool rendered =
            runToEnd ({VANTOREL_RENDER_TOOL, "-q", input.getFullPathName(), renderOutput.getFullPathName(), "--weight",
                       "-1", "--body", "0.5", "--box", "-0.75", "--voice", "1", "--bite", "-1.5", "--air", "2"});
        const double render = secondsSince (renderStart);

        if (!copied || !rendered)
            state.SkipWithError (copied ? "vantorel-render failed" : "sox failed");
        soxSeconds += copy;
        renderSeconds += render;
        state.SetIterationTime (render);
    }

    soxOutput.deleteFile();
    renderOutput.deleteFile();
    const auto runs = (double) state.iterations();
    state.counters["sox_s"] = soxSeconds / runs;
    state.counters["render_s"] = renderSeconds / runs;
    state.counters["render_vs_sox"] = soxSeconds > 0.0 ? renderSeconds / soxSeconds : 0.0;
}

void renderTool (benchmark::State& state)
{
    const juce::String block (state.range (0));
    const juce::TemporaryFile output (".wav");

    for (auto _ : state)
        if (!runToEnd ({VANTOREL_RENDER_TOOL, minuteInput().getFullPathName(), output.getFile().getFullPathName(),
                        "--block", block, "--air", "1.5", "--weight", "-1"}))
            state.SkipWithError ("vantorel-render failed");

    state.SetItemsProcessed (state.iterations() * (int64_t) (renderRate * 60));
}
} // namespace

BENCHMARK (renderAgainstSoxCopy)->Unit (benchmark::kMillisecond)->Iterations (5)->UseManualTime();

BENCHMARK (renderTool)
    ->ArgName ("block")
    ->Arg (1)
    ->Arg (512)
    ->Unit (benchmark::kMillisecond)
    ->Iterations (3)
    ->UseRealTime();
