#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

namespace facet
{

// The framework palette, shared by the look and feel, the framework widgets and every product face.
inline const juce::Colour ink {0xff1f1d1b};
inline const juce::Colour charcoal {0xff2a2724};
inline const juce::Colour slate {0xff4a453f};
inline const juce::Colour cream {0xfff2e9dc};
inline const juce::Colour ash {0xff9a918a};
inline const juce::Colour ember {0xffff7a3d};
inline const juce::Colour rust {0xff8a4a2a};
inline const juce::Colour leaf {0xff7ed07e};
inline const juce::Colour amber {0xffffc857};

// The default sans-serif typeface at a height; no font is embedded.
inline juce::Font plainFont (float height)
{
    return juce::Font (height);
}
inline juce::Font boldFont (float height)
{
    return juce::Font (height).withTypefaceStyle ("Bold");
}

} // namespace facet
