#include "FileIdentity.h"

#include <sys/stat.h>

FileIdentity FileIdentity::of (const juce::File& file)
{
    FileIdentity identity;
    struct stat info
    {
    };

    if (::stat (file.getFullPathName().toRawUTF8(), &info) == 0)
    {
        identity.device = info.st_dev;
        identity.inode = info.st_ino;
        return identity;
    }

    if (::stat (file.getParentDirectory().getFullPathName().toRawUTF8(), &info) == 0)
    {
        identity.device = info.st_dev;
        identity.inode = info.st_ino;
    }
    identity.nameInFolder = file.getFileName();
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
