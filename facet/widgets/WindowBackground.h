#pragma once

#include "../ArtSet.h"

namespace facet
{

// The glass behind a value window or a lane: the bezel piece stretched over the bounds when the art has
// one; else, unless a panel already shows the window, a dark rounded plate with a slate outline.
void paintWindowBackground (juce::Graphics& g, const ArtSet* art, juce::Rectangle<float> bounds, float scale,
                            float cornerSize);

} // namespace facet
