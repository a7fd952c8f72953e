#pragma once

#include <juce_core/juce_core.h>

/** Runs a program to completion with its standard output and error captured separately
    (JUCE's ChildProcess merges the two, and the tool's errors must be told apart). */
struct CommandRunner
{
    struct Result
    {
        int exitCode = -1; // -1 when it did not start or did not exit normally
        juce::String standardOutput;
        juce::String standardError;
    };

    /** command[0] is the program's full path. Standard input is /dev/null. */
    static Result run (const juce::StringArray& command);
};
