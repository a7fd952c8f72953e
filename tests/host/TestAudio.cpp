/*
 * Makes repeatable test signals, stores them in audio files and reads them back for comparison. A
 * typical round trip goes from musicLike through quantise and write to read or readIntegers, and
 * ends in identical or maxDifference. quantise and the integer branch of write share one scale,
 * clamp and rounding, so a buffer quantised to a file's depth is not rounded a second time
 * differently. Nothing is kept between calls.
 */
#include "TestAudio.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace testaudio
{

juce::AudioBuffer<float> musicLike (int numChannels, double sampleRate, int numSamples, uint32_t seed)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    // One generator serves the channels in turn, so their noise differs, while the same seed and
    // arguments give the same buffer again.
    juce::Random random ((juce::int64) seed);
    // Partials across the six bands' regions, from the low shelf to the air shelf.
    const double partials[] = {41.0, 123.0, 196.0, 410.0, 1230.0, 4100.0, 12500.0};
    const double twoPi = juce::MathConstants<double>::twoPi;

    for (int channel = 0; channel < numChannels; ++channel)
    {
        float* data = buffer.getWritePointer (channel);
        // Channel 0 stays exact; channel 1 is 0.2% sharp, so its 41 Hz partial runs at 41.082 Hz.
        // Swapped or merged channels therefore show up.
        const double detune = 1.0 + 0.002 * channel;

        for (int i = 0; i < numSamples; ++i)
        {
            const double t = (double) i / sampleRate;
            // Only the envelope restarts here. The sines below run on with t, so their phase does
            // not jump at a new note.
            const double beat = std::fmod (t, 0.5);         // a note every half second
            const double envelope = std::exp (-beat * 6.0); // plucked, decaying
            double value = 0.0;

            // Partials too near half the sample rate are left out, as they could alias: at 22050
            // Hz the limit is 9922.5 Hz, which drops 12500.
            for (size_t p = 0; p < std::size (partials); ++p)
                if (partials[p] < sampleRate * 0.45)
                    value += std::sin (twoPi * partials[p] * detune * t + (double) p) / (double) (p + 2);

            // The noise stays when a note has died away, so the signal never rests on the partials
            // alone. The weights 1/2 to 1/8 sum to about 1.72, which could reach 0.98 with gain
            // and noise; hence the limit.
            value = 0.55 * envelope * value + 0.04 * (random.nextDouble() * 2.0 - 1.0);
            data[i] = (float) juce::jlimit (-0.7, 0.7, value);
        }
    }

    return buffer;
}

void quantise (juce::AudioBuffer<float>& buffer, int bits)
{
    if (bits <= 0 || bits >= 32)
        return;

    // At 16 bits the scale is 32768: 0.7 becomes 22937.6, rounds to 22938 and is stored as
    // 22938/32768. The top code is 32767, so +1.0 comes back just below 1.
    const double scale = std::ldexp (1.0, bits - 1);

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        float* data = buffer.getWritePointer (channel);

        for (int i = 0; i < buffer.getNumSamples(); ++i)
            data[i] = (float) (juce::jlimit (-scale, scale - 1.0, std::round (data[i] * scale)) / scale);
    }
}

namespace
{
std::unique_ptr<juce::AudioFormat> formatFor (const juce::String& format)
{
    if (format == "wav")
        return std::make_unique<juce::WavAudioFormat>();
    if (format == "aiff")
        return std::make_unique<juce::AiffAudioFormat>();
    if (format == "flac")
        return std::make_unique<juce::FlacAudioFormat>();
    return nullptr;
}
} // namespace

void write (const juce::File& file, const juce::String& format, int bits, const juce::AudioBuffer<float>& samples,
            double sampleRate)
{
    auto audioFormat = formatFor (format);
    // The format name must be one that formatFor knows, in lower case; anything else yields null.
    jassert (audioFormat != nullptr);
    // A FileOutputStream opens an existing file at its end, so old content has to go first.
    file.deleteFile();

    auto stream = std::make_unique<juce::FileOutputStream> (file);
    std::unique_ptr<juce::AudioFormatWriter> writer (
        audioFormat->createWriterFor (stream.get(), sampleRate, (unsigned) samples.getNumChannels(), bits, {}, 0));
    jassert (writer != nullptr);
    // The writer now owns the stream and deletes it; keeping it here as well would delete it
    // twice. The file is complete once the writer is destroyed on return.
    stream.release();

    const int numChannels = samples.getNumChannels(), numSamples = samples.getNumSamples();

    if (writer->isFloatingPoint())
    {
        writer->writeFromAudioSampleBuffer (samples, 0, numSamples);
        return;
    }

    // Left-justified 32-bit integers, rounded at the file's depth (JUCE's float path is lossy).
    const double scale = std::ldexp (1.0, bits - 1);
    // Sized in full before any pointer is taken, so the addresses collected below stay valid.
    std::vector<std::vector<int>> ints ((size_t) numChannels, std::vector<int> ((size_t) numSamples));
    std::vector<const int*> channels;

    for (int channel = 0; channel < numChannels; ++channel)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const double q = juce::jlimit (-scale, scale - 1.0, std::round (samples.getSample (channel, i) * scale));
            // The shift is done unsigned, so negative codes keep their bit pattern. At 16 bits,
            // 0.5 gives 16384 and then 0x40000000; -1.0 gives -32768 and then 0x80000000.
            ints[(size_t) channel][(size_t) i] = (int) ((uint32_t) (int64_t) q << (32 - bits));
        }
        channels.push_back (ints[(size_t) channel].data());
    }
    // JUCE finds the end of the channel list by this null pointer.
    channels.push_back (nullptr);
    writer->write (channels.data(), numSamples);
}

namespace
{
std::unique_ptr<juce::AudioFormatReader> openReader (const juce::File& file)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    // By content, not by name: a file may have no extension.
    return std::unique_ptr<juce::AudioFormatReader> (formats.createReaderFor (file.createInputStream()));
}
} // namespace

std::vector<std::vector<int>> readIntegers (const juce::File& file)
{
    const auto reader = openReader (file);
    if (reader == nullptr)
        return {};

    std::vector<std::vector<int>> channels (reader->numChannels, std::vector<int> ((size_t) reader->lengthInSamples));
    std::vector<int*> pointers;
    for (auto& channel : channels)
        pointers.push_back (channel.data());
    // Samples arrive without conversion to float. The length is narrowed to int, so a file must
    // have fewer than 2^31 samples per channel.
    reader->read (pointers.data(), (int) pointers.size(), 0, (int) reader->lengthInSamples, false);
    return channels;
}

FileContents read (const juce::File& file)
{
    FileContents contents;
    const auto reader = openReader (file);

    if (reader == nullptr)
        return contents;

    contents.samples.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&contents.samples, 0, (int) reader->lengthInSamples, 0, true, true);
    contents.sampleRate = reader->sampleRate;
    contents.bitsPerSample = (int) reader->bitsPerSample;
    contents.floatingPoint = reader->usesFloatingPointData;
    contents.formatName = reader->getFormatName();
    return contents;
}

bool identical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;

    // Comparing bytes rather than values means 0.0 and -0.0 count as different.
    for (int channel = 0; channel < a.getNumChannels(); ++channel)
        if (std::memcmp (a.getReadPointer (channel), b.getReadPointer (channel),
                         sizeof (float) * (size_t) a.getNumSamples()) != 0)
            return false;

    return true;
}

double maxDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return std::numeric_limits<double>::infinity();

    // Stays 0 for two empty buffers of the same shape.
    double worst = 0.0;
    for (int channel = 0; channel < a.getNumChannels(); ++channel)
        for (int i = 0; i < a.getNumSamples(); ++i)
            worst = std::max (worst, std::abs ((double) a.getSample (channel, i) - (double) b.getSample (channel, i)));

    return worst;
}

} // namespace testaudio
