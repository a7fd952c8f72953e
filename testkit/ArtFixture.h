#pragma once

#include <facet/ArtSet.h>
#include <facet/ArtSource.h>

#include <juce_gui_extra/juce_gui_extra.h>

#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace facet::test
{

juce::MemoryBlock pngOf (const juce::Image& image);
juce::MemoryBlock solidPng (int width, int height, juce::Colour colour);

// A strip of equal cells, cell i filled with cellColour (i), plus spare columns on the right in magenta.
juce::MemoryBlock stripPng (int cells, int cellWidth, int height, int spareColumns = 0);
juce::Colour cellColour (int index);

// An in-memory stand-in for a plug-in's embedded resources. Add everything before taking the source:
// the name table's address is the source's identity. Move-only: a copy's names would point into the original.
class FixtureArt
{
public:
    FixtureArt() = default;
    FixtureArt (std::initializer_list<std::pair<std::string, juce::MemoryBlock>> resources);
    FixtureArt (FixtureArt&&) = default;
    FixtureArt& operator= (FixtureArt&&) = default;
    FixtureArt (const FixtureArt&) = delete;
    FixtureArt& operator= (const FixtureArt&) = delete;

    FixtureArt& add (const std::string& name, juce::MemoryBlock bytes);
    FixtureArt& addJson (const std::string& name, const juce::String& json);

    ArtSource source() const;

private:
    struct Entry
    {
        std::string name;
        juce::MemoryBlock bytes;
    };

    std::deque<Entry> entries;
    std::vector<const char*> names;
};

// Art of one piece, a strip of that many cells (as stripPng draws them) that art.json names its frames.
FixtureArt framedStrip (const std::string& piece, int frames, int cellWidth, int height);

// Fixture art read into a store, and the set an editor would hold on it.
struct LoadedArt
{
    explicit LoadedArt (FixtureArt resources)
        : fixture (std::move (resources))
        , store (fixture.source())
        , art (store)
    {
    }

    FixtureArt fixture;
    ArtStore store;
    ArtSet art;
};

} // namespace facet::test
