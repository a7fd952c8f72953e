#pragma once

#include <juce_core/juce_core.h>

#include <sys/types.h>

/** Runs a program to completion with its standard output and error captured separately
    (JUCE's ChildProcess merges the two, and the tool's errors must be told apart). */
struct CommandRunner
{
    struct Result
    {
        int exitCode = -1; // -1 when it did not start or did not exit normally
        juce::String standardOutput;
        juce::MemoryBlock standardOutputBytes; // the same, as written (audio, say)
        juce::String standardError;
    };

    /** command[0] is the program's full path. Standard input is /dev/null. It runs in
        workingDirectory when one is given, else in this process's. */
    static Result run (const juce::StringArray& command, const juce::File& workingDirectory = {});

    /** Starts a program without waiting for it, its standard output and error sent to the
        given files (or /dev/null). Returns its process id, or -1 when it did not start. */
    static pid_t start (const juce::StringArray& command, const char* outPath = "/dev/null",
                        const char* errPath = "/dev/null", const juce::File& workingDirectory = {});
};
