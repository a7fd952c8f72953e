#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace facet::test
{

// Puts a component in a window of its own, as a host shows an editor, and lets it paint. Only a
// component in a window has an accessibility handler. A test executable that calls this carries
// RESOURCE_LOCK desktop.
void showOnDesktop (juce::Component& c);

} // namespace facet::test
