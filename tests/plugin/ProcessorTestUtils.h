#pragma once

#include "VantorelProcessor.h"

#include <cmath>

namespace vantorel::test
{

/** Sets a parameter by its plain value, as a host's automation would. */
inline void setPlain (VantorelProcessor& processor, const char* id, float plainValue)
{
    auto* parameter = processor.parameters.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

/** Mono in and mono out, as a host with a mono track would set it; false if refused. */
inline bool useMonoLayout (VantorelProcessor& processor)
{
    juce::AudioProcessor::BusesLayout mono;
    mono.inputBuses.add (juce::AudioChannelSet::mono());
    mono.outputBuses.add (juce::AudioChannelSet::mono());
    return processor.setBusesLayout (mono);
}

inline float getPlain (const VantorelProcessor& processor, const char* id)
{
    return processor.parameters.getRawParameterValue (id)->load();
}

template <typename Sample>
void fillSine (juce::AudioBuffer<Sample>& buffer, double frequency, double sampleRate, float amplitude,
               int64_t startSample = 0)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (channel, i,
                              (Sample) amplitude *
                                  (Sample) std::sin (2.0 * juce::MathConstants<double>::pi * frequency *
                                                     (double) (startSample + i) / sampleRate));
}

inline double rms (const juce::AudioBuffer<float>& buffer, int channel, int start, int count)
{
    double sum = 0.0;

    for (int i = start; i < start + count; ++i)
        sum += (double) buffer.getSample (channel, i) * (double) buffer.getSample (channel, i);

    return std::sqrt (sum / count);
}

/** A play head that answers whatever the test sets. */
struct FakePlayHead final : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> position;

    juce::Optional<PositionInfo> getPosition() const override { return position; }
};

} // namespace vantorel::test
