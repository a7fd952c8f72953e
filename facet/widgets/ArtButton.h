#pragma once

#include "../ArtSet.h"

namespace facet
{

// A text button drawn from the art's button strip (frame 0 up, 1 down or on, 2 hovered when the strip has
// it), captioned by a frame of the words strip or in glyph lettering; a plain text button without art.
class ArtButton : public juce::TextButton
{
public:
    explicit ArtButton (const juce::String& name);

    // Set by the owner, who repaints after.
    ArtSet* art = nullptr;

    // Caption from frame `frame` of `frameCount` of the words piece instead of lettering.
    void setWordsFrame (int frame, int frameCount);

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

private:
    int wordsFrame = -1;
    int wordsFrames = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ArtButton)
};

} // namespace facet
