#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <string>

/** A fresh, empty folder for one test, removed with everything in it afterwards. */
class ScratchFolder
{
public:
    ScratchFolder()
        : folder (makeUniqueFolder ("vantorel-host-test"))
    {
    }

    /** A new folder in the system's temporary folder, made atomically (tests run in parallel). */
    static juce::File makeUniqueFolder (const juce::String& prefix)
    {
        auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                           .getChildFile (prefix + "-XXXXXX")
                           .getFullPathName()
                           .toStdString();
        if (mkdtemp (pattern.data()) == nullptr)
            return {};
        return juce::File (pattern);
    }

    ~ScratchFolder()
    {
        // Put back any permissions a test took away, so the folder can go.
        for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories))
            entry.getFile().setReadOnly (false, false);
        folder.setReadOnly (false, false);
        folder.deleteRecursively();
    }

    const juce::File& get() const noexcept { return folder; }
    juce::File operator/ (const juce::String& name) const { return folder.getChildFile (name); }

    /** The names in the folder (hidden ones included), sorted. */
    juce::StringArray names() const
    {
        juce::StringArray result;
        for (const auto& entry :
             juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
            result.add (entry.getFile().getFileName());
        result.sort (false);
        return result;
    }

private:
    juce::File folder;

    JUCE_DECLARE_NON_COPYABLE (ScratchFolder)
};
