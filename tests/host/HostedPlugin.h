#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <ostream>

/** The built plug-in as a host finds and opens it: by bundle path for VST3, by URI for LV2
    (JUCE finds LV2 bundles in ~/.lv2 and the system folders, which the test main arranges to
    hold the bundle under test and nothing else). */
struct HostedPlugin
{
    enum class Format
    {
        vst3,
        lv2
    };

    Format format;

    const char* formatName() const noexcept { return format == Format::vst3 ? "VST3" : "LV2"; }

    /** What findAllTypesForFile is handed: the VST3 bundle's path, or the LV2 URI. */
    juce::String identifier() const;

    /** The bundle under test, and the plug-in binary in it (the LV2's DSP binary). */
    juce::File bundle() const;
    juce::File binary() const;

    /** Whether the bundle holds the face: the LV2's UI is a binary of its own, which a bundle
        built without it lacks. */
    bool hasEditorBinary() const;

    juce::AudioPluginFormat& pluginFormat() const;

    /** Every type the format finds for the identifier. */
    juce::OwnedArray<juce::PluginDescription> findTypes() const;

    /** A new instance, created the way a host does it; nullptr (and the reason) on failure. */
    std::unique_ptr<juce::AudioPluginInstance> instantiate (double sampleRate, int blockSize,
                                                            juce::String& error) const;

    /** The manager shared by the whole test process (LV2 scans its folders when it is made). */
    static juce::AudioPluginFormatManager& formatManager();

    /** Makes a private home folder whose .lv2/ holds the built bundle, and points HOME at it.
        Call before anything creates the format manager. */
    static void installLv2BundleForThisProcess();
    static void removeLv2Home();
};

inline void PrintTo (const HostedPlugin& plugin, std::ostream* out)
{
    *out << plugin.formatName();
}
