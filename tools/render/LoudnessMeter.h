#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <ebur128.h>

#include <string>
#include <vector>

/** What a mastering engineer reads after every EQ move, by libebur128 (EBU R128, ITU-R
    BS.1770): integrated loudness, loudness range, sample peak and true peak, of all the audio
    it is given. One thread feeds it. */
class LoudnessMeter
{
public:
    struct Reading
    {
        double integrated; // LUFS; -inf for silence
        double range;      // LU
        double samplePeak; // dBFS
        double truePeak;   // dBTP
    };

    LoudnessMeter (int numChannels, int sampleRate);
    ~LoudnessMeter();

    LoudnessMeter (const LoudnessMeter&) = delete;
    LoudnessMeter& operator= (const LoudnessMeter&) = delete;

    void add (const juce::AudioBuffer<double>& samples, int numFrames);
    void add (const juce::AudioBuffer<float>& samples, int numFrames);

    Reading read() const;

    /** "-23.0 LUFS integrated, 0.0 LU range, -20.0 dBFS sample peak, -19.9 dBTP true peak" */
    static std::string describe (const Reading& reading);

private:
    template <typename Sample>
    void addSamples (const juce::AudioBuffer<Sample>& samples, int numFrames);

    ebur128_state* state = nullptr;
    int numChannels;
    std::vector<double> interleaved;
};
