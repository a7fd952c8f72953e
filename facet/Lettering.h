#pragma once

#include "ArtSet.h"

namespace facet
{

// The cell order used when no configuration names one: digits, point, minus, plus and space.
inline const juce::String defaultGlyphOrder {"0123456789.-+ "};

// Draws text as a row of cells from the glyphs sheet, each cell at the area's height in the sheet's own
// proportions, or with the plain font in fallbackColour when there is no usable sheet. Characters the sheet
// lacks (after folding to upper case) leave a blank cell. Returns the width the lettering takes.
float drawLettering (juce::Graphics& g, const ArtSet& art, const juce::String& text, juce::Rectangle<float> area,
                     int justificationFlags, float scale, juce::Colour fallbackColour);

} // namespace facet
