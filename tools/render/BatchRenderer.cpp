/*
 * Renders a list of inputs into one folder, each in its own child process, and sums up the outcome
 * as an exit code. run() first has planJobs() check the whole batch; runJobs() then starts worker
 * threads that take the next job index, run a child and pass its result to finishJob(). The
 * workers share the printing mutex, which also guards the done count, and stoppedBy, which holds
 * the signal that ended the batch. The summary and the loudness table are made from the jobs after
 * the threads have joined.
 */
#include "BatchRenderer.h"

#include "BatchSignals.h"
#include "ChildRender.h"
#include "FileIdentity.h"
#include "RenderFailure.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <iostream>
#include <map>
#include <mutex>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{
constexpr const char* toolName = "vantorel-render";
// Held for a whole message, so that output from different workers does not mix. finishJob() holds
// it while writing to std::cerr directly; calling say() from there would lock the same mutex
// twice.
std::mutex printing;

void say (const std::string& line)
{
    const std::lock_guard<std::mutex> guard (printing);
    std::cerr << line << std::flush;
}

std::string fileNameOf (const std::string& path)
{
    auto name = path;
    while (name.size() > 1 && name.back() == '/')
        name.pop_back();
    const auto slash = name.find_last_of ('/');
    return slash == std::string::npos ? name : name.substr (slash + 1);
}

int openDescriptors()
{
    int count = 0;
    if (DIR* folder = ::opendir ("/proc/self/fd"))
    {
        // Skips "." and ".."; the descriptor that opendir itself holds is counted too. If the
        // folder cannot be opened the count is 0.
        while (const dirent* entry = ::readdir (folder))
            count += entry->d_name[0] != '.' ? 1 : 0;
        ::closedir (folder);
    }
    return count;
}

/** How many renders can run at once within the open-file limit: each holds the two ends of a
    pipe here while it starts, and one while it runs. */
int rendersTheLimitAllows()
{
    rlimit limit {};
    if (::getrlimit (RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return RenderOptions::maxJobs;
    // With a limit of 256 and 10 descriptors open, spare is 245 and 122 renders fit, before the
    // cap of maxJobs. The clamp leaves one render even when spare is zero or negative.
    const auto spare = (long long) limit.rlim_cur - openDescriptors() - 1;
    return (int) std::clamp<long long> (spare / 2, 1, RenderOptions::maxJobs);
}

std::string signalName (int signalNumber)
{
    const char* abbreviation = ::sigabbrev_np (signalNumber);
    return abbreviation != nullptr ? std::string ("SIG") + abbreviation : "signal " + std::to_string (signalNumber);
}

bool endsTheBatch (int signalNumber)
{
    return signalNumber == SIGINT || signalNumber == SIGTERM || signalNumber == SIGHUP;
}
} // namespace

BatchRenderer::BatchRenderer (RenderOptions optionsToUse, std::string programToRun)
    : options (std::move (optionsToUse))
    , program (std::move (programToRun))
{
}

// Returns 0 when no file failed, 1 when some did, 2 when the plan was refused, and 128 plus the
// signal number when the batch was stopped, such as 130 for SIGINT.
int BatchRenderer::run()
{
    if (!planJobs())
        return 2;

    BatchSignals::install();

    const auto cores = (int) std::thread::hardware_concurrency();
    // hardware_concurrency() may return 0 when the count is unknown, hence the floor of one.
    // Workers beyond the number of jobs would have nothing to do: 8 cores and 3 files give 3.
    auto workers = std::min (options.jobs > 0 ? options.jobs : std::max (1, cores), (int) jobs.size());
    if (const auto allowed = rendersTheLimitAllows(); allowed < workers)
    {
        // The warning is kept for a count that was asked for; a default one is lowered silently.
        if (options.jobs > 0)
            say (std::string (toolName) + ": warning: --jobs " + std::to_string (options.jobs) + ": " +
                 std::to_string (allowed) + " at a time, as many as the open-file limit (ulimit -n) allows\n");
        workers = allowed;
    }
    runJobs (workers);

    if (const int signalNumber = stoppedBy.load(); signalNumber != 0)
    {
        size_t notRendered = 0;
        for (const auto& job : jobs)
            notRendered += job.rendered ? 0 : 1;
        say (std::string (toolName) + ": error: the batch was stopped by " + signalName (signalNumber) + ": " +
             std::to_string (notRendered) + " of " + std::to_string (jobs.size()) + " files not rendered\n");
        return 128 + signalNumber;
    }

    if (options.measure)
        printMeasurements();

    std::string failed;
    int failures = 0;
    for (const auto& job : jobs)
        if (job.failed)
            failed += (failures++ == 0 ? "" : ", ") + quoted (job.input);

    if (failures == 0)
        return 0;

    say (std::string (toolName) + ": error: " + std::to_string (failures) + " of " + std::to_string (jobs.size()) +
         " files failed: " + failed + "\n");
    return 1;
}

void BatchRenderer::printMeasurements() const
{
    // "-23.0 LUFS integrated, 0.0 LU range, ..." gives its four numbers, input -> output.
    const auto numbers = [] (const std::string& reading)
    {
        std::vector<std::string> values;
        for (size_t start = 0; start < reading.size();)
        {
            values.push_back (reading.substr (start, reading.find (' ', start) - start));
            const auto comma = reading.find (", ", start);
            start = comma == std::string::npos ? reading.size() : comma + 2;
        }
        // Fills up a reading with fewer parts, so the table can index four values: "-23.0 LUFS
        // integrated, 0.0 LU range" gives -23.0, 0.0, ? and ?.
        values.resize (4, "?");
        return values;
    };

    std::vector<std::vector<std::string>> rows {
        {"file", "integrated LUFS", "range LU", "sample peak dBFS", "true peak dBTP"}};
    for (const auto& job : jobs)
    {
        // A job that lacks either reading, as when its render failed before printing it, gets no
        // row.
        if (job.inputReading.empty() || job.outputReading.empty())
            continue;
        const auto in = numbers (job.inputReading), out = numbers (job.outputReading);
        rows.push_back ({fileNameOf (job.input)});
        for (size_t i = 0; i < 4; ++i)
            rows.back().push_back (in[i] + " -> " + out[i]);
    }
    if (rows.size() == 1)
        return;

    std::vector<size_t> widths (rows[0].size(), 0);
    for (const auto& row : rows)
        for (size_t i = 0; i < row.size(); ++i)
            widths[i] = std::max (widths[i], row[i].size());

    std::string table = std::string (toolName) + ": loudness and peaks, input -> output:\n";
    for (const auto& row : rows)
    {
        std::string line = " ";
        // Pads a cell to its column's width plus one, and the next cell brings its own space, so
        // columns stand two apart. The last cell gets no padding, which keeps blanks off the
        // line's end.
        for (size_t i = 0; i < row.size(); ++i)
            line += " " + row[i] + std::string (i + 1 < row.size() ? widths[i] - row[i].size() + 1 : 0, ' ');
        table += line + "\n";
    }
    say (table);
}

// Checks every input before anything is rendered, so a refusal leaves no half-done batch. The jobs
// gathered until then stay unused, because run() returns at once on false.
bool BatchRenderer::planJobs()
{
    const auto refuse = [] (const std::string& why)
    {
        say (std::string (toolName) + ": error: " + why + "\n");
        return false;
    };

    struct stat folder
    {
    };
    if (::stat (options.outDir.c_str(), &folder) != 0)
        return refuse ("cannot write into " + quoted (options.outDir) + ": " +
                       (errno == ENOENT ? std::string ("no such folder") : systemError (errno)));
    if (!S_ISDIR (folder.st_mode))
        return refuse ("cannot write into " + quoted (options.outDir) + ": it is not a folder");

    std::vector<FileIdentity> inputIdentities;
    for (const auto& input : options.inputs)
        inputIdentities.push_back (FileIdentity::of (input));

    std::map<std::string, std::string> inputByName;
    for (const auto& input : options.inputs)
    {
        const auto name = fileNameOf (input);
        const auto output = options.outDir + "/" + name;

        // Inputs clash when only their folders differ, as a/x.wav and b/x.wav do, and also when
        // the same one is listed twice.
        if (const auto earlier = inputByName.find (name); earlier != inputByName.end())
            return refuse (quoted (earlier->second) + " and " + quoted (input) + " would both be written to " +
                           quoted (output) + "; nothing was rendered");
        inputByName[name] = input;

        const auto outputIdentity = FileIdentity::of (output);
        // Compared with all the inputs, not just its own, since an output could replace a file
        // that another job has yet to read.
        for (size_t other = 0; other < inputIdentities.size(); ++other)
            if (outputIdentity == inputIdentities[other])
                return refuse (quoted (output) + " would be written over the input " + quoted (options.inputs[other]) +
                               "; choose another --out-dir (nothing was rendered)");

        jobs.push_back ({input, output, false, false, {}, {}});
    }
    return true;
}

void BatchRenderer::runJobs (int numWorkers)
{
    std::atomic<size_t> next {0};
    std::vector<std::thread> workers;

    for (int worker = 0; worker < std::min<int> (numWorkers, (int) jobs.size()); ++worker)
        workers.emplace_back (
            [this, &next]
            {
                // The stop is tested before an index is taken. next++ gives each index to a single
                // worker, so no two threads write the same job; an index past the end finishes the
                // loop.
                for (size_t index; stoppedBy.load() == 0 && (index = next++) < jobs.size();)
                {
                    auto arguments = options.renderArguments;
                    arguments.insert (arguments.end(), {"--quiet", "--", jobs[index].input, jobs[index].output});
                    finishJob (jobs[index], ChildRender::run (program, arguments));
                }
            });

    for (auto& worker : workers)
        worker.join();
}

void BatchRenderer::finishJob (Job& job, const ChildRender::Result& result)
{
    // A render stopped by a signal that ends batches stops this one: someone means it to end.
    if (endsTheBatch (result.signalNumber))
    {
        int none = 0;
        // Only the first such signal is stored, so stopRenders is called once even if other
        // children come back with one too. Returning here leaves rendered false, and run() counts
        // the file as not rendered.
        if (stoppedBy.compare_exchange_strong (none, result.signalNumber))
            BatchSignals::stopRenders (result.signalNumber);
        return;
    }

    const std::lock_guard<std::mutex> guard (printing);
    const int exitCode = result.exitCode;

    // A render's readings go into the table at the end; all else it says is passed on as it comes.
    std::string errors;
    const std::string inputLine = std::string (toolName) + ": input: ",
                      outputLine = std::string (toolName) + ": output: ";
    for (size_t start = 0; start < result.standardError.size();)
    {
        auto end = result.standardError.find ('\n', start);
        end = end == std::string::npos ? result.standardError.size() : end + 1;
        const auto line = result.standardError.substr (start, end - start);
        if (options.measure && line.rfind (inputLine, 0) == 0)
            job.inputReading = line.substr (inputLine.size());
        else if (options.measure && line.rfind (outputLine, 0) == 0)
            job.outputReading = line.substr (outputLine.size());
        else
            errors += line;
        start = end;
    }

    // On a terminal the count is one line, rewritten in place; elsewhere a line per file.
    static const bool terminal = ::isatty (STDERR_FILENO) != 0;
    const bool hasMessages = !errors.empty() || exitCode != 0;
    // The cursor still stands on the count line from the file before, so messages need a line
    // break first.
    if (terminal && hasMessages && done > 0 && !options.quiet)
        std::cerr << "\n";

    job.failed = exitCode != 0;
    // Set for failed renders too: it tells a job that was dealt with from one that was stopped or
    // not begun.
    job.rendered = true;
    if (result.startError != 0)
        std::cerr << toolName << ": error: cannot render " << quoted (job.input)
                  << ": its render could not be started (" << systemError (result.startError) << ")\n";
    else if (result.signalNumber != 0)
        std::cerr << toolName << ": error: cannot render " << quoted (job.input) << ": its render was killed by "
                  << signalName (result.signalNumber) << " (" << ::strsignal (result.signalNumber) << ")\n";
    else if (job.failed && errors.empty())
        std::cerr << toolName << ": error: cannot render " << quoted (job.input) << ": the render ended abnormally\n";
    std::cerr << errors;

    ++done;
    // On a terminal the line break is held back until the last file, so that the next count can
    // overwrite this one.
    if (!options.quiet)
        std::cerr << (terminal ? "\r" : "") << toolName << ": " << done << " of " << jobs.size() << " files done"
                  << (terminal && done < jobs.size() ? "" : "\n");
    std::cerr << std::flush;
}
