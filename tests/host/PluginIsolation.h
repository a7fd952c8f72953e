#pragma once

#include <juce_core/juce_core.h>

/** Keeps a test that hosts our bundles from seeing any other copy of them on the machine.

    JUCE's LV2 host looks in ~/.lv2 and the system's LV2 folders (never LV2_PATH), and with two
    bundles of one URI it may take the plug-in's binary from one and the UI's from the other:
    two copies of JUCE in one process, or a crash. A private HOME hides ~/.lv2; the system's
    folders are covered in a mount namespace of this process's own. */
namespace pluginisolation
{
/** Covers the system's LV2 and VST3 folders with empty ones, seen by this process and its
    children only (through a user namespace when not root). Call first thing in main, while
    the process has one thread. Returns why it could not, or an empty string. */
juce::String hideInstalledPlugins();

/** The bundles in `folders` (each searched one level deep, as LV2 hosts do) that declare the
    plug-in `uri`, other than `bundle` itself. */
juce::StringArray otherLv2Copies (const juce::FileSearchPath& folders, const juce::String& uri,
                                  const juce::File& bundle);

/** Every file mapped into this process whose name is `fileName`, by its real path. */
juce::StringArray mappedFilesNamed (const juce::String& fileName);

/** A path with symbolic links resolved (the path itself when it does not exist). */
juce::String realPath (const juce::File& file);
} // namespace pluginisolation
