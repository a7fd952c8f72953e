#pragma once

#include "../ArtSet.h"
#include "../Palette.h"

#include <array>

namespace facet
{

// A horizontal bar meter, growing from the left or (bipolar) from the centre, with up to four markers.
class Lane : public juce::Component
{
public:
    struct Marker
    {
        float position = 0.0f;
        juce::Colour colour;
        juce::String label; // kept with the marker for its owner; not drawn
        bool shown = false;
    };

    static constexpr int numMarkers = 4;

    explicit Lane (const juce::String& title);

    // Clamped to 0..1. A move under 0.002 with no spoken text is not worth a repaint.
    void setValue (float newValue, const juce::String& spokenText);
    float getValue() const noexcept { return value; }

    void setBipolar (bool shouldBeBipolar);
    void setFillColour (juce::Colour colour);

    // An index outside 0..3 is ignored.
    void setMarker (int index, float position, juce::Colour colour, const juce::String& label);
    void clearMarkers();
    const Marker& getMarker (int index) const { return markers[(size_t) juce::jlimit (0, numMarkers - 1, index)]; }

    // Set by the owner, who repaints after.
    ArtSet* art = nullptr;

    void paint (juce::Graphics&) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    float value = 0.0f;
    bool bipolar = false;
    juce::Colour fillColour = ember;
    std::array<Marker, numMarkers> markers;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Lane)
};

} // namespace facet
