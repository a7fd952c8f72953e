#pragma once

#include "ArtStore.h"

namespace facet
{

// An editor's handle on its store: the pieces the framework's widgets look for, resolved once, a copy of
// the configuration documents (they are reference-counted, so the copy shares them), and the editor's zoom.
struct ArtSet
{
    ArtSet() = default;
    explicit ArtSet (ArtStore& store);

    ArtPiece* knob = nullptr;
    ArtPiece* toggle = nullptr;
    ArtPiece* button = nullptr;
    ArtPiece* lamp = nullptr;
    ArtPiece* bezel = nullptr;
    ArtPiece* glyphs = nullptr;
    ArtPiece* panel = nullptr;
    ArtPiece* lettering = nullptr;
    ArtPiece* selector = nullptr;

    ArtConfig config;
    ArtStore* store = nullptr;
    float zoom = 1.0f;

    ArtPiece* piece (const juce::String& name) const { return store != nullptr ? store->find (name) : nullptr; }

    // Physical pixels per design pixel: a 2x screen and a doubled window both pick the 2x images.
    float artScale (juce::Graphics& g) const { return g.getInternalContext().getPhysicalPixelScaleFactor() * zoom; }

    juce::var lookup (const juce::String& key) const { return facet::lookup (config, key); }
    juce::Rectangle<float> rectFor (const juce::String& name, juce::Rectangle<float> fallback) const
    {
        return facet::rectFor (config, name, fallback);
    }
    bool hasRect (const juce::String& name) const { return facet::hasRect (config, name); }
    int frameCount (const juce::String& name, int fallback) const { return facet::frameCount (config, name, fallback); }
    juce::String glyphOrder (const juce::String& fallback) const { return facet::glyphOrder (config, fallback); }
    std::pair<float, float> knobRange (std::pair<float, float> fallback) const
    {
        return facet::knobRange (config, fallback);
    }
    std::pair<int, int> designSize (std::pair<int, int> fallback) const { return facet::designSize (config, fallback); }
};

} // namespace facet
