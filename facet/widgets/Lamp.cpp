/*
 * Shows a status as a colour and speaks it as text. setState stores the state, updates the
 * accessible description and asks for a repaint; paint then takes a frame from the art's strip or,
 * failing that, draws a disc. The state text is kept nowhere but in that description.
 */
#include "Lamp.h"

#include "../Palette.h"
#include "StaticText.h"

namespace facet
{

Lamp::Lamp (const juce::String& title)
{
    setTitle (title);
    setDescription (title + ": off");
    setInterceptsMouseClicks (false, false);
}

void Lamp::setState (int newState, const juce::String& stateText)
{
    const auto description = getTitle() + ": " + (stateText.isNotEmpty() ? stateText : juce::String ("off"));

    // The wording is compared too, since the same state can arrive with a new text.
    if (newState == state && description == getDescription())
        return;

    state = newState;
    announceDescription (*this, description);
    repaint();
}

void Lamp::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    // Both -1 and 7 become 3, which keeps the colour lookup below in range.
    const auto k = (state >= 0 && state <= 2) ? state : 3;

    if (art != nullptr && art->lamp != nullptr)
    {
        const auto frames = art->frameCount ("lamp", 3);

        // With a strip of three frames, index 3 falls back to frame 2.
        if (art->lamp->drawFrame (g, bounds, art->artScale (g), juce::jmin (k, frames - 1), frames))
            return;
    }

    const juce::Colour colours[] = {slate, ember, leaf, amber};
    const auto colour = colours[k];
    const auto side = juce::jmin (bounds.getWidth(), bounds.getHeight());
    // 0.12 on either side leaves 0.76 for the disc: in 50 by 20, side is 20 and the disc is 15.2
    // across.
    const auto inset = 0.12f * side;
    const auto diameter = juce::jmax (0.76f * side, 0.0f);
    const juce::Rectangle<float> disc (bounds.getX() + (bounds.getWidth() - side) * 0.5f + inset,
                                       bounds.getY() + (bounds.getHeight() - side) * 0.5f + inset, diameter, diameter);

    g.setColour (colour);
    g.fillEllipse (disc);

    if (state != 0)
    {
        g.setColour (colour.withAlpha (0.25f));
        g.fillEllipse (disc.expanded (0.14f * side));
    }

    g.setColour (ink.withAlpha (0.6f));
    g.drawEllipse (disc, juce::jmax (0.06f * side, 1.0f));
}

std::unique_ptr<juce::AccessibilityHandler> Lamp::createAccessibilityHandler()
{
    return createStaticTextHandler (*this);
}

} // namespace facet
