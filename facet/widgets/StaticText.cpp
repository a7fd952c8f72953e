#include "StaticText.h"

namespace facet
{

std::unique_ptr<juce::AccessibilityHandler> createStaticTextHandler (juce::Component& component)
{
    return std::make_unique<juce::AccessibilityHandler> (component, juce::AccessibilityRole::staticText,
                                                         juce::AccessibilityActions {});
}

void announceDescription (juce::Component& component, const juce::String& description)
{
    if (component.getDescription() == description)
        return;

    component.setDescription (description);

    // Null while the component is not on screen or not accessible; then there is nobody to tell.
    if (auto* handler = component.getAccessibilityHandler())
        handler->notifyAccessibilityEvent (juce::AccessibilityEvent::valueChanged);
}

} // namespace facet
