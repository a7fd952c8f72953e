#pragma once

#include <string>
#include <sys/types.h>

/** Which file a path names, whatever its spelling: "./a.wav", "x/../a.wav", a symlink and a hard
    link to a.wav are all the same file. A path to nothing yet is told by its folder and name. */
struct FileIdentity
{
    dev_t device = 0;
    ino_t inode = 0;
    std::string nameInFolder; // set only for a file that does not exist yet

    static FileIdentity of (const std::string& path);
    static FileIdentity ofDescriptor (int descriptor);

    bool operator== (const FileIdentity& other) const
    {
        return device == other.device && inode == other.inode && nameInFolder == other.nameInFolder;
    }
    bool operator!= (const FileIdentity& other) const { return !(*this == other); }
};
