#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace facet
{

// A text holder for development builds: hidden, deaf to the mouse, invisible to assistive technology,
// and it never draws what it holds.
class DevReadout : public juce::Component
{
public:
    DevReadout();

    void setText (const juce::String& newText) { text = newText; }
    const juce::String& getText() const noexcept { return text; }

    void paint (juce::Graphics&) override {}

private:
    juce::String text;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DevReadout)
};

} // namespace facet
