#pragma once

#include "FaceTexts.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <memory>

namespace vantorelui
{

// The Both / Mid / Side switch: a three-detent rotary knob with the three words around it. A click on the
// knob steps Both → Mid → Side → Both; a click on a word goes straight to it; a drag turns through the
// detents. In the art face the editor draws the pointer and this is only a hit area.
class StereoSelector : public juce::Component
{
public:
    class Knob : public juce::Slider
    {
    public:
        Knob();

        bool drawnByFace = false;
        double rawProportion = 0.5; // the last drag proportion handed to the value mapping

        // True from a press on the knob until its release.
        bool isPressed() const noexcept { return pressed; }

        void mouseDown (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void paint (juce::Graphics&) override;
        bool hitTest (int x, int y) override;
        double proportionOfLengthToValue (double proportion) override;
        double valueToProportionOfLength (double value) override;

        // The choice shown: the value rounded into 0..2.
        int choice() const;

    private:
        bool pressed = false;
    };

    StereoSelector (juce::AudioProcessorValueTreeState& parameters, const juce::String& parameterId);
    ~StereoSelector() override;

    // Run after the knob's value changes, whoever changed it.
    std::function<void()> onChange;

    void setStereoAvailable (bool available);
    bool isStereoAvailable() const noexcept { return stereoAvailable; }

    // Places the knob and the word click areas where the art has them, in this component's coordinates.
    void setArtLayout (juce::Rectangle<int> knobArea, const std::array<juce::Rectangle<int>, 3>& wordAreas);
    bool hasArtLayout() const noexcept { return artLayout; }

    juce::Rectangle<int> wordArea (int index) const;

    // While the knob is held: how far the drag leans within its detent, -1..1; else 0.
    float dragLean() const;

    Knob& getKnob() noexcept { return knob; }
    const Knob& getKnob() const noexcept { return knob; }

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void choose (int index);

    juce::String helpText;
    Knob knob;
    std::unique_ptr<juce::SliderParameterAttachment> attachment;
    juce::RangedAudioParameter* parameter = nullptr;
    const juce::StringArray words = texts::stereoWords();
    bool stereoAvailable = true;
    bool artLayout = false;
    juce::Rectangle<int> knobRect;
    std::array<juce::Rectangle<int>, 3> wordRects;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StereoSelector)
};

} // namespace vantorelui
