/*
 * Builds images in memory as PNG bytes and serves them by name as an ArtSource, so that tests need
 * no files. Bytes and JSON go in through add(), and source() hands out a view of them with a
 * lookup function. That view points into the fixture, which must outlive it and take no further
 * entries while it is in use.
 */
#include "ArtFixture.h"

namespace facet::test
{

juce::MemoryBlock pngOf (const juce::Image& image)
{
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return out.getMemoryBlock();
}

juce::MemoryBlock solidPng (int width, int height, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    image.clear (image.getBounds(), colour);
    return pngOf (image);
}

juce::Colour cellColour (int index)
{
    // The red value tells the cells apart: index 5 gives 25. Index 82 wraps from 256 to 0, yet the
    // first 256 indices all differ, as 3 and 256 share no factor.
    return juce::Colour ((juce::uint8) (index * 3 + 10), 200, 40);
}

juce::MemoryBlock stripPng (int cells, int cellWidth, int height, int spareColumns)
{
    juce::Image image (juce::Image::ARGB, cells * cellWidth + spareColumns, height, true);

    for (int i = 0; i < cells; ++i)
        image.clear ({i * cellWidth, 0, cellWidth, height}, cellColour (i));

    // Magenta has no green and cells have 200, so a spare column cannot pass for a cell. Four
    // cells of 10 with 3 spare columns make an image 43 wide.
    if (spareColumns > 0)
        image.clear ({cells * cellWidth, 0, spareColumns, height}, juce::Colours::magenta);

    return pngOf (image);
}

FixtureArt::FixtureArt (std::initializer_list<std::pair<std::string, juce::MemoryBlock>> resources)
{
    for (const auto& [name, bytes] : resources)
        add (name, bytes);
}

FixtureArt& FixtureArt::add (const std::string& name, juce::MemoryBlock bytes)
{
    entries.push_back ({name, std::move (bytes)});
    // Rebuilt in full, because a growing vector may move its strings and leave the earlier c_str()
    // pointers dangling.
    names.clear();

    for (const auto& e : entries)
        names.push_back (e.name.c_str());

    return *this;
}

FixtureArt& FixtureArt::addJson (const std::string& name, const juce::String& json)
{
    const auto utf8 = json.toStdString();
    return add (name, juce::MemoryBlock (utf8.data(), utf8.size()));
}

FixtureArt framedStrip (const std::string& piece, int frames, int cellWidth, int height)
{
    // For the piece "knob" with 3 frames, this holds knob_png and an art_json of {"frames":
    // {"knob": 3}}.
    FixtureArt fixture;
    fixture.add (piece + "_png", stripPng (frames, cellWidth, height))
        .addJson ("art_json", "{\"frames\": {\"" + juce::String (piece) + "\": " + juce::String (frames) + "}}");
    return fixture;
}

ArtSource FixtureArt::source() const
{
    ArtSource source;
    source.resourceNames = names.data();
    source.numResources = (int) names.size();
    source.getResource = [this] (const char* name, int& size) -> const char*
    {
        for (const auto& e : entries)
            if (e.name == name)
            {
                size = (int) e.bytes.getSize();
                return static_cast<const char*> (e.bytes.getData());
            }

        // An unknown name yields null and a size of 0, so the caller's size is set either way.
        size = 0;
        return nullptr;
    };
    return source;
}

} // namespace facet::test
