#pragma once

#include "ArtButton.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

namespace facet
{

// A row or column of radio buttons for one choice parameter, one button per choice in choice order. A
// click sets the parameter as one complete gesture; the host's changes light the matching button.
class ButtonGroup : public juce::Component
{
public:
    // An unknown parameter leaves the group empty.
    ButtonGroup (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID, const juce::String& title);
    ~ButtonGroup() override;

    // Stacks the buttons even when the group is wider than high.
    void setVertical (bool shouldBeVertical);
    void setArt (ArtSet* newArt);
    void setGroupHelpText (const juce::String& helpText);

    int getNumButtons() const noexcept { return (int) buttons.size(); }
    ArtButton* getButton (int index) const;
    int getRadioGroupId() const noexcept { return radioGroupId; }

    void resized() override;

private:
    juce::RangedAudioParameter* parameter = nullptr;
    std::vector<std::unique_ptr<ArtButton>> buttons;
    std::unique_ptr<juce::ParameterAttachment> attachment; // destroyed before the buttons it lights
    bool vertical = false;
    int radioGroupId = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ButtonGroup)
};

} // namespace facet
