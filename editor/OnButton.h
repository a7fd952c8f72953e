#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

namespace vantorelui
{

// The ON switch, which is the bypass parameter the other way round: its toggle state is ON while bypass
// is off. A click sets the parameter as one complete gesture; the state then follows the parameter, so
// the host's bypass moves it too.
class OnButton : public juce::Button
{
public:
    explicit OnButton (juce::RangedAudioParameter& bypass);
    ~OnButton() override;

    bool drawnByFace = false;

    // Run after the parameter has changed the button, whoever changed the parameter.
    std::function<void()> onLatchChanged;

    using juce::Button::clicked;
    void clicked() override;
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

private:
    juce::RangedAudioParameter& parameter;
    std::unique_ptr<juce::ParameterAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OnButton)
};

} // namespace vantorelui
