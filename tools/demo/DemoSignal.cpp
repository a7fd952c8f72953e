// vantorel-demo-signal: writes the bundled demo, eight seconds of a small band synthesised
// here (kick, bass, a chord pad, hi-hats), so a newcomer has something to run through the EQ.
//   vantorel-demo-signal OUTPUT.wav

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <iostream>

namespace
{
constexpr double sampleRate = 44100.0;
constexpr double tempo = 120.0; // beats per minute
constexpr int bars = 4;
constexpr double twoPi = juce::MathConstants<double>::twoPi;

double noteFrequency (int midiNote)
{
    return 440.0 * std::pow (2.0, (midiNote - 69) / 12.0);
}

struct Chord
{
    int root;     // bass note
    int notes[3]; // pad voicing
};

// A - E - F#m - D, one bar each.
const Chord progression[bars] = {{45, {57, 61, 64}}, {40, {56, 59, 64}}, {42, {57, 61, 66}}, {38, {57, 62, 66}}};

juce::AudioBuffer<float> synthesise()
{
    const double beat = 60.0 / tempo;
    const int length = (int) (sampleRate * beat * 4 * bars);
    juce::AudioBuffer<float> out (2, length);
    out.clear();
    juce::Random random (250);

    for (int i = 0; i < length; ++i)
    {
        const double t = i / sampleRate;
        const int bar = juce::jmin (bars - 1, (int) (t / (beat * 4)));
        const double inBeat = std::fmod (t, beat);
        const double inHalf = std::fmod (t, beat * 0.5);
        const auto& chord = progression[bar];

        // Kick on every beat: a falling sine with a fast decay.
        const double kickPhase = twoPi * (45.0 * inBeat + 40.0 * (1.0 - std::exp (-inBeat * 30.0)) / 30.0 * 3.0);
        const double kick = 0.55 * std::sin (kickPhase) * std::exp (-inBeat * 9.0);

        // Bass: root and its octave, plucked on each beat.
        const double f = noteFrequency (chord.root);
        const double bass =
            0.25 * std::exp (-inBeat * 3.0) * (std::sin (twoPi * f * t) + 0.3 * std::sin (twoPi * 2 * f * t));

        // Pad: the chord with a few soft harmonics, a little wider on the right.
        double padLeft = 0.0, padRight = 0.0;
        for (const int note : chord.notes)
            for (int harmonic = 1; harmonic <= 4; ++harmonic)
            {
                const double g = 0.045 / harmonic;
                padLeft += g * std::sin (twoPi * noteFrequency (note) * harmonic * t);
                padRight += g * std::sin (twoPi * noteFrequency (note) * harmonic * 1.003 * t + 0.7);
            }
        const double swell = 0.6 + 0.4 * std::sin (twoPi * t / (beat * 4));

        // Hi-hat on the off-beats: bright noise, panned right.
        const bool offBeat = std::fmod (t, beat) >= beat * 0.5;
        const double hat = offBeat ? 0.12 * (random.nextDouble() * 2.0 - 1.0) * std::exp (-inHalf * 40.0) : 0.0;

        out.setSample (0, i, (float) (kick + bass + swell * padLeft + 0.4 * hat));
        out.setSample (1, i, (float) (kick + bass + swell * padRight + 0.9 * hat));
    }

    // Short fades, and a peak near -3 dBFS.
    out.applyGainRamp (0, 441, 0.0f, 1.0f);
    out.applyGainRamp (length - 4410, 4410, 1.0f, 0.0f);
    out.applyGain (0.7f / juce::jmax (0.001f, out.getMagnitude (0, length)));
    return out;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: vantorel-demo-signal OUTPUT.wav" << std::endl;
        return 2;
    }

    const juce::File output = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1]));
    const auto signal = synthesise();

    output.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (output);
    if (!stream->openedOk())
    {
        std::cerr << "vantorel-demo-signal: cannot write " << output.getFullPathName() << std::endl;
        return 1;
    }

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), sampleRate, 2, 24, {}, 0));
    if (writer == nullptr)
        return 1;
    stream.release();

    return writer->writeFromAudioSampleBuffer (signal, 0, signal.getNumSamples()) ? 0 : 1;
}
