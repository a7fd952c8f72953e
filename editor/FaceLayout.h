#pragma once

#include <facet/ArtSet.h>

// Where every piece and hit area of the face sits, in design pixels of the 520 × 416 design. art.json
// carries the same rectangles; each lookup falls back to the built-in one, so a missing or malformed key
// leaves the face as it is.
namespace vantorelui::layout
{

struct Key
{
    const char* name;
    float x, y, width, height;
};

inline constexpr Key keys[] = {
    {"content", 0.0f, 0.0f, 520.0f, 416.0f},       {"reelLeft", 281.9f, 1.1f, 17.8f, 17.8f},
    {"reelRight", 357.2f, 1.5f, 17.8f, 17.8f},     {"cdTray", 115.7f, 380.5f, 311.6f, 19.3f},
    {"ejectButton", 442.9f, 376.8f, 50.4f, 25.2f}, {"onButton", 438.8f, 294.5f, 26.7f, 15.9f},
    {"lampLit", 441.6f, 272.9f, 22.3f, 22.3f},     {"pointer", 409.7f, 176.2f, 87.5f, 87.5f},
    {"pointerTurns", 0.0f, 37.3f, 73.9f, 0.0f},    {"knob", 411.3f, 177.7f, 84.4f, 84.4f},
    {"wordBoth", 407.2f, 167.6f, 20.8f, 12.6f},    {"wordMid", 445.1f, 152.1f, 17.8f, 11.1f},
    {"wordSide", 482.2f, 167.6f, 21.5f, 12.6f},    {"cap0", 98.8f, 220.9f, 30.4f, 32.3f},
    {"cap1", 143.7f, 220.5f, 31.5f, 33.0f},        {"cap2", 191.0f, 220.1f, 29.7f, 33.8f},
    {"cap3", 239.4f, 221.1f, 29.7f, 31.9f},        {"cap4", 287.3f, 221.1f, 30.4f, 31.9f},
    {"cap5", 336.2f, 220.3f, 30.8f, 33.4f},        {"travel0", 102.6f, 194.4f, 23.0f, 83.8f},
    {"travel1", 147.4f, 194.4f, 24.1f, 83.8f},     {"travel2", 194.7f, 194.4f, 22.3f, 83.8f},
    {"travel3", 243.1f, 194.4f, 22.3f, 83.8f},     {"travel4", 291.0f, 194.4f, 23.0f, 83.8f},
    {"travel5", 339.9f, 194.4f, 23.4f, 83.8f},     {"window", 95.7f, 134.3f, 289.3f, 23.7f},
    {"onHit", 436.5f, 278.1f, 31.2f, 48.3f},       {"selectorHit", 404.3f, 150.2f, 100.9f, 115.0f},
    {"logo", 6.0f, 366.0f, 44.0f, 44.0f},
};

// The built-in rectangle of a key; empty for a name the face does not know.
inline juce::Rectangle<float> builtIn (const juce::String& name)
{
    for (const auto& key : keys)
        if (name == key.name)
            return {key.x, key.y, key.width, key.height};

    return {};
}

// The key's rectangle from the art's layout, or the built-in one.
inline juce::Rectangle<float> designRect (const facet::ArtSet& art, const juce::String& name)
{
    return art.rectFor (name, builtIn (name));
}

} // namespace vantorelui::layout
