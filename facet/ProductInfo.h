#pragma once

#include <juce_core/juce_core.h>

namespace facet
{

// What the editor base shows about the product it serves; each product passes its own values.
struct ProductInfo
{
    juce::String name;    // "Vantorel KS-250"
    juce::String version; // "0.1.3"
    juce::String maker;   // "Quietfield Audio"
    juce::String webHost; // the maker's web-site host name, opened over https
};

} // namespace facet
