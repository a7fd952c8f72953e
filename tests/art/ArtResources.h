#pragma once

#include <BinaryData.h>
#include <juce_graphics/juce_graphics.h>

// Reads the embedded art the way the face does: by resource name.
namespace arttest
{
inline juce::String resourceText (const char* name)
{
    int size = 0;
    const char* data = VantorelArt::getNamedResource (name, size);
    return data != nullptr ? juce::String::fromUTF8 (data, size) : juce::String();
}

inline juce::var resourceJson (const char* name)
{
    return juce::JSON::parse (resourceText (name));
}

inline juce::Image resourceImage (const juce::String& name)
{
    int size = 0;
    const char* data = VantorelArt::getNamedResource (name.toRawUTF8(), size);
    if (data == nullptr || size <= 0)
        return {};
    return juce::ImageFileFormat::loadFrom (data, (size_t) size);
}

inline juce::String imageName (const juce::String& piece, int scale)
{
    return piece + juce::String (scale) + "x_png";
}

// A place on the face as the embedded art.json gives it (the face builds its own in from the same file); the
// panel covers the whole design. Empty when the file has no such place.
inline juce::Rectangle<double> placeOf (const juce::String& name)
{
    const auto art = resourceJson ("art_json");
    if (name == "panel")
        return {0, 0, (double) art["design"]["width"], (double) art["design"]["height"]};
    const auto* r = art["layout"][juce::Identifier (name)].getArray();
    if (r == nullptr || r->size() != 4)
        return {};
    return {(double) (*r)[0], (double) (*r)[1], (double) (*r)[2], (double) (*r)[3]};
}
} // namespace arttest
