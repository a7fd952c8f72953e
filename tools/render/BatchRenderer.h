#pragma once

#include "RenderOptions.h"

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
        could not start. Messages go to stderr as they come. */
    int run();

private:
    struct Job
    {
        std::string input, output;
        bool failed = false;
    };

    bool planJobs();
    void runJobs (int numWorkers);
    void finishJob (Job& job, const std::string& errors, int exitCode);

    RenderOptions options;
    const std::string program;
    std::vector<Job> jobs;
    size_t done = 0;
};
