#pragma once

#include "OutputFormat.h"
#include "UsageError.h"

#include <string>
#include <vector>

/** What vantorel-render was asked to do, read from its command line. Settings keep their
    command-line order, so anything after --state overrides what the state block says. Paths
    are kept as the bytes they were given as (a file name need not be UTF-8). */
struct RenderOptions
{
    struct Setting
    {
        enum class Kind
        {
            parameter, // set parameterId to plainValue
            stateFile  // restore the state block in stateFile
        };

        Kind kind = Kind::parameter;
        const char* parameterId = nullptr;
        float plainValue = 0.0f;
        std::string stateFile;
    };

    using UsageError = ::UsageError;

    std::vector<std::string> inputs; // one without --out-dir; "-" is standard input
    std::string output;              // "-" is standard output; empty with --out-dir
    std::string outDir;              // set: a batch, each input rendered into it under its own name
    int jobs = 0;                    // renders at a time in a batch; 0: one per core
    std::vector<Setting> settings;
    std::string saveStateFile; // empty: no state is written; "-" is standard output
    int blockSize = 512;
    bool replaceNonFinite = false;
    bool measure = false; // loudness and peaks of the input and the output
    OutputFormat::WordLength bits = OutputFormat::WordLength::asInput;
    bool dither = true;
    bool quiet = false;
    bool helpRequested = false;
    bool versionRequested = false;

    /** The options of one render as given (all but --out-dir, --jobs and --quiet), each as
        --name=value, for handing to the render of each file of a batch. */
    std::vector<std::string> renderArguments;

    bool isBatch() const { return !outDir.empty(); }
    bool wantsState() const { return !saveStateFile.empty(); }

    static constexpr int minBlockSize = 1;
    static constexpr int maxBlockSize = 8192;
    static constexpr int maxJobs = 256;

    /** Reads the arguments after the program name. Throws UsageError. */
    static RenderOptions parse (const std::vector<std::string>& arguments);

    static std::string helpText();
    static std::string versionText();
};
