#include "Desktop.h"

#include <X11/Xlib.h>

namespace facet::test
{

void showOnDesktop (juce::Component& c)
{
    // A window manager answers some window properties; under a bare Xvfb a few are refused, which
    // Xlib's own handler would turn into the end of the process, so keep going past X errors as a
    // GUI host does.
    static const bool once = []
    {
        juce::Desktop::getInstance().getDisplays();
        XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
        return true;
    }();
    juce::ignoreUnused (once);

    c.addToDesktop (0);
    c.setVisible (true);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
}

} // namespace facet::test
