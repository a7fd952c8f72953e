/*
 * Renders one input file through the processor into one output, with an optional state file beside
 * it. run is the whole sequence: it opens the reader, settles the format, refuses impossible
 * targets, prepares the processor, streams the audio, adds metadata, reads the result back and
 * only then commits. render drives a three-stage pipeline of reading, processing and writing in
 * chunks, and the Scan it fills is judged afterwards by reportScan. Failures are thrown through
 * failRender, so the commits at the end of run are reached only when everything before them went
 * well.
 */
#include "OfflineRenderer.h"

#include "AudioFileReader.h"
#include "AudioFileWriter.h"
#include "ChunkPipeline.h"
#include "FileIdentity.h"
#include "FlacMetadata.h"
#include "OggComments.h"
#include "OutputFormat.h"
#include "OutputTarget.h"
#include "StateFile.h"
#include "VantorelProcessor.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <unistd.h>

namespace
{
/** Hands the processor its blocks in place: float buffers, as a host hands them, wherever a
    float holds every bit of the input, so that such a render equals the plug-in's in any host;
    double buffers for wider samples (32-bit integers, 64-bit floats), which a float would cut
    short. */
class BlockProcessor
{
public:
    explicit BlockProcessor (VantorelProcessor& processorToUse)
        : processor (processorToUse)
    {
    }

    /** More bits than a float's 24. */
    static bool isWide (const AudioFileFormat& format)
    {
        // prepare and render both ask this, so the precision the processor is set to matches the
        // buffers it is handed.
        return format.sampleFormat() == SampleFormat::int32 || format.sampleFormat() == SampleFormat::float64;
    }

    /** Processes numFrames frames at offset. */
    template <typename Sample>
    void process (juce::AudioBuffer<Sample>& chunk, int offset, int numFrames)
    {
        // Refers to the chunk's own memory from offset on, so the processor's result replaces the
        // input there without a copy.
        juce::AudioBuffer<Sample> block (chunk.getArrayOfWritePointers(), chunk.getNumChannels(), offset, numFrames);
        const juce::ScopedLock lock (processor.getCallbackLock());
        processor.processBlock (block, midi);
    }

private:
    VantorelProcessor& processor;
    juce::MidiBuffer midi;
};

// Takes a channel counted from 0 and prints it from 1: frame 72000, channel 1 of a stereo file at
// 48000 Hz gives "frame 72000 (1.500 s), channel 2 (right)".
std::string whereIs (int64_t frame, int channel, int numChannels, int sampleRate)
{
    const std::string channelName = numChannels == 1 ? "mono" : (channel == 0 ? "left" : "right");
    char seconds[32];
    std::snprintf (seconds, sizeof (seconds), "%.3f", (double) frame / sampleRate);
    return "frame " + std::to_string (frame) + " (" + seconds + " s), channel " + std::to_string (channel + 1) + " (" +
           channelName + ")";
}

void writeAll (int descriptor, const char* bytes, size_t count, const std::string& description)
{
    // write may take only part of the bytes, so the loop goes on from where it stopped. A call
    // interrupted by a signal is repeated; a result of 0 counts as a failure, or the loop might
    // never end.
    while (count > 0)
    {
        const auto written = ::write (descriptor, bytes, count);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            failRender ("cannot write " + description + ": " + systemError (errno));
        bytes += written;
        count -= (size_t) written;
    }
}
} // namespace

/** The non-finite samples of a floating-point input: how many, and where the first is. */
struct OfflineRenderer::Scan
{
    // Totals over the whole input, since one Scan sees every chunk in turn. A firstFrame of -1
    // means none was found.
    int64_t count = 0, firstFrame = -1;
    int firstChannel = 0;
    double firstValue = 0.0;

    // position is the frame number of the chunk's first frame in the input, so that firstFrame
    // counts from the start of the file.
    template <typename Sample>
    void look (juce::AudioBuffer<Sample>& chunk, int numFrames, int64_t position, bool replace)
    {
        for (int channel = 0; channel < chunk.getNumChannels(); ++channel)
        {
            Sample* samples = chunk.getWritePointer (channel);
            for (int i = 0; i < numFrames; ++i)
                if (!std::isfinite (samples[i]))
                {
                    // Channels are searched one after the other, so a later channel can hold an
                    // earlier frame: left at 90, then right at 40, leaves 40. In the same frame
                    // the lower channel stays, as the comparison is strict.
                    if (firstFrame < 0 || position + i < firstFrame)
                    {
                        firstFrame = position + i;
                        firstChannel = channel;
                        // Kept before the sample is replaced, as reportScan names its kind (NaN or
                        // infinity).
                        firstValue = samples[i];
                    }
                    ++count;
                    if (replace)
                        samples[i] = 0;
                }
        }
    }
};

OfflineRenderer::OfflineRenderer (RenderOptions optionsToUse)
    : options (std::move (optionsToUse))
    , input (options.inputs.at (0))
{
}

OfflineRenderer::~OfflineRenderer() = default;

// The order matters: whatever can be refused from names, formats and settings is refused before
// the output is opened, and nothing is committed until the written file has been read back.
void OfflineRenderer::run()
{
    // Compare the files themselves: "./a.wav", a symlink or a hard link all name a.wav.
    const auto inputIdentity = input == "-" ? FileIdentity::ofDescriptor (STDIN_FILENO) : FileIdentity::of (input);
    AudioFileReader reader (input);
    const auto& inputFormat = reader.getFormat();
    const auto outputFormat = chooseOutputFormat (inputFormat);
    reportNarrowing (inputFormat, outputFormat);

    OutputTarget output (options.output, options.output == "-", "output");
    // Checked before open, so that the input is never opened for writing.
    if (output.getIdentity() == inputIdentity)
        failRender ("cannot write " + output.describe() +
                    ": it is the input file; the render needs a file of its own (write it elsewhere, then move it)");

    // A limit of 0 means that the container has none. The size is worked out beforehand, so a
    // render that cannot fit fails at once and not after hours of audio.
    if (const auto limit = OutputFormat::sizeLimit (outputFormat.container());
        limit > 0 && OutputFormat::predictedSize (outputFormat) > limit)
        failRender ("cannot write " + output.describe() + ": an " + outputFormat.containerName() +
                    " file holds at most 4 GB (" + std::to_string (limit) + " bytes), and this one would take " +
                    std::to_string (OutputFormat::predictedSize (outputFormat)) + " (write .wav or .flac instead)");

    // Null when no state file was asked for. openState compares it with the output; the input is
    // compared here.
    auto state = openState (output);
    if (state != nullptr && state->getIdentity() == inputIdentity)
        failRender ("cannot write " + state->describe() +
                    ": it is the input file; --save-state needs a file of its own");

    VantorelProcessor processor;
    // Comes before output.open, so a setting or channel layout that is refused stops the run
    // first.
    prepare (processor, inputFormat);

    const int descriptor = output.open();
    Scan scan;
    AudioFileWriter writer (descriptor, outputFormat, reader.getMetadata(), options.dither, output.describe());
    const auto isOgg = [] (const AudioFileFormat& format)
    { return (format.container() & SF_FORMAT_TYPEMASK) == SF_FORMAT_OGG; };
    const bool flacIn = inputFormat.container() == SF_FORMAT_FLAC, flacOut = outputFormat.container() == SF_FORMAT_FLAC;
    const bool oggIn = isOgg (inputFormat), oggOut = isOgg (outputFormat);
    const auto flacBlocks = flacIn ? FlacMetadata::readFrom (reader.getDescriptor()) : FlacMetadata();
    const auto oggComments = oggIn ? OggComments::readFrom (reader.getDescriptor()) : OggComments();

    // FLAC and Ogg hold their comments alike: each takes the other's as they are, and a WAV's
    // INFO fields beyond libsndfile's after its own.
    const auto& infoComments = reader.getMetadata().infoComments();
    // An input that is neither FLAC nor Ogg brings only its INFO fields, and these are added to
    // the comments the writer has already put into the output.
    const auto flacWritten = oggIn    ? FlacMetadata::withComments (oggComments.comments())
                             : flacIn ? flacBlocks
                                      : FlacMetadata::withComments (infoComments, true);
    const auto oggWritten = flacIn  ? OggComments::withComments (flacBlocks.comments())
                            : oggIn ? oggComments
                                    : OggComments::withComments (infoComments, true);
    // Gathers the names of everything that will be lost, so that the user gets one warning and not
    // one for each kind. The flag given to kinds says whether the comments do find a place in the
    // other format.
    auto leftOut = writer.getLeftOutMetadata();
    if (!flacOut)
        for (const auto& kind : flacBlocks.kinds (oggOut))
            leftOut.push_back (kind);
    if (!oggOut)
        for (const auto& kind : oggComments.kinds (flacOut))
            leftOut.push_back (kind);
    if (!leftOut.empty() && warning != nullptr)
    {
        std::string names;
        for (const auto& name : leftOut)
            names += (names.empty() ? "" : ", ") + name;
        warning ("the " + outputFormat.containerName() + " output cannot hold the input's " + names + "; left out");
    }
    if (flacBlocks.droppedReplayGain() && warning != nullptr)
        warning ("the input's REPLAYGAIN_* tags are left out: the render changed its gain");
    if (reader.getMetadata().loudnessDropped && warning != nullptr)
        warning ("the input's BWF loudness values are left out: the render changed its loudness");
    if (oggComments.droppedGain() && warning != nullptr)
        warning ("the input's REPLAYGAIN_* and R128_*_GAIN tags are left out: the render changed its gain");
    // render returns the number of frames processed; 0 means an input without audio, which is an
    // error and not an empty output.
    if (render (reader, processor, writer, scan) == 0)
        failRender ("cannot process " + reader.describe() + ": it holds no audio");
    // The metadata below is written into a finished file through the same descriptor, so the
    // writer has to be done with it first.
    writer.finish();
    if (flacOut && !flacWritten.isEmpty() && !flacWritten.writeInto (descriptor))
        failRender ("cannot write " + output.describe() + ": its metadata could not be written (" +
                    systemError (errno) + ")");
    if (oggOut && !oggWritten.isEmpty() && !oggWritten.writeInto (descriptor))
        failRender ("cannot write " + output.describe() + ": its comments could not be written (" +
                    systemError (errno) + ")");
    // Has to wait for the end of the render, when the counts are complete. It throws for
    // non-finite samples that were not to be replaced, and the output is then not committed.
    reportScan (scan, inputFormat, writer.getClippedCount(), outputFormat);

    // Read a file back before it replaces anything.
    checkWrittenFile (descriptor, outputFormat, output.describe());

    // Written in full before the output is committed, so a state that cannot be written also holds
    // the output back.
    if (state != nullptr)
        writeState (processor, *state);
    output.commit();
    if (state != nullptr)
        state->commit();

    // render makes both meters together, so testing one is enough. The readings are given only
    // after the files are in place.
    if (inputMeter != nullptr && measured != nullptr)
    {
        measured ("input: " + LoudnessMeter::describe (inputMeter->read()));
        measured ("output: " + LoudnessMeter::describe (outputMeter->read()));
    }
}

// Starts from a copy of the input's format, so channels, sample rate and frame count carry over
// and only the container and sample type can change.
AudioFileFormat OfflineRenderer::chooseOutputFormat (const AudioFileFormat& inputFormat) const
{
    auto format = inputFormat;
    format.sndfileFormat = OutputFormat::choose (inputFormat, options.output, options.bits);
    return format;
}

std::unique_ptr<OutputTarget> OfflineRenderer::openState (const OutputTarget& output) const
{
    if (!options.wantsState())
        return nullptr;

    auto state = std::make_unique<OutputTarget> (options.saveStateFile, options.saveStateFile == "-", "state");
    if (state->getIdentity() == output.getIdentity())
        failRender ("cannot write " + state->describe() +
                    ": it is the output file; --save-state needs a file of its own");
    return state;
}

// Brings the processor to the state a host would have it in before the first block: settings
// first, then the bus layout, the precision, and prepareToPlay last, as that one sets up for all
// the others.
void OfflineRenderer::prepare (VantorelProcessor& processor, const AudioFileFormat& inputFormat) const
{
    // Settings are applied in the order of the list, so a later one overrides an earlier one: a
    // parameter after a state file changes what the file restored.
    for (const auto& setting : options.settings)
    {
        if (setting.kind == RenderOptions::Setting::Kind::stateFile)
        {
            // What restore could not take comes back as text; it is a warning and does not stop
            // the render.
            if (const auto notTaken = StateFile::restore (processor.parameters, setting.stateFile);
                !notTaken.empty() && warning != nullptr)
                warning (notTaken);
            continue;
        }

        auto* parameter = processor.parameters.getParameter (setting.parameterId);
        jassert (parameter != nullptr);

        // As a host's automation would: a gesture around a normalised value.
        parameter->beginChangeGesture();
        // The option holds the value in the parameter's own units, while the call wants it between
        // 0 and 1.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (setting.plainValue));
        parameter->endChangeGesture();
    }

    const auto channels =
        inputFormat.numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (channels);
    layout.outputBuses.add (channels);
    if (!processor.setBusesLayout (layout))
        failRender ("the processor refused a " + channels.getDescription().toLowerCase().toStdString() + " layout");

    processor.setNonRealtime (true);
    // Precision has to be chosen before prepareToPlay, which a processor may use to set up for it.
    if (BlockProcessor::isWide (inputFormat))
        processor.setProcessingPrecision (juce::AudioProcessor::doublePrecision);
    processor.setRateAndBufferSizeDetails (inputFormat.sampleRate, options.blockSize);
    processor.prepareToPlay (inputFormat.sampleRate, options.blockSize);
}

// Streams the whole input through the processor and returns the frames processed. The middle stage
// scans, meters and processes each chunk in place, and the last one meters and writes it.
int64_t OfflineRenderer::render (AudioFileReader& reader, VantorelProcessor& processor, AudioFileWriter& writer,
                                 Scan& scan)
{
    const auto& format = reader.getFormat();
    const auto length = format.numFrames;
    // Integer samples cannot be NaN or infinite, so their scan is spared.
    const bool scanSamples = format.isFloatingPoint();
    // No progress without a known length to measure it against, nor for audio shorter than the
    // threshold.
    const bool reportProgress = progress != nullptr && length != AudioFileReader::unknownLength &&
                                (double) length >= progressThresholdSeconds * format.sampleRate;

    // A whole number of blocks per chunk, so the processor sees exactly the blocks a host would hand it.
    const int block = options.blockSize;
    const bool wide = BlockProcessor::isWide (format);
    BlockProcessor blocks (processor);
    // With a chunkFrames of 1000 and blocks of 300, a chunk would be 300 * 3 = 900 frames. Without
    // the max, a block longer than chunkFrames would give a chunk of 0 frames.
    ChunkPipeline pipeline (format.numChannels, block * std::max (1, chunkFrames / block), wide);
    int64_t position = 0;
    int nextPercent = 10;

    // Generic over the sample type, as one chunk holds floats or doubles. The work is done in a
    // fixed order: scan, measure, process, then count.
    const auto processChunk = [&] (auto& samples, int numFrames)
    {
        if (scanSamples)
            scan.look (samples, numFrames, position, options.replaceNonFinite);

        // After the scan: non-finite samples replaced by silence are measured as silence.
        if (inputMeter != nullptr)
            inputMeter->add (samples, numFrames);

        // The last block is shorter, exactly as a host would hand it.
        for (int offset = 0; offset < numFrames; offset += block)
            blocks.process (samples, offset, std::min (block, numFrames - offset));

        // Moved on only after the scan, which needs the position of the chunk's start.
        position += numFrames;
        // A loop, since one chunk can pass several steps: 250 of 1000 frames reports 10 and then
        // 20, as 25000 reaches 20 * 1000 but not 30 * 1000. Multiplying keeps the test in whole
        // numbers.
        while (reportProgress && nextPercent <= 100 && position * 100 >= (int64_t) nextPercent * length)
        {
            progress (nextPercent);
            nextPercent += 10;
        }
    };

    // Made before the pipeline starts, as its stages test these pointers.
    if (options.measure)
    {
        inputMeter = std::make_unique<LoudnessMeter> (format.numChannels, format.sampleRate);
        outputMeter = std::make_unique<LoudnessMeter> (format.numChannels, format.sampleRate);
    }

    // Each meter is fed on one stage's thread: the input as processed, the output as written.
    pipeline.run ([&] (ChunkPipeline::Chunk& chunk, int maxFrames)
                  { return wide ? reader.read (chunk.doubles, maxFrames) : reader.read (chunk.floats, maxFrames); },
                  [&] (ChunkPipeline::Chunk& chunk) {
                      wide ? processChunk (chunk.doubles, chunk.numFrames)
                           : processChunk (chunk.floats, chunk.numFrames);
                  },
                  [&] (ChunkPipeline::Chunk& chunk)
                  {
                      // Measured before the writer gets the chunk, so whatever write does to the
                      // samples is not in the reading.
                      if (outputMeter != nullptr)
                          wide ? outputMeter->add (chunk.doubles, chunk.numFrames)
                               : outputMeter->add (chunk.floats, chunk.numFrames);
                      if (wide)
                          writer.write (chunk.doubles, chunk.numFrames);
                      else
                          writer.write (chunk.floats, chunk.numFrames);
                  });
    // The pipeline has run to its end here, so position is the total.
    return position;
}

namespace
{
/** How much of a sample a format keeps, in bits of precision; 0 for a lossy codec. */
int precisionOf (SampleFormat format)
{
    if (format == SampleFormat::float32)
        return 33; // 24 bits at every level: more than any integer of up to 24 bits keeps
    return format == SampleFormat::float64 ? 64 : integerBits (format); // lossy: 0
}
} // namespace

// Warns when the output keeps less precision than the input without the user having asked for it.
// A 64-bit float input with a 24-bit output is reported; a 16-bit input with a 24-bit output is
// not.
void OfflineRenderer::reportNarrowing (const AudioFileFormat& inputFormat, const AudioFileFormat& outputFormat) const
{
    // Asked for with --bits, or into a lossy codec, the loss is what was chosen.
    const auto in = precisionOf (inputFormat.sampleFormat()), out = precisionOf (outputFormat.sampleFormat());
    if (options.bits != OutputFormat::WordLength::asInput || in == 0 || out == 0 || out >= in || warning == nullptr)
        return;
    warning ("the " + inputFormat.sampleFormatName() + " input is written as " + outputFormat.sampleFormatName() + " " +
             outputFormat.containerName() + ", the deepest " + outputFormat.containerName() + " holds");
}

void OfflineRenderer::reportScan (const Scan& scan, const AudioFileFormat& inputFormat, int64_t clipped,
                                  const AudioFileFormat& outputFormat) const
{
    // Samples that are not finite either end the render or, when they were replaced, lead to a
    // warning.
    if (scan.count > 0)
    {
        const auto where =
            whereIs (scan.firstFrame, scan.firstChannel, inputFormat.numChannels, inputFormat.sampleRate);
        // NaN has to be tested first, because it compares false with 0 and would be named
        // -infinity.
        const std::string kind =
            std::isnan (scan.firstValue) ? "NaN" : (scan.firstValue > 0 ? "+infinity" : "-infinity");

        if (!options.replaceNonFinite)
            failRender ("cannot process " + (input == "-" ? std::string ("standard input") : quoted (input)) +
                        ": it holds " + std::to_string (scan.count) + " non-finite sample(s), the first (" + kind +
                        ") at " + where + "; --replace-non-finite replaces them by silence");

        if (warning != nullptr)
            warning ("replacing " + std::to_string (scan.count) +
                     " non-finite sample(s) (NaN or infinity) by silence, the first at " + where);
    }

    if (clipped > 0 && warning != nullptr)
        warning ("clipped " + std::to_string (clipped) + " sample(s) beyond full scale to fit the " +
                 outputFormat.sampleFormatName() + " " + outputFormat.containerName() + " output");
}

// Opens the finished file as any reader would and compares channels, rate, sample type and length
// with what was meant to be written.
void OfflineRenderer::checkWrittenFile (int descriptor, const AudioFileFormat& expected,
                                        const std::string& description) const
{
    SF_INFO info {};
    // libsndfile starts at the descriptor's current offset, so that goes back to 0 first. It is
    // given a duplicate to close, which leaves the caller's descriptor open for what follows.
    SNDFILE* written =
        ::lseek (descriptor, 0, SEEK_SET) == 0 ? sf_open_fd (::dup (descriptor), SFM_READ, &info, SF_TRUE) : nullptr;
    const bool lossy = expected.sampleFormat() == SampleFormat::lossy;
    // The frame count is not compared for a lossy codec, nor when the expected count is negative
    // because the length was not known.
    const bool whole = written != nullptr && info.channels == expected.numChannels &&
                       info.samplerate == expected.sampleRate &&
                       (info.format & SF_FORMAT_SUBMASK) == (expected.sndfileFormat & SF_FORMAT_SUBMASK) &&
                       (lossy || expected.numFrames < 0 || info.frames == expected.numFrames);
    if (written != nullptr)
        sf_close (written);

    // Also reached when the rewind or the opening failed, as written is null then.
    if (!whole)
        failRender ("cannot write " + description + ": the written file did not read back whole");
}

// Saves the processor's state as it stands after the render. It only writes the bytes; run commits
// the file.
void OfflineRenderer::writeState (VantorelProcessor& processor, OutputTarget& state)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    writeAll (state.open(), static_cast<const char*> (block.getData()), block.getSize(), state.describe());
}
