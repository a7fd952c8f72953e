// vantorel-render: runs an audio file through the Vantorel KS-250 processor offline.
//   vantorel-render INPUT OUTPUT [options]      (see --help)

#include "InterruptCleanup.h"
#include "OfflineRenderer.h"
#include "RenderOptions.h"

#include <juce_events/juce_events.h>

#include <csignal>
#include <iostream>

namespace
{
constexpr const char* toolName = "vantorel-render";

int report (const char* message, int exitCode)
{
    std::cerr << toolName << ": error: " << message << std::endl;
    return exitCode;
}
} // namespace

int main (int argc, char** argv)
{
    // The processor's parameter tree expects JUCE's message manager, as in any host.
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;

    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));

    RenderOptions options;
    try
    {
        options = RenderOptions::parse (arguments);
    }
    catch (const RenderOptions::UsageError& error)
    {
        return report (error.what(), 2);
    }

    if (options.helpRequested)
    {
        std::cout << RenderOptions::helpText();
        return 0;
    }

    InterruptCleanup::install();

    // A reader that goes away (a closed pipe) is a write error to report, not a silent death.
    ::signal (SIGPIPE, SIG_IGN);

    try
    {
        OfflineRenderer renderer (options);
        renderer.setProgressCallback ([] (int percent)
                                      { std::cerr << toolName << ": " << percent << "%" << std::endl; });
        renderer.setWarningCallback ([] (const juce::String& warning)
                                     { std::cerr << toolName << ": warning: " << warning << std::endl; });
        renderer.run();
    }
    catch (const OfflineRenderer::Failure& failure)
    {
        return report (failure.what(), 1);
    }

    return 0;
}
