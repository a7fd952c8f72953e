#pragma once

#include "ChildRender.h"
#include "RenderOptions.h"

#include <atomic>
#include <string>
#include <vector>

/** vantorel-render --out-dir DIR INPUT...: each input rendered into DIR under its own file name,
    a few at a time, each by a render of its own (ChildRender), with one progress count for the
    whole batch and a summary of the files that failed. Names are checked first: two inputs
    that would land on one output, or an output that is an input, stop the batch before
    anything is written. */
class BatchRenderer
{
public:
    BatchRenderer (RenderOptions options, std::string program);

    /** The exit status: 0 when every file was rendered, 1 when any failed, 2 when the batch
        could not start, 128 + the signal when a signal stopped it (as a shell reports a
        process that died of one). Messages go to stderr as they come. */
    int run();

private:
    struct Job
    {
        std::string input, output;
        bool failed = false;
        bool rendered = false;                   // its render ran to an end of its own
        std::string inputReading, outputReading; // with --measure
    };

    void printMeasurements() const;

    bool planJobs();
    void runJobs (int numWorkers);
    void finishJob (Job& job, const ChildRender::Result& result);

    RenderOptions options;
    const std::string program;
    std::vector<Job> jobs;
    size_t done = 0;
    std::atomic<int> stoppedBy {0}; // the signal that stopped a render, and with it the batch
};
