#include "OfflineRenderer.h"

#include "InterruptCleanup.h"
#include "PluginIdentity.h"
#include "StateReader.h"
#include "VantorelProcessor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
[[noreturn]] void fail (const juce::String& message)
{
    throw OfflineRenderer::Failure (message.toStdString());
}

juce::String quoted (const juce::File& file)
{
    return "\"" + file.getFullPathName() + "\"";
}

/** Checks that a file can be opened for writing at all before any work is done. */
void checkWritableTarget (const juce::File& target, const char* what)
{
    if (target.isDirectory())
        fail ("cannot write " + juce::String (what) + " " + quoted (target) + ": it is a folder");

    if (!target.getParentDirectory().isDirectory())
        fail ("cannot write " + juce::String (what) + " " + quoted (target) + ": its folder does not exist");

    // Replacing it by a rename would get past a read-only file; refuse as a copy would.
    if (target.existsAsFile() && !target.hasWriteAccess())
        fail ("cannot write " + juce::String (what) + " " + quoted (target) + ": it is read-only");
}

std::unique_ptr<juce::FileOutputStream> openForWriting (const juce::File& file, const juce::File& target,
                                                        const char* what)
{
    auto stream = std::make_unique<juce::FileOutputStream> (file);

    if (!stream->openedOk())
        fail ("cannot write " + juce::String (what) + " " + quoted (target) + ": " +
              stream->getStatus().getErrorMessage());

    return stream;
}

void moveIntoPlace (const juce::TemporaryFile& temporary, const char* what)
{
    if (!temporary.overwriteTargetFileWithTemporary())
        fail ("cannot write " + juce::String (what) + " " + quoted (temporary.getTargetFile()) +
              ": it could not be replaced");
}
} // namespace

OfflineRenderer::OfflineRenderer (RenderOptions optionsToUse)
    : options (std::move (optionsToUse))
{
    formats.registerBasicFormats();
}

OfflineRenderer::~OfflineRenderer() = default;

void OfflineRenderer::run()
{
    auto input = openInput();
    auto& reader = *input.reader;
    auto& outputFormat = chooseOutputFormat (*input.format);
    const int bitDepth = chooseBitDepth (outputFormat, (int) reader.bitsPerSample);

    checkWritableTarget (options.output, "output");
    if (options.saveStateFile != juce::File())
        checkWritableTarget (options.saveStateFile, "state");

    VantorelProcessor processor;
    applySettings (processor);

    const auto channels = reader.numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (channels);
    layout.outputBuses.add (channels);

    if (!processor.setBusesLayout (layout))
        fail ("the processor refused a " + channels.getDescription().toLowerCase() + " layout");

    // Hidden temporaries beside the targets, so the final move is a rename on the same disk.
    const juce::TemporaryFile audioTemporary (options.output, juce::TemporaryFile::useHiddenFile);
    const InterruptCleanup::Scope audioCleanup (audioTemporary.getFile());
    {
        auto stream = openForWriting (audioTemporary.getFile(), options.output, "output");
        std::unique_ptr<juce::AudioFormatWriter> writer (
            outputFormat.createWriterFor (stream.get(), reader.sampleRate, reader.numChannels, bitDepth, {}, 0));

        if (writer == nullptr)
            fail ("cannot write " + outputFormat.getFormatName() + " at " + juce::String (reader.sampleRate) + " Hz, " +
                  juce::String (bitDepth) + " bits, " + juce::String (reader.numChannels) + " channel(s)");

        stream.release(); // the writer owns it now

        processor.setNonRealtime (true);
        processor.setRateAndBufferSizeDetails (reader.sampleRate, options.blockSize);
        processor.prepareToPlay (reader.sampleRate, options.blockSize);
        process (processor, reader, *writer, !input.format->isCompressed());
        processor.releaseResources();
    } // the writer completes the file's header as it goes

    // Not every writer reports a failed header write, so read the file back instead.

    checkWrittenFile (audioTemporary.getFile(), outputFormat, reader);

    std::unique_ptr<juce::TemporaryFile> stateTemporary;
    std::unique_ptr<InterruptCleanup::Scope> stateCleanup;
    if (options.saveStateFile != juce::File())
    {
        juce::MemoryBlock state;
        processor.getStateInformation (state);

        stateTemporary =
            std::make_unique<juce::TemporaryFile> (options.saveStateFile, juce::TemporaryFile::useHiddenFile);
        stateCleanup = std::make_unique<InterruptCleanup::Scope> (stateTemporary->getFile());
        auto stream = openForWriting (stateTemporary->getFile(), options.saveStateFile, "state");

        if (!stream->write (state.getData(), state.getSize()) || (stream->flush(), stream->getStatus().failed()))
            fail ("cannot write state " + quoted (options.saveStateFile) + ": writing failed");
    }

    // The input may be the output: let go of it before it is replaced.
    input.reader.reset();

    moveIntoPlace (audioTemporary, "output");
    if (stateTemporary != nullptr)
        moveIntoPlace (*stateTemporary, "state");
}

OfflineRenderer::OpenedInput OfflineRenderer::openInput()
{
    const auto& file = options.input;

    if (file.isDirectory())
        fail ("cannot read " + quoted (file) + ": it is a folder");
    if (!file.existsAsFile())
        fail ("cannot read " + quoted (file) + ": no such file");

    // Try the format that claims the extension first, then every other one, so a file
    // with a misleading name still opens. The manager's own lookup does not say which
    // format succeeded.
    std::vector<juce::AudioFormat*> candidates;
    for (auto* format : formats)
        if (format->canHandleFile (file))
            candidates.push_back (format);
    for (auto* format : formats)
        if (std::find (candidates.begin(), candidates.end(), format) == candidates.end())
            candidates.push_back (format);

    for (auto* format : candidates)
    {
        auto stream = file.createInputStream();

        if (stream == nullptr)
            fail ("cannot read " + quoted (file) + ": permission denied or unreadable");

        if (auto* reader = format->createReaderFor (stream.get(), false))
        {
            stream.release(); // the reader owns it now
            OpenedInput opened {std::unique_ptr<juce::AudioFormatReader> (reader), format};

            if (reader->numChannels != 1 && reader->numChannels != 2)
                fail ("cannot process " + quoted (file) + ": it has " + juce::String (reader->numChannels) +
                      " channels (mono or stereo only)");
            if (reader->sampleRate <= 0.0 || reader->lengthInSamples < 0)
                fail ("cannot read " + quoted (file) + ": its header is damaged");

            return opened;
        }
    }

    fail ("cannot read " + quoted (file) + ": not a WAV, AIFF or FLAC file");
}

juce::AudioFormat& OfflineRenderer::chooseOutputFormat (juce::AudioFormat& inputFormat) const
{
    const auto extension = options.output.getFileExtension();

    if (extension.isEmpty())
        return inputFormat;

    if (auto* format = formats.findFormatForFileExtension (extension))
        return *format;

    fail ("cannot write " + quoted (options.output) + ": unknown audio file extension \"" + extension +
          "\" (use .wav, .aiff or .flac)");
}

int OfflineRenderer::chooseBitDepth (juce::AudioFormat& format, int inputBits)
{
    const auto depths = format.getPossibleBitDepths();

    if (depths.isEmpty() || depths.contains (inputBits))
        return inputBits;

    // The nearest depth that loses nothing, or else the deepest one there is.
    for (const int depth : depths)
        if (depth > inputBits)
            return depth;

    return depths.getLast();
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
        fail ("cannot read state " + quoted (stateFile) + ": it is a folder");
    if (!stateFile.existsAsFile())
        fail ("cannot read state " + quoted (stateFile) + ": no such file");

    juce::MemoryBlock block;
    if (!stateFile.loadFileAsData (block))
        fail ("cannot read state " + quoted (stateFile) + ": permission denied or unreadable");

    // The processor ignores a block it cannot read; a tool should say so instead.
    if (!vantorel::restoreState (processor.parameters, block.getData(), (int) block.getSize()))
        fail ("cannot read state " + quoted (stateFile) + ": not a saved " +
              juce::String (vantorel::identity::productName) + " state");
}

void OfflineRenderer::process (VantorelProcessor& processor, juce::AudioFormatReader& reader,
                               juce::AudioFormatWriter& writer, bool uncompressedInput)
{
    const int numChannels = (int) reader.numChannels;
    const auto length = reader.lengthInSamples;
    const bool reportProgress = progress != nullptr && (double) length >= progressThresholdSeconds * reader.sampleRate;
    int nextPercent = 10;

    juce::AudioBuffer<float> buffer (numChannels, options.blockSize);
    juce::HeapBlock<int> scratch ((size_t) numChannels * (size_t) options.blockSize);
    juce::MidiBuffer midi;

    for (juce::int64 position = 0; position < length;)
    {
        const int count = (int) std::min<juce::int64> (options.blockSize, length - position);

        if (!reader.read (&buffer, 0, count, position, true, numChannels > 1))
            fail ("cannot read " + quoted (options.input) + ": the file ends early or is damaged");

        // JUCE pads a cut-short WAV or AIFF with silence; a file whose data runs out before
        // the length its header gives is damaged, not quiet.
        if (uncompressedInput && reader.input != nullptr && reader.input->isExhausted() && position + count < length)
            fail ("cannot read " + quoted (options.input) + ": the file ends before the length its header gives");

        // The last block is shorter, exactly as a host would hand it.
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), numChannels, count);
        {
            const juce::ScopedLock lock (processor.getCallbackLock());
            processor.processBlock (block, midi);
        }

        if (!writeBlock (writer, block, scratch))
            fail ("cannot write output " + quoted (options.output) + ": writing failed (disk full?)");

        position += count;

        while (reportProgress && nextPercent <= 100 && position * 100 >= (juce::int64) nextPercent * length)
        {
            progress (nextPercent);
            nextPercent += 10;
        }
    }
}

bool OfflineRenderer::writeBlock (juce::AudioFormatWriter& writer, const juce::AudioBuffer<float>& block,
                                  juce::HeapBlock<int>& scratch)
{
    if (writer.isFloatingPoint())
        return writer.writeFromAudioSampleBuffer (block, 0, block.getNumSamples());

    // JUCE's own float-to-integer step scales by 2^31 - 1 and then truncates, which takes one
    // step off loud positive samples: an unprocessed 16-bit file would not come back as it was.
    // Round at the file's own depth instead (full scale 2^(bits-1), as JUCE reads it), then hand
    // the writer left-justified 32-bit integers as it expects.
    const int bits = juce::jlimit (1, 32, (int) writer.getBitsPerSample());
    const double scale = std::ldexp (1.0, bits - 1);
    const double lowest = -scale, highest = scale - 1.0;
    const int shift = 32 - bits;
    const int numChannels = block.getNumChannels(), numSamples = block.getNumSamples();
    std::vector<const int*> channels ((size_t) numChannels + 1, nullptr);

    for (int channel = 0; channel < numChannels; ++channel)
    {
        const float* source = block.getReadPointer (channel);
        int* destination = scratch.get() + (size_t) channel * (size_t) options.blockSize;

        for (int i = 0; i < numSamples; ++i)
        {
            const double quantised = juce::jlimit (lowest, highest, std::round ((double) source[i] * scale));
            destination[i] = (int) ((uint32_t) (int64_t) quantised << shift);
        }

        channels[(size_t) channel] = destination;
    }

    return writer.write (channels.data(), numSamples);
}

void OfflineRenderer::checkWrittenFile (const juce::File& file, juce::AudioFormat& format,
                                        const juce::AudioFormatReader& source)
{
    // Read with the format it was written in: the manager goes by extension, and OUTPUT may have none.
    std::unique_ptr<juce::AudioFormatReader> written;
    if (auto stream = file.createInputStream())
        if (auto* reader = format.createReaderFor (stream.get(), false))
        {
            stream.release();
            written.reset (reader);
        }

    if (written == nullptr || written->numChannels != source.numChannels ||
        written->lengthInSamples != source.lengthInSamples || written->sampleRate != source.sampleRate)
        fail ("cannot write output " + quoted (options.output) + ": the written file did not read back whole");
}
