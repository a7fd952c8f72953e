/*
 * Decodes FLAC one frame at a time through libFLAC's callbacks and hands the samples out as
 * doubles. open() reads the header and, where it gives no length, decodes the whole file once to
 * count it. read() then empties pending and refills it through decodeNextFrame(), and finish()
 * decodes what is left before it checks the length and the MD5 signature. The callbacks reach the
 * reader through the self pointer and leave their message in error instead of throwing through C
 * code; the methods look at it after their decoding calls.
 */
#include "FlacFileReader.h"

#include "RenderFailure.h"

#include <cmath>

FlacFileReader::FlacFileReader (const juce::File& source)
    : AudioFileReader (source)
{
}

FlacFileReader::~FlacFileReader()
{
    if (decoder != nullptr)
        FLAC__stream_decoder_delete (decoder);
}

std::unique_ptr<AudioFileReader> FlacFileReader::open (const juce::File& source)
{
    std::unique_ptr<FlacFileReader> reader (new FlacFileReader (source));
    reader->start();

    auto& format = reader->format;
    if (format.numChannels > 2)
        failRender ("cannot process " + quoted (source) + ": it has " + juce::String (format.numChannels) +
                    " channels (mono or stereo only)");

    if (!(format.sampleRate > 0.0))
        reader->failDamaged ("its header gives a sample rate of 0");
    if (format.bitsPerSample < 4 || format.bitsPerSample > 32)
        reader->failDamaged ("its header gives " + juce::String (format.bitsPerSample) + "-bit samples");

    if (format.numFrames == 0)
    {
        // A stream written without going back gives no length; count it, then start again.
        reader->countingOnly = true;
        // libFLAC can report an error, look for the next frame and still return true, so the
        // message is checked as well as the result.
        if (!FLAC__stream_decoder_process_until_end_of_stream (reader->decoder) || reader->error.isNotEmpty())
            reader->failDamaged (reader->error.isNotEmpty() ? reader->error : "it cannot be decoded");

        // start() sets framesDecoded back to 0, so the count is saved first. Finishing the decoder
        // is what allows it to be initialised again; its MD5 result is left for finish(), which
        // checks the second pass.
        const auto counted = reader->framesDecoded;
        FLAC__stream_decoder_finish (reader->decoder);
        reader->countingOnly = false;
        reader->start();
        format.numFrames = counted;
    }

    return reader;
}

// Begins a pass from the top of the file. It can run twice on one decoder, so everything a pass
// leaves behind is reset here, while format keeps what is known.
void FlacFileReader::start()
{
    if (decoder == nullptr)
        decoder = FLAC__stream_decoder_new();
    if (decoder == nullptr)
        failRender ("cannot read " + quoted (file) + ": out of memory");

    haveStreamInfo = false;
    error.clear();
    framesDecoded = 0;
    stalls = 0;
    pendingRead = 0;
    for (auto& channel : pending)
        channel.clear();

    // This has to be set before each initialisation, because finishing a decoder puts its settings
    // back to their defaults.
    FLAC__stream_decoder_set_md5_checking (decoder, true);
    const auto status = FLAC__stream_decoder_init_file (decoder, file.getFullPathName().toRawUTF8(), onWrite,
                                                        onMetadata, onError, this);
    if (status == FLAC__STREAM_DECODER_INIT_STATUS_ERROR_OPENING_FILE)
        failRender ("cannot read " + quoted (file) + ": permission denied or unreadable");
    if (status != FLAC__STREAM_DECODER_INIT_STATUS_OK)
        failRender ("cannot read " + quoted (file) + ": " + FLAC__StreamDecoderInitStatusString[status]);

    if (!FLAC__stream_decoder_process_until_end_of_metadata (decoder) || error.isNotEmpty() || !haveStreamInfo)
        failDamaged (error.isNotEmpty() ? error : "its header is incomplete");
}

// Makes one decoding step, which may yield no audio and still return true, so callers loop until
// they have what they need. New samples are appended to pending by onWrite().
bool FlacFileReader::decodeNextFrame()
{
    const auto before = framesDecoded;

    if (!FLAC__stream_decoder_process_single (decoder) || error.isNotEmpty())
    {
        // The message is saved because error is cleared for the search below. That search only
        // counts: a further frame means damage midway, while reaching the end without one means
        // the file was cut short.
        const auto why = error.isNotEmpty() ? error : juce::String ("unreadable frame");

        // A file cut short loses sync at its very end: look on, and tell that from damage midway.
        countingOnly = true;
        error.clear();
        for (int attempt = 0;
             attempt < maxStalls && FLAC__stream_decoder_process_single (decoder) && framesDecoded == before &&
             FLAC__stream_decoder_get_state (decoder) != FLAC__STREAM_DECODER_END_OF_STREAM;
             ++attempt)
        {
        }

        if (framesDecoded == before && FLAC__stream_decoder_get_state (decoder) == FLAC__STREAM_DECODER_END_OF_STREAM)
            failEndsEarly (before);

        failDamaged ("decoding failed (" + why + ") near frame " + juce::String (before));
    }

    // onWrite() raises framesDecoded by the block size, so a change shows that this step delivered
    // audio.
    if (framesDecoded != before)
    {
        stalls = 0;
        return true;
    }

    const auto state = FLAC__stream_decoder_get_state (decoder);
    if (state == FLAC__STREAM_DECODER_END_OF_STREAM)
        return false;

    // Looking for the next frame is fine for a while; a hostile stream can keep libFLAC at it.
    if ((state != FLAC__STREAM_DECODER_SEARCH_FOR_FRAME_SYNC && state != FLAC__STREAM_DECODER_READ_FRAME) ||
        ++stalls > maxStalls)
        failDamaged ("decoding stopped (" + juce::String (FLAC__StreamDecoderStateString[state]) + ") near frame " +
                     juce::String (before));

    return true;
}

void FlacFileReader::failEndsEarly (juce::int64 framesRead) const
{
    failRender ("cannot read " + quoted (file) + ": the file ends early, after " + juce::String (framesRead) +
                " of the " + juce::String (format.numFrames) + " frames its header gives");
}

// Fills exactly numFrames frames or fails. With blocks of 4096, a request for 1000 leaves 3096 in
// pending, and the next call goes on from pendingRead 1000.
void FlacFileReader::read (juce::AudioBuffer<double>& destination, int numFrames)
{
    for (int done = 0; done < numFrames;)
    {
        // The channels grow together, so the first one stands for all. Pending is cleared only
        // once used up, as onWrite() appends to it.
        if (pending.empty() || pendingRead >= pending[0].size())
        {
            for (auto& channel : pending)
                channel.clear();
            pendingRead = 0;
            if (!decodeNextFrame())
                failEndsEarly (framesDecoded);
            continue;
        }

        const auto available = pending[0].size() - pendingRead;
        const int count = (int) std::min<size_t> (available, (size_t) (numFrames - done));

        for (int channel = 0; channel < format.numChannels; ++channel)
            std::copy_n (pending[(size_t) channel].data() + pendingRead, count,
                         destination.getWritePointer (channel) + done);

        pendingRead += (size_t) count;
        done += count;
    }
}

void FlacFileReader::finish()
{
    // Decode to the end, so that the MD5 signature covers the whole stream.
    while (decodeNextFrame())
    {
    }

    // The length is checked before the signature, so a wrong frame count is reported as such.
    if (framesDecoded != format.numFrames)
        failDamaged ("it holds " + juce::String (framesDecoded) + " frames where its header gives " +
                     juce::String (format.numFrames));

    if (!FLAC__stream_decoder_finish (decoder))
        failDamaged ("its MD5 signature does not match its audio");
}

FLAC__StreamDecoderWriteStatus FlacFileReader::onWrite (const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                                        const FLAC__int32* const buffer[], void* self)
{
    auto& reader = *static_cast<FlacFileReader*> (self);
    const auto& header = frame->header;
    const auto& format = reader.format;

    // Pending and the sample scale rely on one channel count and bit depth for the whole stream,
    // so a frame that differs from the header aborts decoding.
    if ((int) header.channels != format.numChannels || (int) header.bits_per_sample != format.bitsPerSample ||
        (format.sampleRate > 0 && (double) header.sample_rate != format.sampleRate))
    {
        reader.error = "its frames change shape midway";
        return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    }

    reader.framesDecoded += header.blocksize;
    if (reader.countingOnly)
        return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;

    // Full scale becomes 1.0: for 16 bits the factor is 1/32768, so -32768 gives -1.0 and 16384
    // gives 0.5.
    const double scale = std::ldexp (1.0, 1 - (int) header.bits_per_sample);
    reader.pending.resize ((size_t) format.numChannels);

    for (int channel = 0; channel < format.numChannels; ++channel)
    {
        auto& out = reader.pending[(size_t) channel];
        for (unsigned i = 0; i < header.blocksize; ++i)
            out.push_back ((double) buffer[channel][i] * scale);
    }

    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void FlacFileReader::onMetadata (const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata, void* self)
{
    if (metadata->type != FLAC__METADATA_TYPE_STREAMINFO)
        return;

    auto& reader = *static_cast<FlacFileReader*> (self);
    const auto& info = metadata->data.stream_info;
    reader.haveStreamInfo = true;
    reader.format.container = AudioContainer::flac;
    reader.format.numChannels = (int) info.channels;
    reader.format.sampleRate = (double) info.sample_rate;
    reader.format.bitsPerSample = (int) info.bits_per_sample;
    reader.format.floatingPoint = false;
    // A length already known is kept; 0 stands for a header that gives none.
    if (!reader.countingOnly && reader.format.numFrames == 0)
        reader.format.numFrames = (juce::int64) info.total_samples;
}

void FlacFileReader::onError (const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus status, void* self)
{
    auto& reader = *static_cast<FlacFileReader*> (self);
    // The first error is kept, since later ones may only follow from it. A status ending in
    // STATUS_LOST_SYNC reads "lost sync".
    if (reader.error.isEmpty())
        reader.error = juce::String (FLAC__StreamDecoderErrorStatusString[status])
                           .fromLastOccurrenceOf ("STATUS_", false, false)
                           .replaceCharacter ('_', ' ')
                           .toLowerCase();
}
