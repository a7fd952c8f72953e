// GoogleTest main for the hosted plug-in tests: JUCE's message manager as a host has it, and
// the built LV2 bundle where JUCE's LV2 host looks for it, with no other copy in view.

#include "HostedPlugin.h"
#include "PluginIsolation.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cstdlib>
#include <iostream>

namespace
{
/** Refuses to run any test while JUCE's LV2 host could see another copy of the plug-in than
    the bundle under test: it might take the plug-in from one and its UI from the other. */
class OnlyTheBundleUnderTest : public testing::Environment
{
public:
    explicit OnlyTheBundleUnderTest (juce::String why)
        : whyNotHidden (std::move (why))
    {
    }

    void SetUp() override
    {
        const HostedPlugin lv2 {HostedPlugin::Format::lv2};
        const auto copies = pluginisolation::otherLv2Copies (lv2.pluginFormat().getDefaultLocationsToSearch(),
                                                             VANTOREL_LV2_URI, lv2.bundle());
        if (copies.isEmpty())
            return;

        juce::String message = "JUCE's LV2 host would see other copies of " VANTOREL_LV2_URI
                               " beside the bundle under test, so nothing is tested (the plug-in folders "
                               "stay in view: " +
                               whyNotHidden + "). Remove them:";
        for (const auto& copy : copies)
            message << "\n    rm -rf '" << copy << "'";
        GTEST_FAIL() << message;
    }

private:
    juce::String whyNotHidden;
};
} // namespace

int main (int argc, char** argv)
{
    // First, while this is the only thread: the machine's own plug-in folders out of view
    // (VANTOREL_HOST_SEES_INSTALLED_PLUGINS leaves them, to show the refusal above).
    const auto whyNotHidden = std::getenv ("VANTOREL_HOST_SEES_INSTALLED_PLUGINS") != nullptr
                                  ? juce::String ("VANTOREL_HOST_SEES_INSTALLED_PLUGINS is set")
                                  : pluginisolation::hideInstalledPlugins();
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
        testing::AddGlobalTestEnvironment (new OnlyTheBundleUnderTest (whyNotHidden));
        result = RUN_ALL_TESTS();
    }
    HostedPlugin::removeLv2Home();
    return result;
}
