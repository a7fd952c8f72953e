#pragma once

#include <juce_core/juce_core.h>

#include <stdexcept>
#include <vector>

/** What vantorel-render was asked to do, read from its command line. Settings keep their
    command-line order, so anything after --state overrides what the state block says. */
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
        juce::String parameterId;
        float plainValue = 0.0f;
        juce::File stateFile;
    };

    /** A command line that cannot be run; the message is one line, without the tool's name. */
    struct UsageError : std::runtime_error
    {
        using std::runtime_error::runtime_error;
    };

    juce::File input;
    juce::File output;
    bool outputIsStandardOutput = false; // OUTPUT was given as "-"
    std::vector<Setting> settings;
    juce::File saveStateFile; // empty path: no state is written
    bool saveStateIsStandardOutput = false;
    int blockSize = 512;
    bool replaceNonFinite = false;
    bool helpRequested = false;

    bool wantsState() const { return saveStateIsStandardOutput || saveStateFile != juce::File(); }

    static constexpr int minBlockSize = 1;
    static constexpr int maxBlockSize = 8192;

    /** Reads the arguments after the program name. Relative paths are taken from the
        current working directory. Throws UsageError. */
    static RenderOptions parse (const juce::StringArray& arguments);

    static juce::String helpText();
};
