#pragma once

#include "BandTable.h"

#include <ArtLayout.h>
#include <facet/ArtSet.h>

#include <string_view>

// Where every piece and hit area of the face sits, in design pixels of the 520 × 416 design: the layout
// of art.json. The face reads each place from the art it is handed and falls back to the embedded file's
// own rectangle, built in when the product was built, so a missing or malformed key leaves the face as
// it is.
namespace vantorelui::layout
{

constexpr const vantorel::art::Place* find (std::string_view name)
{
    for (const auto& place : vantorel::art::places)
        if (name == place.name)
            return &place;

    return nullptr;
}

// Whether name is prefix followed by n in decimal ("cap" and 4: "cap4").
constexpr bool isIndexed (std::string_view name, std::string_view prefix, int n)
{
    if (name.size() <= prefix.size() || name.substr (0, prefix.size()) != prefix)
        return false;

    int value = 0;
    for (const auto c : name.substr (prefix.size()))
    {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }

    return value == n && (name[prefix.size()] != '0' || name.size() == prefix.size() + 1);
}

// Whether art.json has prefix0, prefix1, ... for every band.
constexpr bool hasBandPlaces (std::string_view prefix)
{
    for (int band = 0; band < vantorel::numBands; ++band)
    {
        bool found = false;
        for (const auto& place : vantorel::art::places)
            found = found || isIndexed (place.name, prefix, band);

        if (!found)
            return false;
    }

    return true;
}

// The places the face reads by name, and the prefixes of those it reads for each band.
inline constexpr std::string_view namedPlaces[] = {
    "reelLeft", "reelRight", "cdTray",  "ejectButton", "onButton", "lampLit", "pointer",    "pointerTurns",
    "knob",     "wordBoth",  "wordMid", "wordSide",    "window",   "onHit",   "selectorHit"};
inline constexpr std::string_view bandPlaces[] = {"cap", "travel"};

constexpr bool hasEveryPlace()
{
    for (const auto name : namedPlaces)
        if (find (name) == nullptr)
            return false;

    for (const auto prefix : bandPlaces)
        if (!hasBandPlaces (prefix))
            return false;

    return true;
}

static_assert (hasEveryPlace(), "art.json lacks a place that the face reads");

// The built-in rectangle of a key; empty for a name art.json does not have.
inline juce::Rectangle<float> builtIn (const juce::String& name)
{
    if (const auto* place = find (name.toRawUTF8()))
        return {(float) place->x, (float) place->y, (float) place->width, (float) place->height};

    return {};
}

// The key's rectangle from the art's layout, or the built-in one.
inline juce::Rectangle<float> designRect (const facet::ArtSet& art, const juce::String& name)
{
    return art.rectFor (name, builtIn (name));
}

} // namespace vantorelui::layout
