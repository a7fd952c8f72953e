/*
 * Encodes blocks of rendered audio into a file through libsndfile. The constructor opens the
 * handle, sets the container options and hands over the metadata; write() may then be called
 * repeatedly, and finish() closes the handle and reports errors that surfaced late. Both write()
 * overloads meet in writeSamples(), which interleaves the channels and sends integers when a
 * quantiser exists, doubles otherwise. Failures go through failRender() with the output's
 * description in the message.
 */
#include "AudioFileWriter.h"

#include "RenderFailure.h"

#include <unistd.h>

AudioFileWriter::AudioFileWriter (int descriptor, const AudioFileFormat& formatToWrite, const AudioMetadata& metadata,
                                  bool dither, std::string describedAs)
    : format (formatToWrite)
    , description (std::move (describedAs))
{
    SF_INFO info {};
    info.channels = format.numChannels;
    info.samplerate = format.sampleRate;
    info.format = format.sndfileFormat;

    // RF64 that turns back into plain WAV when the file ends up under 4 GB.
    const bool wav = format.container() == SF_FORMAT_WAV;
    // Only the container is swapped: the mask keeps the sample encoding, so a 24-bit WAV opens as
    // a 24-bit RF64. The metadata is still written as for WAV, whose chunks RF64 shares.
    if (wav)
        info.format = SF_FORMAT_RF64 | (format.sndfileFormat & SF_FORMAT_SUBMASK);

    // A copy of the descriptor, which libsndfile closes (it would close the one it was handed
    // when it refuses, whatever it was told).
    failUnencodable();
    const int copy = ::dup (descriptor);
    if (copy < 0)
        failRender ("cannot write " + description + ": " + systemError (errno));
    file = sf_open_fd (copy, SFM_WRITE, &info, SF_TRUE);
    if (file == nullptr)
        failRender ("cannot write " + description + ": " + sndfileReason (nullptr) + " (" + format.containerName() +
                    ", " + format.sampleFormatName() + ", " + std::to_string (format.sampleRate) + " Hz, " +
                    std::to_string (format.numChannels) + " channel(s))");

    if (wav)
        sf_command (file, SFC_RF64_AUTO_DOWNGRADE, nullptr, SF_TRUE);

    leftOut = metadata.writeTo (file, format.container());

    if (const int bits = integerBits (format.sampleFormat()); bits > 0)
        quantiser = std::make_unique<SampleQuantiser> (bits, dithers (format, dither), format.numChannels);
}

// Closes the handle when finish() was not reached, for instance after a failed write. The result
// of sf_close is dropped here, so a failure while closing is reported only by finish().
AudioFileWriter::~AudioFileWriter()
{
    if (file != nullptr)
        sf_close (file);
}

bool AudioFileWriter::dithers (const AudioFileFormat& format, bool ditherWanted)
{
    const int bits = integerBits (format.sampleFormat());
    return ditherWanted && bits > 0 && bits <= 16;
}

void AudioFileWriter::write (const juce::AudioBuffer<double>& source, int numFrames)
{
    writeSamples (source, numFrames);
}

void AudioFileWriter::write (const juce::AudioBuffer<float>& source, int numFrames)
{
    writeSamples (source, numFrames);
}

template <typename Sample>
void AudioFileWriter::writeSamples (const juce::AudioBuffer<Sample>& source, int numFrames)
{
    const int channels = format.numChannels;
    const auto total = (size_t) numFrames * (size_t) channels;
    sf_count_t written = 0;

    if (quantiser != nullptr)
    {
        words.resize (total);
        // Each channel starts at its own offset and steps by the channel count: in stereo, frame 3
        // of channel 1 lands at 3 * 2 + 1 = 7. The source must hold at least numChannels channels
        // of numFrames frames.
        for (int channel = 0; channel < channels; ++channel)
            quantiser->quantise (source.getReadPointer (channel), words.data() + channel, numFrames, channels, channel);
        written = sf_writef_int (file, words.data(), numFrames);
    }
    else
    {
        samples.resize (total);
        for (int channel = 0; channel < channels; ++channel)
        {
            const Sample* in = source.getReadPointer (channel);
            for (int i = 0; i < numFrames; ++i)
                samples[(size_t) i * (size_t) channels + (size_t) channel] = in[i];
        }
        written = sf_writef_double (file, samples.data(), numFrames);
    }

    // The sf_writef functions count whole frames, not single samples, so the result compares with
    // numFrames directly.
    if (written != numFrames)
        failWriting();
}

void AudioFileWriter::finish()
{
    // Read before closing, because the handle cannot be asked once sf_close has freed it.
    const int error = sf_error (file);
    const int closed = sf_close (file);
    // Cleared before failRender can throw, or the destructor would close the same handle again.
    file = nullptr;

    if (error != SF_ERR_NO_ERROR || closed != 0)
        failRender ("cannot write " + description + ": writing failed (disk full?)");
}

void AudioFileWriter::failUnencodable() const
{
    // libvorbis refuses higher rates only at the first block, which libsndfile reports as an
    // unknown format.
    constexpr int highestVorbisRate = 200000;
    if (format.container() == (SF_FORMAT_OGG | SF_FORMAT_VORBIS) && format.sampleRate > highestVorbisRate)
        failRender ("cannot write " + description + ": Ogg Vorbis is encoded at up to " +
                    std::to_string (highestVorbisRate) + " Hz and the input is " + std::to_string (format.sampleRate) +
                    " Hz; choose a lossless format");
}

void AudioFileWriter::failWriting() const
{
    failRender ("cannot write " + description + ": writing failed (" + sndfileReason (file) + "; disk full?)");
}
