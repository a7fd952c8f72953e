/*
 * Finds and opens the built plug-in through JUCE's hosting. The format decides the identifier,
 * findTypes asks the matching JUCE format about it, and instantiate creates the first type found.
 * All of this goes through one format manager per process, and the LV2 home folder is kept in a
 * static so that it can be removed at the end.
 */
#include "HostedPlugin.h"

#include "ArtefactPath.h"
#include "ScratchFolder.h"

#include <cstdlib>
#include <unistd.h>

namespace
{
juce::File& lv2Home()
{
    // Stays an empty File until the bundle is installed, which removeLv2Home relies on.
    static juce::File home;
    return home;
}
} // namespace

juce::String HostedPlugin::identifier() const
{
    return format == Format::vst3 ? VANTOREL_ARTEFACT (VANTOREL_VST3_BUNDLE) : juce::String (VANTOREL_LV2_URI);
}

juce::File HostedPlugin::bundle() const
{
    return format == Format::vst3 ? VANTOREL_ARTEFACT (VANTOREL_VST3_BUNDLE) : VANTOREL_ARTEFACT (VANTOREL_LV2_BUNDLE);
}

juce::File HostedPlugin::binary() const
{
    // An LV2 bundle holds its binaries at the top, a VST3 one below Contents/<arch>-linux.
    if (format == Format::lv2)
        return bundle().getChildFile ("vantorel-ks250.so");

    // The search is recursive, so the architecture folder's name need not be known.
    const auto found = bundle().findChildFiles (juce::File::findFiles, true, "*.so");
    return found.isEmpty() ? juce::File() : found.getFirst();
}

bool HostedPlugin::hasEditorBinary() const
{
    return format == Format::vst3 || bundle().getChildFile ("vantorel-ks250-ui.so").existsAsFile();
}

juce::AudioPluginFormatManager& HostedPlugin::formatManager()
{
    static juce::AudioPluginFormatManager manager;

    // Formats are added on the first call only; later calls find them there.
    if (manager.getNumFormats() == 0)
        manager.addDefaultFormats();

    return manager;
}

juce::AudioPluginFormat& HostedPlugin::pluginFormat() const
{
    const juce::String wanted = format == Format::vst3 ? "VST3" : "LV2";

    for (auto* candidate : formatManager().getFormats())
        if (candidate->getName() == wanted)
            return *candidate;

    // Reached only when JUCE was built without the wanted format.
    jassertfalse;
    return *formatManager().getFormat (0);
}

juce::OwnedArray<juce::PluginDescription> HostedPlugin::findTypes() const
{
    juce::OwnedArray<juce::PluginDescription> types;
    pluginFormat().findAllTypesForFile (types, identifier());
    return types;
}

std::unique_ptr<juce::AudioPluginInstance> HostedPlugin::instantiate (double sampleRate, int blockSize,
                                                                      juce::String& error) const
{
    // The array owns the descriptions, so it must live until the instance is created.
    const auto types = findTypes();

    if (types.isEmpty())
    {
        error = "no plug-in found for " + identifier();
        return nullptr;
    }

    return formatManager().createPluginInstance (*types[0], sampleRate, blockSize, error);
}

void HostedPlugin::installLv2BundleForThisProcess()
{
    auto& home = lv2Home();
    home = ScratchFolder::makeUniqueFolder ("vantorel-lv2-home");
    const auto built = HostedPlugin {Format::lv2}.bundle();
    const auto folder = home.getChildFile (".lv2");
    folder.createDirectory();
    // A link rather than a copy, so the host loads the built files themselves.
    built.createSymbolicLink (folder.getChildFile (built.getFileName()), true);
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
}

void HostedPlugin::removeLv2Home()
{
    // Without an installed home there is nothing to delete. Links are not followed, so the built
    // bundle survives.
    if (lv2Home() != juce::File())
        lv2Home().deleteRecursively (false);
}
