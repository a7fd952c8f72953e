#pragma once

#include <juce_core/juce_core.h>

/** Removes the renderer's temporary files when it is interrupted (Ctrl-C, kill, a closed
    terminal), so nothing half-written is left beside the output. Only async-signal-safe
    calls run in the handler; files are registered from the main thread. */
class InterruptCleanup
{
public:
    /** Installs the handlers for SIGINT, SIGTERM and SIGHUP. */
    static void install();

    /** Registers a file to delete on interruption; forget it once it has been moved or removed. */
    static void watch (const juce::File& file);
    static void forget (const juce::File& file);

    /** Watches a file for as long as it lives. */
    struct Scope
    {
        explicit Scope (const juce::File& fileToWatch)
            : file (fileToWatch)
        {
            watch (file);
        }
        ~Scope() { forget (file); }

        const juce::File file;
        JUCE_DECLARE_NON_COPYABLE (Scope)
    };
};
