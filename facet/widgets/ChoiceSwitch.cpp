#include "ChoiceSwitch.h"

#include "../Palette.h"

namespace facet
{

ChoiceSwitch::ChoiceSwitch (const juce::String& title, int mode)
    : clickMode (mode)
{
    setTitle (title);
    setDescription (title);
}

void ChoiceSwitch::setArt (ArtSet* newArt, const juce::String& newPieceName)
{
    art = newArt;
    pieceName = newPieceName;

    // The art draws the positions' words itself.
    setColour (juce::ComboBox::textColourId, hasArt() ? juce::Colours::transparentBlack : cream);
    repaint();
}

bool ChoiceSwitch::hasArt() const
{
    return art != nullptr && art->piece (pieceName) != nullptr;
}

void ChoiceSwitch::paint (juce::Graphics& g)
{
    if (hasArt())
    {
        const auto frames = art->frameCount (pieceName, juce::jmax (getNumItems(), 1));
        const auto frame = juce::jmin (juce::jmax (getSelectedItemIndex(), 0), frames - 1);

        if (art->piece (pieceName)->drawFrame (g, getLocalBounds().toFloat(), art->artScale (g), frame, frames))
            return;
    }

    juce::ComboBox::paint (g);
}

void ChoiceSwitch::mouseDown (const juce::MouseEvent& e)
{
    if (clickMode == stepsOnClick && isEnabled() && getNumItems() > 0)
    {
        if (e.mods.isPopupMenu())
        {
            // The stock box ignores a right click; here it is the way to the whole list.
            showPopup();
        }
        else
        {
            // With nothing selected (index -1) this lands on the first item.
            setSelectedItemIndex ((getSelectedItemIndex() + 1) % getNumItems(), juce::sendNotificationAsync);
        }

        return;
    }

    juce::ComboBox::mouseDown (e);
}

} // namespace facet
