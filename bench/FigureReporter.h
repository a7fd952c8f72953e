#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <set>
#include <string>

namespace vantorel::bench
{
/** The console report, keeping one figure per benchmark for a summary printed after it: the median
    when --benchmark_repetitions asks for several runs, else the one run. */
class FigureReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns (const std::vector<Run>& runs) override
    {
        for (const auto& run : runs)
        {
            if (run.error_occurred)
                continue;

            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";

            if (run.run_type != Run::RT_Iteration && !median)
                continue;

            const auto name = run.run_name.str();
            const auto figure = figureOf (run);

            if (figure && (median || medians.count (name) == 0))
                figures[name] = *figure;

            if (median)
                medians.insert (name);
        }

        ConsoleReporter::ReportRuns (runs);
    }

protected:
    /** The figure a run gives, if it gives one. */
    virtual std::optional<double> figureOf (const Run& run) const = 0;

    double figure (const std::string& name) const
    {
        const auto found = figures.find (name);
        return found != figures.end() ? found->second : 0.0;
    }

    std::map<std::string, double> figures;

private:
    std::set<std::string> medians;
};
} // namespace vantorel::bench
