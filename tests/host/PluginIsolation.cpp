#include "PluginIsolation.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sched.h>
#include <sstream>
#include <string>
#include <sys/mount.h>
#include <unistd.h>

namespace pluginisolation
{
namespace
{
// Where JUCE 7's LV2 and VST3 hosts, lilv and the VST3 convention look on Linux, less the
// home folder's (the tests give the process a HOME of its own).
constexpr const char* systemPluginFolders[] = {"/usr/lib/lv2",         "/usr/local/lib/lv2", "/usr/lib64/lv2",
                                               "/usr/local/lib64/lv2", "/usr/lib/vst3",      "/usr/local/lib/vst3"};

juce::String lastError (const juce::String& what)
{
    return what + ": " + juce::String (std::strerror (errno));
}

bool writeText (const char* path, const std::string& text)
{
    const int fd = open (path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = write (fd, text.data(), text.size()) == (ssize_t) text.size();
    close (fd);
    return written;
}

/** A mount namespace of this process's own: plainly as root, else inside a user namespace in
    which the user keeps its own ids (so what the tests write keeps its owner). */
juce::String unshareMounts()
{
    if (unshare (CLONE_NEWNS) == 0)
        return {};

    const auto uid = std::to_string (getuid()), gid = std::to_string (getgid());

    if (unshare (CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return lastError ("no mount namespace (unshare)");

    if (!writeText ("/proc/self/setgroups", "deny") || !writeText ("/proc/self/uid_map", uid + " " + uid + " 1\n") ||
        !writeText ("/proc/self/gid_map", gid + " " + gid + " 1\n"))
        return lastError ("no identity in the user namespace");

    return {};
}
} // namespace

juce::String hideInstalledPlugins()
{
    if (const auto error = unshareMounts(); error.isNotEmpty())
        return error;

    // Nothing mounted here may reach the rest of the machine.
    if (mount (nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return lastError ("cannot make the mounts private");

    for (const auto* folder : systemPluginFolders)
    {
        if (!juce::File (folder).isDirectory())
            continue;

        if (mount ("vantorel-no-plugins", folder, "tmpfs", MS_RDONLY | MS_NOSUID | MS_NODEV | MS_NOEXEC,
                   "size=4k,mode=755") != 0)
            return lastError (juce::String ("cannot cover ") + folder);
    }

    return {};
}

juce::String realPath (const juce::File& file)
{
    char resolved[PATH_MAX];
    return realpath (file.getFullPathName().toRawUTF8(), resolved) != nullptr ? juce::String (resolved)
                                                                              : file.getFullPathName();
}

juce::StringArray otherLv2Copies (const juce::FileSearchPath& folders, const juce::String& uri,
                                  const juce::File& bundle)
{
    const auto ours = realPath (bundle);
    const auto declaration = "<" + uri + ">";
    juce::StringArray copies;

    for (int i = 0; i < folders.getNumPaths(); ++i)
        for (const auto& entry : juce::RangedDirectoryIterator (folders[i], false, "*", juce::File::findDirectories))
        {
            const auto candidate = entry.getFile();
            if (candidate.getChildFile ("manifest.ttl").loadFileAsString().contains (declaration) &&
                realPath (candidate) != ours)
                copies.addIfNotAlreadyThere (candidate.getFullPathName());
        }

    return copies;
}

juce::StringArray mappedFilesNamed (const juce::String& fileName)
{
    // Each line: address perms offset device inode [path]; the path may hold spaces.
    juce::StringArray paths;
    std::ifstream maps ("/proc/self/maps");

    for (std::string line; std::getline (maps, line);)
    {
        std::istringstream fields (line);
        std::string address, perms, offset, device, inode, path;
        fields >> address >> perms >> offset >> device >> inode;
        std::getline (fields >> std::ws, path);

        if (!path.empty() && path.front() == '/' && juce::File (path).getFileName() == fileName)
            paths.addIfNotAlreadyThere (path);
    }

    return paths;
}
} // namespace pluginisolation
