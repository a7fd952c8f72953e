#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

#include <utility>
#include <vector>

namespace facet
{

// Configuration lookups over the loaded JSON documents. Later documents win key by key, so a plug-in's
// own art.json overrides the catalogue's common.json and anything it lacks falls through.
using ArtConfig = std::vector<juce::var>;

// The value at a dotted key ("layout.cap0"), or void; a JSON null counts as absent.
juce::var lookup (const ArtConfig& config, const juce::String& key);

// layout.<name> as x, y, width, height in design pixels, when it is an array of at least four elements.
juce::Rectangle<float> rectFor (const ArtConfig& config, const juce::String& name, juce::Rectangle<float> fallback);
bool hasRect (const ArtConfig& config, const juce::String& name);

// frames.<name>, at least 1.
int frameCount (const ArtConfig& config, const juce::String& name, int fallback);

juce::String glyphOrder (const ArtConfig& config, const juce::String& fallback);

// knob.startDegrees and knob.endDegrees in radians; the end never lies before the start.
std::pair<float, float> knobRange (const ArtConfig& config, std::pair<float, float> fallback);

std::pair<int, int> designSize (const ArtConfig& config, std::pair<int, int> fallback);

} // namespace facet
