// vantorel-render: runs audio files through the Vantorel KS-250 processor offline.
//   vantorel-render INPUT OUTPUT [options]
//   vantorel-render --out-dir DIR [options] INPUT...      (see --help)

#include "BatchRenderer.h"
#include "BatchSignals.h"
#include "InterruptCleanup.h"
#include "OfflineRenderer.h"
#include "RenderOptions.h"

#include <juce_events/juce_events.h>

#include <climits>
#include <csignal>
#include <iostream>
#include <unistd.h>

namespace
{
constexpr const char* toolName = "vantorel-render";

int report (const char* message, int exitCode)
{
    std::cerr << toolName << ": error: " << message << std::endl;
    return exitCode;
}

/** This very program, for the renders of a batch. */
std::string ownPath (const char* argv0)
{
    char path[PATH_MAX] = {};
    const auto length = ::readlink ("/proc/self/exe", path, sizeof (path) - 1);
    return length > 0 ? std::string (path, (size_t) length) : std::string (argv0);
}

int renderOne (const RenderOptions& options)
{
    InterruptCleanup::install();
    BatchSignals::followParent();

    // The processor's parameter tree expects JUCE's message manager, as in any host.
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;

    try
    {
        OfflineRenderer renderer (options);
        if (!options.quiet)
            renderer.setProgressCallback ([] (int percent)
                                          { std::cerr << toolName << ": " << percent << "%" << std::endl; });
        renderer.setWarningCallback ([] (const std::string& warning)
                                     { std::cerr << toolName << ": warning: " << warning << std::endl; });
        renderer.setMeasureCallback ([] (const std::string& line)
                                     { std::cerr << toolName << ": " << line << std::endl; });
        renderer.run();
    }
    catch (const RenderFailure& failure)
    {
        return report (failure.what(), 1);
    }
    catch (const UsageError& error)
    {
        return report (error.what(), 2);
    }

    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    RenderOptions options;
    try
    {
        options = RenderOptions::parse (std::vector<std::string> (argv + 1, argv + argc));
    }
    catch (const UsageError& error)
    {
        return report (error.what(), 2);
    }

    if (options.helpRequested || options.versionRequested)
    {
        std::cout << (options.helpRequested ? RenderOptions::helpText() : RenderOptions::versionText());
        return 0;
    }

    // A reader that goes away (a closed pipe) is a write error to report, not a silent death.
    ::signal (SIGPIPE, SIG_IGN);

    if (options.isBatch())
        return BatchRenderer (options, ownPath (argv[0])).run();

    return renderOne (options);
}
