/*
 * Carries values both ways between the host's ports and the model's parameters. portChanged()
 * applies a host value to a parameter, while the listener callbacks hand a parameter's change to
 * the write function. Both sides count parameters by n, the position in linked, and parameter n
 * sits at port firstParameter + n. applyingFromHost and held keep a value from circling between
 * the two.
 */
#include "PortLink.h"

#include "VantorelProcessor.h"

#include <cmath>

namespace vantorel::lv2ui
{
namespace ports = vantorel::lv2::port;

PortLink::PortLink (VantorelProcessor& modelToLink, WritePort writeToHost, TouchPort touchToHost)
    : model (modelToLink)
    , write (std::move (writeToHost))
    , touch (std::move (touchToHost))
{
    for (int n = 0; n < parameters::count; ++n)
    {
        auto* parameter = model.parameters.getParameter (parameters::ids[(size_t) n]);
        jassert (parameter != nullptr);
        linked[(size_t) n] = parameter;
        parameter->addListener (this);
    }
}

PortLink::~PortLink()
{
    for (auto* parameter : linked)
        parameter->removeListener (this);
}

float PortLink::portValue (const juce::RangedAudioParameter& parameter, int n, float normalised)
{
    const auto value = parameter.convertFrom0to1 (normalised);
    // The port says enabled where the parameter says bypassed, so a bypass of 1 is written as 0,
    // and one of 0 as 1.
    return n == parameters::bypass ? (value >= 0.5f ? 0.0f : 1.0f) : value;
}

float PortLink::normalisedValue (const juce::RangedAudioParameter& parameter, int n, float port)
{
    if (n == parameters::bypass)
        return vantorel::lv2::bypassFromEnabled (port);

    // Clamped first, so that a host value beyond the range lands on its nearest end.
    return parameter.convertTo0to1 (
        juce::jlimit (parameter.getNormalisableRange().start, parameter.getNormalisableRange().end, port));
}

void PortLink::portChanged (uint32_t port, float value)
{
    if (port == ports::level)
    {
        // jmax with zero first turns a NaN into 0 as well as negative values.
        model.outputLevel.store (juce::jmax (0.0f, value), std::memory_order_relaxed);
        return;
    }

    if (port == ports::clock)
    {
        model.transportSeconds.store ((double) value, std::memory_order_relaxed);
        model.transportValid.store (true, std::memory_order_relaxed);
        return;
    }

    if (port < ports::firstParameter || port >= ports::level || !std::isfinite (value))
        return;

    const auto n = (int) (port - ports::firstParameter);
    auto& parameter = *linked[(size_t) n];
    const auto normalised = normalisedValue (parameter, n, value);

    // An unchanged value stops here, without notifying the listeners.
    if (held[(size_t) n] || normalised == parameter.getValue())
        return;

    // The change calls parameterValueChanged() before this scope ends, and the match with n there
    // suppresses the write. Another parameter that moves meanwhile is still written.
    const juce::ScopedValueSetter<int> fromHost (applyingFromHost, n);
    parameter.setValueNotifyingHost (normalised);
}

int PortLink::parameterNumber (int processorIndex) const noexcept
{
    // The listener callbacks give the processor's own index, which need not equal n, so it is
    // searched for.
    for (int n = 0; n < parameters::count; ++n)
        if (linked[(size_t) n]->getParameterIndex() == processorIndex)
            return n;

    return -1;
}

void PortLink::parameterValueChanged (int parameterIndex, float newValue)
{
    const auto n = parameterNumber (parameterIndex);

    if (n < 0 || n == applyingFromHost)
        return;

    write (ports::firstParameter + (uint32_t) n, portValue (*linked[(size_t) n], n, newValue));
}

void PortLink::parameterGestureChanged (int parameterIndex, bool gestureIsStarting)
{
    const auto n = parameterNumber (parameterIndex);

    if (n < 0)
        return;

    held[(size_t) n] = gestureIsStarting;

    if (touch)
        touch (ports::firstParameter + (uint32_t) n, gestureIsStarting);
}

} // namespace vantorel::lv2ui
