#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace facet
{

// Display-only widgets read as static text: no actions, and a description that carries their state.
std::unique_ptr<juce::AccessibilityHandler> createStaticTextHandler (juce::Component& component);

// Sets the description and, when it changed, tells assistive technology that the value it reads changed.
void announceDescription (juce::Component& component, const juce::String& description);

} // namespace facet
