#pragma once

#include "../ArtSet.h"

namespace facet
{

// A choice list drawn as a multi-position switch: frame k of the art's strip shows item k. In click mode 1 a
// left click steps to the next item (wrapping) and a right click opens the list. Items, their ids and any
// parameter binding are the owner's, through the usual ComboBox interface.
class ChoiceSwitch : public juce::ComboBox
{
public:
    enum ClickMode
    {
        opensList = 0,
        stepsOnClick = 1
    };

    ChoiceSwitch (const juce::String& title, int clickMode);

    void setArt (ArtSet* newArt, const juce::String& newPieceName);
    bool hasArt() const;

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;

private:
    ArtSet* art = nullptr;
    juce::String pieceName {"selector"};
    int clickMode = opensList;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChoiceSwitch)
};

} // namespace facet
