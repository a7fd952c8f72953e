#pragma once

#include "AudioFileFormat.h"
#include "RenderFailure.h"
#include "RenderOptions.h"

#include <functional>

class AudioFileReader;
class VantorelProcessor;

/** Runs one file through a VantorelProcessor the way a host does offline: parameters set
    through the processor's own parameter objects, buses set to the file's channel count,
    prepareToPlay at the file's rate, then processBlock block by block. The file is read and
    written in large chunks whatever the block size, in the input's own format and depth;
    a regular output is written to a temporary beside it, checked, and only then moved into
    place, while a device, a FIFO or standard output is written directly. */
class OfflineRenderer
{
public:
    using Failure = RenderFailure;

    /** Called with the percentage done (10, 20 ... 100) on files longer than ten seconds. */
    using ProgressCallback = std::function<void (int percent)>;

    /** Called with a one-line warning that does not stop the render. */
    using WarningCallback = std::function<void (const juce::String& warning)>;

    explicit OfflineRenderer (RenderOptions options);
    ~OfflineRenderer();

    void setProgressCallback (ProgressCallback callback) { progress = std::move (callback); }
    void setWarningCallback (WarningCallback callback) { warning = std::move (callback); }

    /** Renders INPUT into OUTPUT (and writes the state block when asked). Throws Failure;
        on failure a regular OUTPUT and the state file are left as they were. */
    void run();

    /** Files at least this long report progress. */
    static constexpr double progressThresholdSeconds = 10.0;

    /** Frames read, processed and written at a time (a whole number of blocks). */
    static constexpr int chunkFrames = 65536;

private:
    AudioContainer chooseOutputContainer (AudioContainer inputContainer) const;
    void checkNonFiniteSamples();
    void applySettings (VantorelProcessor& processor) const;
    static void restoreState (VantorelProcessor& processor, const juce::File& stateFile);
    void checkWrittenFile (const juce::File& file, const AudioFileFormat& expected) const;

    RenderOptions options;
    ProgressCallback progress;
    WarningCallback warning;
};
