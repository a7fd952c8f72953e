#pragma once

#include "AudioFileFormat.h"
#include "LoudnessMeter.h"
#include "RenderFailure.h"
#include "RenderOptions.h"

#include <functional>
#include <memory>
#include <string>

class AudioFileReader;
class AudioFileWriter;
class OutputTarget;
class VantorelProcessor;

/** Runs one file through a VantorelProcessor the way a host does offline: parameters set
    through the processor's own parameter objects, buses set to the file's channel count,
    prepareToPlay at the file's rate, then processBlock block by block. Reading, processing
    and writing overlap (ChunkPipeline); the output goes to its OutputTarget, which puts it in
    place only once it is whole and read back. */
class OfflineRenderer
{
public:
    using Failure = RenderFailure;

    /** Called with the percentage done (10, 20 ... 100) on files longer than ten seconds. */
    using ProgressCallback = std::function<void (int percent)>;

    /** Called with a one-line warning that does not stop the render. */
    using WarningCallback = std::function<void (const std::string& warning)>;

    /** options.inputs holds the one input. */
    explicit OfflineRenderer (RenderOptions options);
    ~OfflineRenderer();

    void setProgressCallback (ProgressCallback callback) { progress = std::move (callback); }
    void setWarningCallback (WarningCallback callback) { warning = std::move (callback); }

    /** Called, with --measure, once the output is in place: "input: <reading>", then "output: ...". */
    void setMeasureCallback (WarningCallback callback) { measured = std::move (callback); }

    /** Renders INPUT into OUTPUT (and writes the state block when asked). Throws Failure, or
        UsageError for a word length the output's format cannot hold; on failure a regular
        OUTPUT and the state file are left as they were. */
    void run();

    /** Files at least this long report progress. */
    static constexpr double progressThresholdSeconds = 10.0;

    /** Frames read, processed and written at a time (a whole number of blocks). */
    static constexpr int chunkFrames = 65536;

private:
    struct Scan;

    AudioFileFormat chooseOutputFormat (const AudioFileFormat& input) const;
    std::unique_ptr<OutputTarget> openState (const OutputTarget& output) const;
    void prepare (VantorelProcessor& processor, const AudioFileFormat& input) const;
    /** Returns the frames rendered. */
    int64_t render (AudioFileReader& reader, VantorelProcessor& processor, AudioFileWriter& writer, Scan& scan);
    /** Says, in one warning, that the output keeps less of each sample than the input held. */
    void reportNarrowing (const AudioFileFormat& inputFormat, const AudioFileFormat& outputFormat) const;
    void reportScan (const Scan& scan, const AudioFileFormat& input, int64_t clipped,
                     const AudioFileFormat& output) const;
    void checkWrittenFile (int descriptor, const AudioFileFormat& expected, const std::string& description) const;
    static void writeState (VantorelProcessor& processor, OutputTarget& state);

    RenderOptions options;
    std::string input;
    ProgressCallback progress;
    WarningCallback warning, measured;
    std::unique_ptr<LoudnessMeter> inputMeter, outputMeter;
};
