#include "BatchRenderer.h"

#include "ChildRender.h"
#include "FileIdentity.h"
#include "RenderFailure.h"

#include <atomic>
#include <iostream>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{
constexpr const char* toolName = "vantorel-render";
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
} // namespace

BatchRenderer::BatchRenderer (RenderOptions optionsToUse, std::string programToRun)
    : options (std::move (optionsToUse))
    , program (std::move (programToRun))
{
}

int BatchRenderer::run()
{
    if (!planJobs())
        return 2;

    const auto cores = (int) std::thread::hardware_concurrency();
    runJobs (options.jobs > 0 ? options.jobs : std::max (1, cores));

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
    if (::stat (options.outDir.c_str(), &folder) != 0 || !S_ISDIR (folder.st_mode))
        return refuse ("cannot write into " + quoted (options.outDir) + ": it is not a folder");

    std::vector<FileIdentity> inputIdentities;
    for (const auto& input : options.inputs)
        inputIdentities.push_back (FileIdentity::of (input));

    std::map<std::string, std::string> inputByName;
    for (const auto& input : options.inputs)
    {
        const auto name = fileNameOf (input);
        const auto output = options.outDir + "/" + name;

        if (const auto earlier = inputByName.find (name); earlier != inputByName.end())
            return refuse (quoted (earlier->second) + " and " + quoted (input) + " would both be written to " +
                           quoted (output) + "; nothing was rendered");
        inputByName[name] = input;

        const auto outputIdentity = FileIdentity::of (output);
        for (size_t other = 0; other < inputIdentities.size(); ++other)
            if (outputIdentity == inputIdentities[other])
                return refuse (quoted (output) + " would be written over the input " + quoted (options.inputs[other]) +
                               "; choose another --out-dir (nothing was rendered)");

        jobs.push_back ({input, output});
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
                for (size_t index; (index = next++) < jobs.size();)
                {
                    auto arguments = options.renderArguments;
                    arguments.insert (arguments.end(), {"--quiet", "--", jobs[index].input, jobs[index].output});
                    const auto result = ChildRender::run (program, arguments);
                    finishJob (jobs[index], result.standardError, result.exitCode);
                }
            });

    for (auto& worker : workers)
        worker.join();
}

void BatchRenderer::finishJob (Job& job, const std::string& errors, int exitCode)
{
    const std::lock_guard<std::mutex> guard (printing);

    // On a terminal the count is one line, rewritten in place; elsewhere a line per file.
    static const bool terminal = ::isatty (STDERR_FILENO) != 0;
    const bool hasMessages = !errors.empty() || exitCode != 0;
    if (terminal && hasMessages && done > 0 && !options.quiet)
        std::cerr << "\n";

    job.failed = exitCode != 0;
    if (job.failed && errors.empty())
        std::cerr << toolName << ": error: cannot render " << quoted (job.input) << ": the render ended abnormally\n";
    std::cerr << errors;

    ++done;
    if (!options.quiet)
        std::cerr << (terminal ? "\r" : "") << toolName << ": " << done << " of " << jobs.size() << " files done"
                  << (terminal && done < jobs.size() ? "" : "\n");
    std::cerr << std::flush;
}
