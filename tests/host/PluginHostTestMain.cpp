// GoogleTest main for the hosted plug-in tests: JUCE's message manager as a host has it, and
// the built LV2 bundle where JUCE's LV2 host looks for it.

#include "HostedPlugin.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cstdlib>

int main (int argc, char** argv)
{
    HostedPlugin::installLv2BundleForThisProcess();
    int result = 0;
    {
        const juce::ScopedJuceInitialiser_GUI juceInitialiser;

        // A GUI host keeps going past X protocol errors (a JUCE application installs such a
        // handler itself; a plain main has Xlib's, which ends the process). With no window
        // manager, as under Xvfb, a few window properties are refused.
        if (std::getenv ("DISPLAY") != nullptr)
        {
            juce::Desktop::getInstance().getDisplays();
            XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
        }

        ::testing::InitGoogleTest (&argc, argv);
        result = RUN_ALL_TESTS();
    }
    HostedPlugin::removeLv2Home();
    return result;
}
