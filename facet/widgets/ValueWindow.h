#pragma once

#include "../ArtSet.h"

namespace facet
{

// A glass window showing a short value text in glyph lettering, over the bezel piece or a plain window.
class ValueWindow : public juce::Component
{
public:
    explicit ValueWindow (const juce::String& title);

    // The spoken text is what assistive technology reads; when empty it reads the shown text.
    void setText (const juce::String& newText, const juce::String& spokenText);
    const juce::String& getText() const noexcept { return text; }

    // Dimmed text is drawn in ash instead of cream.
    void setDimmed (bool shouldBeDimmed);
    bool isDimmed() const noexcept { return dimmed; }

    // Set by the owner, who repaints after.
    ArtSet* art = nullptr;

    // The lettering's height as a fraction of the window's.
    float textHeight = 0.62f;

    void paint (juce::Graphics&) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    juce::String text;
    bool dimmed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ValueWindow)
};

} // namespace facet
