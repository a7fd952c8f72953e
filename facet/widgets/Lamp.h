#pragma once

#include "../ArtSet.h"

namespace facet
{

// A status lamp: state 0 is off, 1 and 2 are the first two lit states, anything else the third.
// Drawn from the lamp strip when the art has one, as a plain disc otherwise.
class Lamp : public juce::Component
{
public:
    explicit Lamp (const juce::String& title);

    // An empty state text reads as "off" whatever the state.
    void setState (int newState, const juce::String& stateText);
    int getState() const noexcept { return state; }

    // Set by the owner, who repaints after.
    ArtSet* art = nullptr;

    void paint (juce::Graphics&) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    int state = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Lamp)
};

} // namespace facet
