#include "OfflineRenderer.h"

#include "AudioFileReader.h"
#include "AudioFileWriter.h"
#include "FileIdentity.h"
#include "OutputTarget.h"
#include "PluginIdentity.h"
#include "StateReader.h"
#include "VantorelProcessor.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
/** Hands the processor its blocks: float buffers, as a host hands them, wherever a float holds
    every bit of the input, so that such a render equals the plug-in's in any host; double
    buffers for wider samples (32-bit integer files), which a float would cut short. */
class BlockProcessor
{
public:
    BlockProcessor (VantorelProcessor& processorToUse, bool wideInput, int numChannels, int blockSize)
        : processor (processorToUse)
        , useDouble (wideInput)
        , floatBlock (numChannels, useDouble ? 0 : blockSize)
    {
    }

    /** More bits than a float's 24. */
    static bool isWide (const AudioFileFormat& format) { return !format.floatingPoint && format.bitsPerSample > 24; }

    /** Processes numFrames frames at offset in place. */
    void process (juce::AudioBuffer<double>& chunk, int offset, int numFrames)
    {
        const int numChannels = chunk.getNumChannels();

        if (useDouble)
        {
            juce::AudioBuffer<double> block (chunk.getArrayOfWritePointers(), numChannels, offset, numFrames);
            run (block);
            return;
        }

        juce::AudioBuffer<float> block (floatBlock.getArrayOfWritePointers(), numChannels, numFrames);
        for (int channel = 0; channel < numChannels; ++channel)
            std::transform (chunk.getReadPointer (channel, offset), chunk.getReadPointer (channel, offset) + numFrames,
                            block.getWritePointer (channel), [] (double sample) { return (float) sample; });

        run (block);

        for (int channel = 0; channel < numChannels; ++channel)
            std::copy_n (block.getReadPointer (channel), numFrames, chunk.getWritePointer (channel, offset));
    }

private:
    template <typename Sample>
    void run (juce::AudioBuffer<Sample>& block)
    {
        const juce::ScopedLock lock (processor.getCallbackLock());
        processor.processBlock (block, midi);
    }

    VantorelProcessor& processor;
    const bool useDouble;
    juce::AudioBuffer<float> floatBlock;
    juce::MidiBuffer midi;
};

juce::String whereIs (juce::int64 frame, int channel, int numChannels, double sampleRate)
{
    const juce::String channelName = numChannels == 1 ? "mono" : (channel == 0 ? "left" : "right");
    return "frame " + juce::String (frame) + " (" + juce::String ((double) frame / sampleRate, 3) + " s), channel " +
           juce::String (channel + 1) + " (" + channelName + ")";
}

} // namespace

OfflineRenderer::OfflineRenderer (RenderOptions optionsToUse)
    : options (std::move (optionsToUse))
{
}

OfflineRenderer::~OfflineRenderer() = default;

void OfflineRenderer::run()
{
    auto reader = AudioFileReader::open (options.input);
    const auto inputFormat = reader->getFormat();
    const auto outputFormat = AudioFileWriter::formatFor (chooseOutputContainer (inputFormat.container), inputFormat);

    OutputTarget output (options.output, options.outputIsStandardOutput, "output");

    if (!AudioFileWriter::canHoldRate (outputFormat.container, outputFormat.sampleRate))
        failRender ("cannot write " + output.describe() + ": a " + AudioFileFormat::nameOf (outputFormat.container) +
                    " file cannot hold a sample rate of " + juce::String (outputFormat.sampleRate) +
                    " Hz (write .aiff instead)");

    // A file too large for its format fails now, not after the whole render.
    if (const auto size = AudioFileWriter::fileSize (outputFormat);
        size > AudioFileWriter::maximumFileSize (outputFormat.container))
        failRender ("cannot write " + output.describe() + ": an " + AudioFileFormat::nameOf (outputFormat.container) +
                    " file holds at most 4 GB (" +
                    juce::String (AudioFileWriter::maximumFileSize (outputFormat.container)) +
                    " bytes), and this one would take " + juce::String (size) + " (write .wav or .flac instead)");

    std::unique_ptr<OutputTarget> state;
    if (options.wantsState())
    {
        state = std::make_unique<OutputTarget> (options.saveStateFile, options.saveStateIsStandardOutput, "state");

        // Compare the files themselves: "./a.wav", a symlink or a hard link all name a.wav.
        const juce::String ownFile = "; --save-state needs a file of its own";
        if (state->getIdentity() == FileIdentity::of (options.input))
            failRender ("cannot write " + state->describe() + ": it is the input file" + ownFile);
        if (state->getIdentity() == output.getIdentity())
            failRender ("cannot write " + state->describe() + ": it is the output file" + ownFile);
    }

    if (inputFormat.floatingPoint)
        checkNonFiniteSamples();

    const int numChannels = inputFormat.numChannels;
    const auto channels = numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (channels);
    layout.outputBuses.add (channels);

    const bool wide = BlockProcessor::isWide (inputFormat);
    VantorelProcessor processor;
    applySettings (processor);

    if (!processor.setBusesLayout (layout))
        failRender ("the processor refused a " + channels.getDescription().toLowerCase() + " layout");

    processor.setNonRealtime (true);
    if (wide)
        processor.setProcessingPrecision (juce::AudioProcessor::doublePrecision);
    processor.setRateAndBufferSizeDetails (inputFormat.sampleRate, options.blockSize);
    processor.prepareToPlay (inputFormat.sampleRate, options.blockSize);
    BlockProcessor blockProcessor (processor, wide, numChannels, options.blockSize);

    auto& stream = output.open();
    auto writer = AudioFileWriter::create (outputFormat, stream, output.isRegularFile());
    if (writer == nullptr)
    {
        output.checkWritten();
        failRender ("cannot write " + AudioFileFormat::nameOf (outputFormat.container) + " at " +
                    juce::String (outputFormat.sampleRate) + " Hz, " + juce::String (outputFormat.bitsPerSample) +
                    " bits, " + juce::String (numChannels) + " channel(s)");
    }

    const auto length = inputFormat.numFrames;
    const bool reportProgress =
        progress != nullptr && (double) length >= progressThresholdSeconds * inputFormat.sampleRate;
    int nextPercent = 10;

    // A whole number of blocks per chunk, so the processor sees exactly the blocks a host would hand it.
    const int framesPerChunk = options.blockSize * std::max (1, chunkFrames / options.blockSize);
    juce::AudioBuffer<double> chunk (numChannels, framesPerChunk);

    for (juce::int64 position = 0; position < length;)
    {
        const int count = (int) std::min<juce::int64> (framesPerChunk, length - position);
        reader->read (chunk, count);

        if (options.replaceNonFinite)
            for (int channel = 0; channel < numChannels; ++channel)
            {
                double* samples = chunk.getWritePointer (channel);
                for (int i = 0; i < count; ++i)
                    if (!std::isfinite (samples[i]))
                        samples[i] = 0.0;
            }

        // The last block is shorter, exactly as a host would hand it.
        for (int offset = 0; offset < count; offset += options.blockSize)
        {
            blockProcessor.process (chunk, offset, std::min (options.blockSize, count - offset));

            const auto done = position + std::min (offset + options.blockSize, count);
            while (reportProgress && nextPercent <= 100 && done * 100 >= (juce::int64) nextPercent * length)
            {
                progress (nextPercent);
                nextPercent += 10;
            }
        }

        if (!writer->write (chunk, count))
        {
            output.checkWritten();
            failRender ("cannot write " + output.describe() + ": writing failed (disk full?)");
        }

        position += count;
    }

    reader->finish();

    if (!writer->finish())
    {
        output.checkWritten();
        failRender ("cannot write " + output.describe() + ": writing failed (disk full?)");
    }
    output.close();

    // Read a file back before it replaces anything.
    if (output.isRegularFile())
        checkWrittenFile (output.getWorkingFile(), outputFormat);

    if (state != nullptr)
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);

        auto& stateStream = state->open();
        stateStream.write (block.getData(), block.getSize());
        state->close();
    }

    output.commit();
    if (state != nullptr)
        state->commit();
}

AudioContainer OfflineRenderer::chooseOutputContainer (AudioContainer inputContainer) const
{
    const auto extension = options.outputIsStandardOutput ? juce::String() : options.output.getFileExtension();

    if (extension.isEmpty())
        return inputContainer;

    const auto lower = extension.toLowerCase();
    if (lower == ".wav" || lower == ".wave")
        return AudioContainer::wav;
    if (lower == ".aif" || lower == ".aiff" || lower == ".aifc")
        return AudioContainer::aiff;
    if (lower == ".flac")
        return AudioContainer::flac;

    failRender ("cannot write " + quoted (options.output) + ": unknown audio file extension \"" + extension +
                "\" (use .wav, .aiff or .flac)");
}

void OfflineRenderer::checkNonFiniteSamples()
{
    // A separate pass over the file, so that a NaN is refused before anything is written.
    auto reader = AudioFileReader::open (options.input);
    const auto& format = reader->getFormat();
    juce::AudioBuffer<double> chunk (format.numChannels, chunkFrames);
    juce::int64 count = 0, firstFrame = -1;
    int firstChannel = 0;
    double firstValue = 0.0;

    for (juce::int64 position = 0; position < format.numFrames;)
    {
        const int frames = (int) std::min<juce::int64> (chunkFrames, format.numFrames - position);
        reader->read (chunk, frames);

        for (int channel = 0; channel < format.numChannels; ++channel)
        {
            const double* samples = chunk.getReadPointer (channel);

            for (int i = 0; i < frames; ++i)
                if (!std::isfinite (samples[i]))
                {
                    if (firstFrame < 0 || position + i < firstFrame)
                    {
                        firstFrame = position + i;
                        firstChannel = channel;
                        firstValue = samples[i];
                    }
                    ++count;
                }
        }

        position += frames;
    }

    if (count == 0)
        return;

    const auto where = whereIs (firstFrame, firstChannel, format.numChannels, format.sampleRate);
    const juce::String kind = std::isnan (firstValue) ? "NaN" : (firstValue > 0 ? "+infinity" : "-infinity");

    if (!options.replaceNonFinite)
        failRender ("cannot process " + quoted (options.input) + ": it holds " + juce::String (count) +
                    " non-finite sample(s), the first (" + kind + ") at " + where +
                    "; --replace-non-finite replaces them by silence");

    if (warning != nullptr)
        warning ("replacing " + juce::String (count) +
                 " non-finite sample(s) (NaN or infinity) by silence, the first at " + where);
}

void OfflineRenderer::applySettings (VantorelProcessor& processor) const
{
    for (const auto& setting : options.settings)
    {
        if (setting.kind == RenderOptions::Setting::Kind::stateFile)
        {
            restoreState (processor, setting.stateFile);
            continue;
        }

        auto* parameter = processor.parameters.getParameter (setting.parameterId);
        jassert (parameter != nullptr);

        // As a host's automation would: a gesture around a normalised value.
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (setting.plainValue));
        parameter->endChangeGesture();
    }
}

void OfflineRenderer::restoreState (VantorelProcessor& processor, const juce::File& stateFile)
{
    if (stateFile.isDirectory())
        failRender ("cannot read state " + quoted (stateFile) + ": it is a folder");
    if (!stateFile.existsAsFile())
        failRender ("cannot read state " + quoted (stateFile) + ": no such file");

    juce::MemoryBlock block;
    if (!stateFile.loadFileAsData (block))
        failRender ("cannot read state " + quoted (stateFile) + ": permission denied or unreadable");

    // The processor ignores a block it cannot read; a tool should say so instead.
    if (!vantorel::restoreState (processor.parameters, block.getData(), (int) block.getSize()))
        failRender ("cannot read state " + quoted (stateFile) + ": not a saved " +
                    juce::String (vantorel::identity::productName) + " state");
}

void OfflineRenderer::checkWrittenFile (const juce::File& file, const AudioFileFormat& expected) const
{
    bool whole = false;
    try
    {
        const auto written = AudioFileReader::open (file)->getFormat();
        whole = written.container == expected.container && written.numChannels == expected.numChannels &&
                written.numFrames == expected.numFrames && written.sampleRate == expected.sampleRate &&
                written.bitsPerSample == expected.bitsPerSample;
    }
    catch (const RenderFailure&)
    {
    }

    if (!whole)
        failRender ("cannot write output " + quoted (options.output) + ": the written file did not read back whole");
}
