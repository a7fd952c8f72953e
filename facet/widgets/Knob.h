#pragma once

#include "../ArtSet.h"
#include "ValueWindow.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace facet
{

// A rotary control for one continuous parameter. Without art: a plain rotary slider with a caption and an
// editable value box. With its knob piece: a picture knob, turned over the art's range, whose value shows in
// a small window while the mouse is over it.
class Knob : public juce::Component
{
public:
    Knob (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID, const juce::String& displayName);
    ~Knob() override;

    // The slider's facetKnobArt property names the piece the look and feel draws it from.
    void setArt (ArtSet* newArt, const juce::String& knobPieceName);
    void setShowsValueOnHover (bool shouldShow);
    bool hasKnobArt() const;
    void updateValueWindow();

    juce::Slider& getSlider() noexcept { return slider; }
    juce::Label& getLabel() noexcept { return label; }
    ValueWindow& getValueWindow() noexcept { return valueWindow; }
    bool isValueWindowActive() const noexcept { return valueWindowActive; }

    void resized() override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void parentHierarchyChanged() override;

private:
    void showTextBox();
    void takeRangeFromArt();

    juce::Slider slider;
    juce::Label label;
    ValueWindow valueWindow;
    ArtSet* art = nullptr;
    bool valueWindowActive = false;
    bool valueOnHover = true;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Knob)
};

} // namespace facet
