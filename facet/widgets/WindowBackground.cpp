/*
 * Tries the backgrounds in order and stops at the first that applies, so a bezel wins over a
 * panel.
 */
#include "WindowBackground.h"

#include "../Palette.h"

namespace facet
{

void paintWindowBackground (juce::Graphics& g, const ArtSet* art, juce::Rectangle<float> bounds, float scale,
                            float cornerSize)
{
    // A bezel whose draw returns false falls through to the checks below.
    if (art != nullptr && art->bezel != nullptr && art->bezel->draw (g, bounds, scale))
        return;

    if (art != nullptr && art->panel != nullptr)
        return;

    g.setColour (ink.darker (0.4f));
    g.fillRoundedRectangle (bounds, cornerSize);
    g.setColour (slate);
    // Half a unit of inset keeps the outline within the bounds: at width 100 it runs from 0.5 to
    // 99.5.
    g.drawRoundedRectangle ({bounds.getX() + 0.5f, bounds.getY() + 0.5f, juce::jmax (bounds.getWidth() - 1.0f, 0.0f),
                             juce::jmax (bounds.getHeight() - 1.0f, 0.0f)},
                            cornerSize, 1.0f);
}

} // namespace facet
