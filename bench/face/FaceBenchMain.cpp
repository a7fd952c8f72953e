// The face's cost on the message thread, as a share of one core: the animator's tick with the
// repaints it asks for (Google Benchmark), then a real window on the desktop for a stretch of wall
// time with audio running. Pass --no-window to skip the window runs (they need a display), and
// --window-repetitions=N to repeat each of them N times (3 by default).

#include "FaceWindowRun.h"
#include "FigureReporter.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
// Turns the cost of a tick into a load: 100 us a tick is 6 ms of work in each second, or 0.6 % of
// a core.
constexpr double ticksPerSecond = 60.0;

// Keeps seconds of CPU time per iteration as the figure, where lower is better, and prints them as
// shares of a core or as milliseconds.
class ShareReporter : public vantorel::bench::FigureReporter
{
public:
    void printSummary() const
    {
        std::printf ("\nOne tick with its repaints, as a share of one core at %.0f ticks a second:\n", ticksPerSecond);

        for (const auto& [name, seconds] : figures)
            if (name.rfind ("faceTick/", 0) == 0)
                std::printf ("  %-36s %8.2f us a tick  %7.3f %% of a core\n", name.c_str(), seconds * 1e6,
                             seconds * ticksPerSecond * 100.0);

        // The trailing /0 and /1 are the arguments the rows were registered with, which the
        // library appends to the name. If a filter leaves out either row, the whole line is
        // dropped.
        const auto made = figures.find ("faceOpen/made/0"), painted = figures.find ("faceOpen/firstPaint/1");
        if (made != figures.end() && painted != figures.end())
            std::printf (
                "Opening the face: made and sized %.2f ms (target under 10 ms); with its first paint, the art\n"
                "decoded afresh, %.2f ms.\n",
                made->second * 1e3, painted->second * 1e3);
    }

private:
    std::optional<double> figureOf (const Run& run) const override
    {
        // The adjusted time is per iteration in the row's own unit, and the multiplier is how many
        // such units make a second. A row in milliseconds reading 2.5 becomes 2.5 / 1000 = 0.0025
        // s, so rows in different units can be handled alike.
        return run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier (run.time_unit);
    }
};

using WindowResult = vantorel::bench::FaceWindowRun::Result;

// A window run hands its figures to the parent as one line.
void printWindowRun (const char* mode, const WindowResult& r)
{
    // Twelve fields separated by single spaces. The order and count must stay in step with the
    // parsing in runWindowInChild, and a mode name must not contain a space.
    std::printf ("window-run %s %d %.6f %.6f %.6f %.6f %ld %.0f %.4f %ld %ld\n", mode, r.ran ? 1 : 0, r.wallSeconds,
                 r.processCpuSeconds, r.audioThreadCpuSeconds, r.messageThreadCpuSeconds, r.repaintRegions,
                 r.repaintedPixels, r.reelTurns, r.messageWakes, r.otherWakes);
}

// Each window run in a process of its own: it ends its message loop, and its CPU time is its own.
WindowResult runWindowInChild (const char* program, const char* mode)
{
    // Returned as constructed when the child cannot start or prints no matching line;
    // printWindowRuns checks ran and the wall time before using a result.
    WindowResult r;
    juce::ChildProcess child;

    if (!child.start (juce::StringArray {program, juce::String ("--window-run=") + mode}))
        return r;

    // Reads until the child closes its output, and only then waits for it to exit. Waiting first
    // could hang on a child blocked by a full pipe.
    const auto output = child.readAllProcessOutput();
    child.waitForProcessToFinish (60000);

    for (const auto& line : juce::StringArray::fromLines (output))
    {
        const auto f = juce::StringArray::fromTokens (line, " ", "");

        // Skips anything else the child printed. The field count is checked first, so a cut-off
        // line is not read as zeros.
        if (f.size() == 12 && f[0] == "window-run" && f[1] == mode)
        {
            r.ran = f[2].getIntValue() != 0;
            r.wallSeconds = f[3].getDoubleValue();
            r.processCpuSeconds = f[4].getDoubleValue();
            r.audioThreadCpuSeconds = f[5].getDoubleValue();
            r.messageThreadCpuSeconds = f[6].getDoubleValue();
            r.repaintRegions = f[7].getLargeIntValue();
            r.repaintedPixels = f[8].getDoubleValue();
            r.reelTurns = f[9].getDoubleValue();
            r.messageWakes = f[10].getLargeIntValue();
            r.otherWakes = f[11].getLargeIntValue();
        }
    }

    return r;
}

// Everything but the audio thread, as a share of one core.
double windowShare (const WindowResult& r)
{
    // With 10 s of wall time, 0.35 s of process time and 0.15 s on the audio thread, this gives
    // 100 * 0.20 / 10 = 2 %.
    return r.wallSeconds > 0.0 ? 100.0 * (r.processCpuSeconds - r.audioThreadCpuSeconds) / r.wallSeconds : 0.0;
}

// The message thread alone; what windowShare shows beyond this was spent on the remaining threads.
double messageShare (const WindowResult& r)
{
    return r.wallSeconds > 0.0 ? 100.0 * r.messageThreadCpuSeconds / r.wallSeconds : 0.0;
}

// The counter is a template argument so that each instance is an ordinary function of one result,
// which is the form Row::medianOf takes. It accepts only members of type long.
template <long WindowResult::*count>
double perSecond (const WindowResult& r)
{
    return r.wallSeconds > 0.0 ? (double) (r.*count) / r.wallSeconds : 0.0;
}

// Takes its argument by value because it sorts it. An even count averages the middle two: 1, 2, 4
// and 9 give 3.
double median (std::vector<double> values)
{
    if (values.empty())
        return 0.0;

    std::sort (values.begin(), values.end());
    const auto n = values.size();
    return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

// The window runs in turn, repeated, each figure the median of its repetitions: the machine's other work
// moves a single 10 s run by a few tenths of a per cent.
void printWindowRuns (const char* program, int repetitions)
{
    // One window mode with its results so far. Each figure is computed per repetition and then
    // reduced to a median, so two columns of a row may come from different repetitions.
    struct Row
    {
        const char* mode;
        const char* what;
        std::vector<WindowResult> results;

        double medianOf (double (*figure) (const WindowResult&)) const
        {
            std::vector<double> v;
            for (const auto& r : results)
                v.push_back (figure (r));
            return median (v);
        }

        double notAudio() const { return medianOf (windowShare); }
        double message() const { return medianOf (messageShare); }
        double messageWakes() const { return medianOf (perSecond<&WindowResult::messageWakes>); }
        double otherWakes() const { return medianOf (perSecond<&WindowResult::otherWakes>); }
    } rows[] = {{"plain", "plain window", {}},
                {"plain-timer", "+ 60 Hz timer", {}},
                {"plain-repaint", "+ 2 regions/tick", {}},
                {"playing", "face, playing", {}},
                {"still", "face, still", {}}};

    // Repetitions are the outer loop, so the modes take turns and a slow drift in the machine's
    // load touches them all rather than just one.
    for (int i = 0; i < repetitions; ++i)
        for (auto& row : rows)
        {
            const auto r = runWindowInChild (program, row.mode);

            // One failed run ends the whole comparison, and results already gathered are not
            // printed. Past this loop every row therefore has a result for each repetition, with a
            // wall time above zero.
            if (!r.ran || r.wallSeconds <= 0.0)
            {
                std::printf ("\nWindow runs skipped: no display.\n");
                return;
            }

            row.results.push_back (r);
        }

    std::printf ("\nA real window at 1.5x on the desktop for 10 s, its processor fed 512-sample blocks at 48 kHz on a\n"
                 "thread of its own; CPU time over wall time as a share of one core, and how often the threads\n"
                 "other than the audio one woke (the message thread, and the rest: JUCE's timer thread), median of\n"
                 "%d runs each:\n",
                 repetitions);
    std::printf ("  %-18s %10s %10s %9s %12s %12s %10s\n", "", "not audio", "message", "x plain", "wakes/s msg",
                 "wakes/s rest", "regions/s");

    // The plain window must stay the first row: it is the baseline for the ratio column and for
    // the differences below.
    const double plain = rows[0].notAudio();

    for (const auto& row : rows)
    {
        // Regions per second come from the last repetition alone, unlike the other columns, which
        // are medians. Taking back() needs at least one repetition, which main ensures.
        const auto& last = row.results.back();
        std::printf ("  %-18s %9.3f%% %9.3f%% %9.2f %12.1f %12.1f %10.1f\n", row.what, row.notAudio(), row.message(),
                     plain > 0.0 ? row.notAudio() / plain : 0.0, row.messageWakes(), row.otherWakes(),
                     (double) last.repaintRegions / last.wallSeconds);
    }

    // These indices, like those of the timer and repaint rows below, follow the order of the table
    // above, so a row inserted there shifts them.
    const auto& playing = rows[3];
    const auto& still = rows[4];
    std::printf (
        "Over the plain window: an empty 60 Hz timer %+.3f %%, the window system repainting the reels and the\n"
        "glass every tick %+.3f %%; the face playing %+.3f %% (target at most 1 %%; reels %.2f turns), still\n"
        "%+.3f %% (target at most 0.2 %%) with %+.1f wakes a second (target at most 30)\n",
        rows[1].notAudio() - plain, rows[2].notAudio() - plain, playing.notAudio() - plain,
        playing.results.back().reelTurns, still.notAudio() - plain,
        still.messageWakes() + still.otherWakes() - rows[0].messageWakes() - rows[0].otherWakes());
}
} // namespace

// Plays two parts. Started normally, it runs the benchmarks and then launches itself again for
// each window run; started with --window-run=, it is that child and does one run only.
int main (int argc, char** argv)
{
    bool window = true;
    int repetitions = 3;
    const char* windowRun = nullptr;

    // The lengths 13 and 21 are those of the two prefixes, so the value starts right after the
    // equals sign. A repetition count that is not a number reads as 0 and is raised to 1.
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp (argv[i], "--no-window") == 0)
            window = false;
        else if (std::strncmp (argv[i], "--window-run=", 13) == 0)
            windowRun = argv[i] + 13;
        else if (std::strncmp (argv[i], "--window-repetitions=", 21) == 0)
            repetitions = juce::jmax (1, std::atoi (argv[i] + 21));
    }

    // Has to outlive all use of JUCE's windows and message thread below, in the parent and the
    // child alike.
    juce::ScopedJuceInitialiser_GUI gui;

    // Keep going past the X protocol errors of a desktop with no window manager, as under Xvfb, the
    // way a JUCE application's own handler does.
    if (std::getenv ("DISPLAY") != nullptr)
    {
        // Xlib keeps one error handler per process and the last one set wins, so JUCE's display
        // code is brought up first. Xlib's default handler would end the process on such an error.
        juce::Desktop::getInstance().getDisplays();
        XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
    }

    // Returns before the benchmark library is set up, so the child prints its result line without
    // a benchmark report around it.
    if (windowRun != nullptr)
    {
        vantorel::bench::FaceWindowRun run;
        // Only the still mode stops playback; the plain windows also run as playing. A mode name
        // not listed below shows the face.
        run.playing = std::strcmp (windowRun, "still") != 0;
        using Shown = vantorel::bench::FaceWindowRun::Window;
        run.window = std::strcmp (windowRun, "plain") == 0           ? Shown::plain
                     : std::strcmp (windowRun, "plain-timer") == 0   ? Shown::plainWithTimer
                     : std::strcmp (windowRun, "plain-repaint") == 0 ? Shown::plainRepainting
                                                                     : Shown::face;
        printWindowRun (windowRun, run.run());
        return 0;
    }

    // Leaves the window options in argv, as it does not know them. They are not reported as
    // unrecognised here, so they do no harm.
    benchmark::Initialize (&argc, argv);
    ShareReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    reporter.printSummary();
    benchmark::Shutdown();

    // Runs after the benchmarks, so the two do not compete for the processor. The program's own
    // path, argv[0], is what the children are started from.
    if (window)
        printWindowRuns (argv[0], repetitions);

    return 0;
}
