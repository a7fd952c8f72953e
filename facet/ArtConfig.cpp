/*
 * Reads settings by dotted key from a list of parsed JSON documents, searching from the last
 * document to the first. The typed getters build on lookup, and those that take a fallback return
 * it when a value they need is absent. Nothing is cached, so each call walks the documents again.
 */
#include "ArtConfig.h"

namespace facet
{

namespace
{
constexpr float radiansPerDegree = 0.017453292f;

// layout.<name> when it is an array of at least four elements, else void.
juce::var rectValue (const ArtConfig& config, const juce::String& name)
{
    auto value = lookup (config, "layout." + name);
    const auto* array = value.getArray();
    return array != nullptr && array->size() >= 4 ? value : juce::var();
}
} // namespace

juce::var lookup (const ArtConfig& config, const juce::String& key)
{
    juce::StringArray tokens;
    tokens.addTokens (key, ".", {});

    // The whole path must resolve within one document, but documents are not replaced as a whole:
    // a later one that holds only layout.a does not hide layout.b in an earlier one.
    for (auto doc = config.rbegin(); doc != config.rend(); ++doc)
    {
        juce::var current = *doc;
        bool found = true;

        for (const auto& token : tokens)
        {
            auto* object = current.getDynamicObject();

            // A stray dot leaves an empty step, which names no property (and no Identifier may be empty).
            if (object == nullptr || token.isEmpty() || !object->hasProperty (token))
            {
                found = false;
                break;
            }

            current = object->getProperty (token);
        }

        if (found && !current.isVoid())
            return current;
    }

    return {};
}

juce::Rectangle<float> rectFor (const ArtConfig& config, const juce::String& name, juce::Rectangle<float> fallback)
{
    const auto value = rectValue (config, name);

    if (value.isVoid())
        return fallback;

    return {(float) value[0], (float) value[1], (float) value[2], (float) value[3]};
}

bool hasRect (const ArtConfig& config, const juce::String& name)
{
    return !rectValue (config, name).isVoid();
}

int frameCount (const ArtConfig& config, const juce::String& name, int fallback)
{
    const auto value = lookup (config, "frames." + name);
    // A configured 0 or negative count becomes 1; the fallback is returned as given.
    return value.isVoid() ? fallback : juce::jmax (1, (int) value);
}

juce::String glyphOrder (const ArtConfig& config, const juce::String& fallback)
{
    const auto value = lookup (config, "glyphs.order");
    return value.isVoid() ? fallback : value.toString();
}

std::pair<float, float> knobRange (const ArtConfig& config, std::pair<float, float> fallback)
{
    const auto start = lookup (config, "knob.startDegrees");
    const auto end = lookup (config, "knob.endDegrees");

    // One angle alone is not used. The fallback is already in radians and skips the conversion
    // below.
    if (start.isVoid() || end.isVoid())
        return fallback;

    // From -135 and 135 degrees come about -2.356 and 2.356; from 90 and 45 comes 1.571 twice, an
    // empty range rather than a reversed one.
    const auto s = (float) start * radiansPerDegree;
    return {s, juce::jmax ((float) end * radiansPerDegree, s)};
}

std::pair<int, int> designSize (const ArtConfig& config, std::pair<int, int> fallback)
{
    const auto w = lookup (config, "design.width");
    const auto h = lookup (config, "design.height");

    // Both or neither, so a configured width is not paired with a fallback height.
    if (w.isVoid() || h.isVoid())
        return fallback;

    return {(int) w, (int) h};
}

} // namespace facet
