#pragma once

#include "ArtSet.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace facet
{

// The framework's look and feel: the palette in place of the stock scheme, and standard controls drawn
// from the editor's art when it has a piece for them, plainly otherwise, so a face without art still works.
// Sliders read two properties: facetKnobMargin (pixels, default 6) and facetKnobArt (piece name, "knob").
class LookAndFeel : public juce::LookAndFeel_V4
{
public:
    LookAndFeel();

    // Set by the editor base to its own ArtSet; null means every control is drawn plainly.
    ArtSet* art = nullptr;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool highlighted,
                               bool down) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;

    juce::Component* getParentComponentForMenuOptions (const juce::PopupMenu::Options&) override;
    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox&, juce::Label&) override;

    juce::Font getLabelFont (juce::Label&) override;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float position, float startAngle,
                           float endAngle, juce::Slider&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;

private:
    bool drawRotaryFromArt (juce::Graphics&, juce::Rectangle<float> area, float radius, float position, float angle,
                            juce::Slider&);
};

} // namespace facet
