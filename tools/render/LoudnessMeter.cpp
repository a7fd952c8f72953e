/*
 * Feeds audio to libebur128 and turns its state into a reading and a line of text. Both add
 * overloads go through addSamples, which interleaves the channels as the library wants them; read
 * can then be called for what has been added so far.
 */
#include "LoudnessMeter.h"

#include <cmath>
#include <cstdio>
#include <new>

LoudnessMeter::LoudnessMeter (int channels, int sampleRate)
    : numChannels (channels)
{
    state = ebur128_init ((unsigned) channels, (unsigned long) sampleRate,
                          EBUR128_MODE_I | EBUR128_MODE_LRA | EBUR128_MODE_SAMPLE_PEAK | EBUR128_MODE_TRUE_PEAK);
    if (state == nullptr)
        throw std::bad_alloc();
}

LoudnessMeter::~LoudnessMeter()
{
    ebur128_destroy (&state);
}

void LoudnessMeter::add (const juce::AudioBuffer<double>& samples, int numFrames)
{
    addSamples (samples, numFrames);
}

void LoudnessMeter::add (const juce::AudioBuffer<float>& samples, int numFrames)
{
    addSamples (samples, numFrames);
}

template <typename Sample>
void LoudnessMeter::addSamples (const juce::AudioBuffer<Sample>& samples, int numFrames)
{
    // The buffer is a member, so chunks of the same size reuse its memory. In stereo, frame 3 of
    // the right channel lands at 3 * 2 + 1 = 7.
    interleaved.resize ((size_t) numFrames * (size_t) numChannels);
    for (int channel = 0; channel < numChannels; ++channel)
    {
        const Sample* in = samples.getReadPointer (channel);
        for (int i = 0; i < numFrames; ++i)
            interleaved[(size_t) i * (size_t) numChannels + (size_t) channel] = (double) in[i];
    }
    ebur128_add_frames_double (state, interleaved.data(), (size_t) numFrames);
}

LoudnessMeter::Reading LoudnessMeter::read() const
{
    Reading reading {};
    ebur128_loudness_global (state, &reading.integrated);
    // With no range to be had, 0 is reported.
    if (ebur128_loudness_range (state, &reading.range) != EBUR128_SUCCESS)
        reading.range = 0.0;

    double samplePeak = 0.0, truePeak = 0.0;
    // The library keeps peaks per channel; the reading holds the loudest.
    for (int channel = 0; channel < numChannels; ++channel)
    {
        double peak = 0.0;
        if (ebur128_sample_peak (state, (unsigned) channel, &peak) == EBUR128_SUCCESS)
            samplePeak = std::max (samplePeak, peak);
        if (ebur128_true_peak (state, (unsigned) channel, &peak) == EBUR128_SUCCESS)
            truePeak = std::max (truePeak, peak);
    }
    // Linear to decibels: 0.5 gives about -6.0, and silence gives minus infinity, which describe
    // prints as "-inf".
    reading.samplePeak = 20.0 * std::log10 (samplePeak);
    reading.truePeak = 20.0 * std::log10 (truePeak);
    return reading;
}

std::string LoudnessMeter::describe (const Reading& reading)
{
    const auto number = [] (double value)
    {
        if (!std::isfinite (value))
            return std::string (value < 0 ? "-inf" : "inf");
        char text[32];
        // Values that round to zero are replaced by 0.0, since -0.04 would otherwise print as
        // "-0.0".
        std::snprintf (text, sizeof (text), "%.1f", std::abs (value) < 0.05 ? 0.0 : value);
        return std::string (text);
    };
    return number (reading.integrated) + " LUFS integrated, " + number (reading.range) + " LU range, " +
           number (reading.samplePeak) + " dBFS sample peak, " + number (reading.truePeak) + " dBTP true peak";
}
