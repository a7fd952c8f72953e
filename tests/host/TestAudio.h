#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdint>
#include <vector>

/** Test signals and audio files, written exactly: integer files hold precisely the samples
    given (which are first rounded to the file's depth), so a lossless path can be checked
    bit for bit. */
namespace testaudio
{

/** A few seconds' worth of something like music: a chord of decaying partials over each
    band's region, a little noise, different on each channel. Peak about 0.7. */
juce::AudioBuffer<float> musicLike (int numChannels, double sampleRate, int numSamples, uint32_t seed = 1);

/** Rounds every sample to what a file of this integer depth can hold (0 = floating point). */
void quantise (juce::AudioBuffer<float>& buffer, int bits);

struct FileContents
{
    juce::AudioBuffer<float> samples;
    double sampleRate = 0.0;
    int bitsPerSample = 0;
    bool floatingPoint = false;
    juce::String formatName; // "WAV file", "AIFF file", "FLAC file"
};

/** format is "wav", "aiff" or "flac"; bits 16, 24 or (wav only) 32 for floating point. */
void write (const juce::File& file, const juce::String& format, int bits, const juce::AudioBuffer<float>& samples,
            double sampleRate);

/** Reads a whole file; an empty FileContents (sampleRate 0) when it cannot be read. */
FileContents read (const juce::File& file);

/** A file's samples as JUCE hands integer files over: left-justified 32-bit integers, one
    vector per channel, so that 32-bit files compare bit for bit. Empty when unreadable. */
std::vector<std::vector<int>> readIntegers (const juce::File& file);

/** True when both hold the same channel count, length and sample values, bit for bit. */
bool identical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b);

/** Largest absolute difference; infinity when the shapes differ. */
double maxDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b);

} // namespace testaudio
