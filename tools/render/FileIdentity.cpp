/*
 * Identifies a file by the device and inode stat reports, or, when stat fails on the path, by
 * those of its folder together with the last part of the path.
 */
#include "FileIdentity.h"

#include "TemporaryFile.h"

#include <sys/stat.h>

FileIdentity FileIdentity::of (const std::string& path)
{
    FileIdentity identity;
    struct stat info
    {
    };

    if (::stat (path.c_str(), &info) == 0)
    {
        identity.device = info.st_dev;
        identity.inode = info.st_ino;
        return identity;
    }

    if (::stat (TemporaryFile::folderOf (path).c_str(), &info) == 0)
    {
        identity.device = info.st_dev;
        identity.inode = info.st_ino;
    }
    // "out/a.wav" and "./out/a.wav" both give the name "a.wav" beside the same folder's inode.
    const auto slash = path.find_last_of ('/');
    identity.nameInFolder = slash == std::string::npos ? path : path.substr (slash + 1);
    return identity;
}

FileIdentity FileIdentity::ofDescriptor (int descriptor)
{
    FileIdentity identity;
    struct stat info
    {
    };

    if (::fstat (descriptor, &info) == 0)
    {
        identity.device = info.st_dev;
        identity.inode = info.st_ino;
    }
    return identity;
}
