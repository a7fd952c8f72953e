#pragma once

#include "RenderOptions.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>
#include <memory>
#include <stdexcept>

class VantorelProcessor;

/** Runs one file through a VantorelProcessor the way a host does offline: parameters set
    through the processor's own parameter objects, buses set to the file's channel count,
    prepareToPlay at the file's rate, then processBlock block by block. The result is written
    to a temporary file beside OUTPUT, checked, and only then moved into place. */
class OfflineRenderer
{
public:
    /** Anything that stops the render; the message is one line, without the tool's name. */
    struct Failure : std::runtime_error
    {
        using std::runtime_error::runtime_error;
    };

    /** Called with the percentage done (10, 20 ... 100) on files longer than ten seconds. */
    using ProgressCallback = std::function<void (int percent)>;

    explicit OfflineRenderer (RenderOptions options);
    ~OfflineRenderer();

    void setProgressCallback (ProgressCallback callback) { progress = std::move (callback); }

    /** Renders INPUT into OUTPUT (and writes the state block when asked). Throws Failure;
        on failure OUTPUT and the state file are left as they were. */
    void run();

    /** Files at least this long report progress. */
    static constexpr double progressThresholdSeconds = 10.0;

private:
    struct OpenedInput
    {
        std::unique_ptr<juce::AudioFormatReader> reader;
        juce::AudioFormat* format = nullptr;
    };

    OpenedInput openInput();
    juce::AudioFormat& chooseOutputFormat (juce::AudioFormat& inputFormat) const;
    static int chooseBitDepth (juce::AudioFormat& format, int inputBits);
    void applySettings (VantorelProcessor& processor) const;
    static void restoreState (VantorelProcessor& processor, const juce::File& stateFile);
    void process (VantorelProcessor& processor, juce::AudioFormatReader& reader, juce::AudioFormatWriter& writer,
                  bool uncompressedInput);
    bool writeBlock (juce::AudioFormatWriter& writer, const juce::AudioBuffer<float>& block,
                     juce::HeapBlock<int>& scratch);
    void checkWrittenFile (const juce::File& file, juce::AudioFormat& format, const juce::AudioFormatReader& source);

    RenderOptions options;
    juce::AudioFormatManager formats;
    ProgressCallback progress;
};
