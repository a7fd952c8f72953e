#pragma once

#include "EditorFixture.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace facet::test
{

// A processor whose parameters the widgets bind to: a continuous "drive" (-12..12 dB), a three-way "mode",
// and a second choice "voicing" so that a face can hold two groups.
class WidgetProcessor : public FixtureProcessor
{
public:
    WidgetProcessor()
        : state (*this, nullptr, "STATE", layout())
    {
    }

    static juce::AudioProcessorValueTreeState::ParameterLayout layout()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout l;
        l.add (std::make_unique<juce::AudioParameterFloat> (
            juce::ParameterID {"drive", 1}, "Drive", juce::NormalisableRange<float> (-12.0f, 12.0f, 0.1f), 0.0f,
            juce::AudioParameterFloatAttributes().withStringFromValueFunction (
                [] (float v, int) { return juce::String (v, 1) + " DB"; })));
        l.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID {"mode", 1}, "Mode",
                                                             juce::StringArray {"LOW", "MID", "HIGH"}, 0));
        l.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID {"voicing", 1}, "Voicing",
                                                             juce::StringArray {"WARM", "OPEN"}, 1));
        return l;
    }

    juce::AudioProcessorValueTreeState state;
};

// Counts a parameter's gestures and value changes as a host would see them.
struct GestureCounter : juce::AudioProcessorParameter::Listener
{
    explicit GestureCounter (juce::AudioProcessorParameter& p)
        : parameter (p)
    {
        parameter.addListener (this);
    }
    ~GestureCounter() override { parameter.removeListener (this); }

    void parameterValueChanged (int, float) override { ++changes; }
    void parameterGestureChanged (int, bool starting) override { ++(starting ? begins : ends); }

    juce::AudioProcessorParameter& parameter;
    int begins = 0, ends = 0, changes = 0;
};

// A mouse event at a point of a component, as the mouse source would deliver it.
inline juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> where, juce::ModifierKeys mods)
{
    const auto now = juce::Time::getCurrentTime();
    return {juce::Desktop::getInstance().getMainMouseSource(),
            where,
            mods,
            juce::MouseInputSource::defaultPressure,
            juce::MouseInputSource::defaultOrientation,
            juce::MouseInputSource::defaultRotation,
            juce::MouseInputSource::defaultTiltX,
            juce::MouseInputSource::defaultTiltY,
            &c,
            &c,
            now,
            where,
            now,
            1,
            false};
}

// Counts a component's repaint requests; no window needed. The component owns the counter, and paints
// nothing while it is attached.
struct RepaintCounter : juce::CachedComponentImage
{
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { return ++count, false; }
    bool invalidate (const juce::Rectangle<int>&) override { return ++count, false; }
    void releaseResources() override {}

    int count = 0;
};

inline RepaintCounter& countRepaints (juce::Component& c)
{
    auto* counter = new RepaintCounter();
    c.setVisible (true);
    c.setCachedComponentImage (counter);
    counter->count = 0;
    return *counter;
}

inline juce::Colour centreOf (const juce::Image& image)
{
    return image.getPixelAt (image.getWidth() / 2, image.getHeight() / 2);
}

} // namespace facet::test
