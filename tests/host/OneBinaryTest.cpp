// The plug-in and its editor run from one binary, the one in the bundle under test. A host that
// took the UI's binary from another copy of the bundle would hold two JUCEs in one process: the
// editor then lives in the copy that has no window, and stops following the host.

#include "HostedPlugin.h"
#include "PluginIsolation.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
class OneBinary : public testing::TestWithParam<HostedPlugin>
{
};

TEST_P (OneBinary, ThePluginAndItsOpenEditorAreMappedFromTheBundleUnderTestOnly)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "no display";
    if (!GetParam().hasEditorBinary())
        GTEST_SKIP() << "the bundle holds no UI binary";

    const auto binary = GetParam().binary();
    ASSERT_TRUE (binary.existsAsFile()) << "no binary in " << GetParam().bundle().getFullPathName();

    juce::String error;
    auto instance = GetParam().instantiate (48000.0, 512, error);
    ASSERT_NE (instance, nullptr) << error;
    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor->setVisible (true);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);

    // Every file of the binary's name mapped into this process, one a line.
    EXPECT_EQ (pluginisolation::mappedFilesNamed (binary.getFileName()).joinIntoString ("\n").toStdString(),
               pluginisolation::realPath (binary).toStdString());

    editor.reset();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}

std::string formatName (const testing::TestParamInfo<HostedPlugin>& info)
{
    return info.param.formatName();
}
} // namespace

INSTANTIATE_TEST_SUITE_P (Built, OneBinary,
                          testing::Values (HostedPlugin {HostedPlugin::Format::vst3},
                                           HostedPlugin {HostedPlugin::Format::lv2}),
                          formatName);
