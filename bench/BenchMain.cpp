// Runs every registered benchmark, then prints how the engine compares: against the stock
// JUCE chain and the plain per-sample cascade doing the same steady stereo work, double
// buffers against float ones, idle against steady, and denormal input against ordinary input;
// and the renderer against a sox copy of the same file.

#include "FigureReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>

namespace
{
// Adds two things to the base reporter: the items-per-second counter as each benchmark's figure,
// and the render ratio, which is a counter of its own and so is picked up separately.
class SummaryReporter : public vantorel::bench::FigureReporter
{
public:
    void ReportRuns (const std::vector<Run>& runs) override
    {
        // A benchmark that sets no such counter leaves the member alone, so it stays 0.0 when the
        // render row is filtered out and the summary then omits its line.
        for (const auto& run : runs)
            if (const auto found = run.counters.find ("render_vs_sox"); found != run.counters.end())
                renderAgainstSox = found->second.value;

        FigureReporter::ReportRuns (runs);
    }

    void printSummary() const
    {
        const double stock = rate ("stockJuceChain");
        const double both = rate ("engine/Both");

        std::printf ("\nSamples per second (stereo pairs, or mono samples; block of 512, 48 kHz):\n");

        // The slash in the prefix matters: engineDouble/ rows are listed but get no stock ratio.
        for (const auto& [name, value] : figures)
            std::printf ("  %-28s %12.4g%s\n", name.c_str(), value,
                         stock > 0.0 && name.rfind ("engine/", 0) == 0 ? ratioText (value / stock).c_str() : "");

        if (stock > 0.0 && both > 0.0)
            std::printf ("Both mode against the stock JUCE chain: %.2fx (target at least 2x)\n", both / stock);

        const double plain = rate ("plainCascade");

        if (plain > 0.0 && both > 0.0)
            std::printf ("Both mode against the plain per-sample cascade: %.2fx\n", both / plain);

        for (const char* scene : {"Both", "Mono", "Ramping"})
        {
            const double single = rate (std::string ("engine/") + scene);
            const double twice = rate (std::string ("engineDouble/") + scene);

            if (single > 0.0 && twice > 0.0)
                std::printf ("Double buffers against float buffers, %s: %.2fx the speed\n", scene, twice / single);
        }

        const double idle = rate ("engine/Idle");

        // The figures are rates, so the faster row goes on top: 5e10 samples a second idle over
        // 5e8 steady prints 100x.
        if (idle > 0.0 && both > 0.0)
            std::printf ("Idle against steady Both: %.0fx cheaper (target at least 100x)\n", idle / both);

        // Time per block against ordinary input, guarded as the audio callback is.
        const double ordinary = rate ("denormals/ordinaryInput");

        if (renderAgainstSox > 0.0)
            std::printf ("vantorel-render against a sox copy of 10 min of 48 kHz 24-bit stereo, all six bands set: "
                         "%.2fx the time (target at most 1.6x)\n",
                         renderAgainstSox);

        for (const char* input : {"subnormalInput", "fadingTail"})
        {
            const double denormal = rate (std::string ("denormals/") + input);

            // Time per block is the inverse of the rate, so ordinary over denormal is the denormal
            // time relative to the ordinary one. Rates of 100 and 80 give 100 / 80 - 1, printed as
            // +25.0 %.
            if (ordinary > 0.0 && denormal > 0.0)
                std::printf ("Denormals, %s against ordinary input: %+.1f %% time (target within 10 %%)\n", input,
                             (ordinary / denormal - 1.0) * 100.0);
        }
    }

private:
    std::optional<double> figureOf (const Run& run) const override
    {
        // The library derives this counter from SetItemsProcessed. A benchmark that never calls it
        // yields nullopt, and the base class then stores no figure for it.
        const auto found = run.counters.find ("items_per_second");
        return found != run.counters.end() ? std::optional<double> (found->second.value) : std::nullopt;
    }

    // Gives 0.0 for a name with no figure, which is why printSummary tests for above zero before
    // dividing. The names must match the registered ones exactly, or their lines silently vanish.
    double rate (const std::string& name) const { return figure (name); }

    double renderAgainstSox = 0.0;

    static std::string ratioText (double ratio)
    {
        char text[48];
        std::snprintf (text, sizeof text, "   %8.2fx stock", ratio);
        return text;
    }
};
} // namespace

int main (int argc, char** argv)
{
    // Removes the flags the library knows from argv, so whatever is left for the next check is a
    // mistake on the command line.
    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    // Has to follow the run, because the figures are collected while results are reported.
    reporter.printSummary();
    benchmark::Shutdown();
    return 0;
}
