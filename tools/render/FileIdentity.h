#pragma once

#include <juce_core/juce_core.h>

#include <sys/types.h>

/** Which file a path names, whatever its spelling: "./a.wav", "x/../a.wav", a symlink and a hard
    link to a.wav are all the same file. A path to nothing yet is told by its folder and name. */
struct FileIdentity
{
    dev_t device = 0;
    ino_t inode = 0;
    juce::String nameInFolder; // set only for a file that does not exist yet

    static FileIdentity of (const juce::File& file);
    static FileIdentity ofDescriptor (int descriptor);

    bool operator== (const FileIdentity& other) const
    {
        return device == other.device && inode == other.inode && nameInFolder == other.nameInFolder;
    }
};
