#pragma once

// vantorel-render as a user runs it: a separate process, files in, files out.

#include "ArtefactPath.h"
#include "CommandRunner.h"
#include "ScratchFolder.h"
#include "TestAudio.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>

namespace rendertool
{
inline const juce::File& tool()
{
    static const juce::File renderTool {VANTOREL_ARTEFACT (VANTOREL_RENDER_TOOL)};
    return renderTool;
}

inline CommandRunner::Result render (const juce::StringArray& arguments, const juce::File& workingDirectory = {})
{
    juce::StringArray command {tool().getFullPathName()};
    command.addArray (arguments);
    return CommandRunner::run (command, workingDirectory);
}

/** Runs a bash command line in which "$R" is the renderer, for what an argument list cannot
    say: redirections, pipes, names that are not UTF-8. */
inline CommandRunner::Result shell (const juce::String& commandLine, const juce::File& workingDirectory)
{
    return CommandRunner::run ({"/bin/bash", "-c", "R='" + tool().getFullPathName() + "'; " + commandLine},
                               workingDirectory);
}

inline juce::String describe (const CommandRunner::Result& result)
{
    return "exit " + juce::String (result.exitCode) + ", stderr: " + result.standardError;
}

inline bool isRoot()
{
    return geteuid() == 0;
}

class RenderTool : public testing::Test
{
protected:
    ScratchFolder scratch;

    juce::File makeInput (const juce::String& name, const juce::String& format, int bits, int channels, double rate,
                          double seconds)
    {
        auto samples = testaudio::musicLike (channels, rate, (int) std::lround (rate * seconds));
        testaudio::quantise (samples, bits == 32 ? 0 : bits);
        const auto file = scratch / name;
        testaudio::write (file, format, bits, samples, rate);
        return file;
    }

    /** Renders and expects success with nothing on stdout or stderr. */
    testaudio::FileContents renderOk (const juce::StringArray& arguments, const juce::File& output)
    {
        const auto result = render (arguments);
        EXPECT_EQ (result.exitCode, 0) << describe (result);
        EXPECT_TRUE (result.standardError.isEmpty()) << result.standardError;
        EXPECT_TRUE (result.standardOutput.isEmpty()) << result.standardOutput;
        return testaudio::read (output);
    }
};
} // namespace rendertool
