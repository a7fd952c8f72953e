#pragma once

#include "Lv2Ports.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <cstdint>
#include <functional>

class VantorelProcessor;

namespace vantorel::lv2ui
{

// Joins the face's model, a processor of the UI's own, to the plug-in's ports: a port's value from the
// host moves its parameter (and so the face), a parameter moved on the face writes its port, inside
// begin and end of a touch when the host offers touch. Runs on the host's UI thread only.
class PortLink final : private juce::AudioProcessorParameter::Listener
{
public:
    // Writes one control port's value to the host.
    using WritePort = std::function<void (uint32_t port, float value)>;
    // Tells the host a port is grabbed (true) or let go; empty when the host offers no touch.
    using TouchPort = std::function<void (uint32_t port, bool grabbed)>;

    PortLink (VantorelProcessor& model, WritePort write, TouchPort touch);
    ~PortLink() override;

    // A float port's new value from the host: parameters, the level and the clock.
    void portChanged (uint32_t port, float value);

    // The port value of parameter n (the bands in dB, stereo's index, enabled as 1 or 0).
    static float portValue (const juce::RangedAudioParameter& parameter, int n, float normalised);
    static float normalisedValue (const juce::RangedAudioParameter& parameter, int n, float portValue);

private:
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;
    int parameterNumber (int processorIndex) const noexcept;

    VantorelProcessor& model;
    WritePort write;
    TouchPort touch;
    std::array<juce::RangedAudioParameter*, parameters::count> linked {};
    // The host's value being applied: its parameter's change is not written back.
    int applyingFromHost = -1;
    // While the face holds a parameter, the host's echoes of earlier writes would tug it back.
    std::array<bool, parameters::count> held {};
};

} // namespace vantorel::lv2ui
