/*
 * Makes the files a render's data is held in, either without a name or under a hidden one, and can
 * name an unnamed file later. Failures come back as -1 or an empty string, with the reason in
 * errno, so a caller must read errno before making other calls. The descriptors returned belong to
 * the caller, who closes them.
 */
#include "TemporaryFile.h"

#include "RenderFailure.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace
{
// Short and of a fixed length: the target's own name may already be as long as names go.
const std::string namePattern = ".vantorel-render-XXXXXX";

std::string inFolder (const std::string& folder, const std::string& name)
{
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::string scratchFolder()
{
    const char* environment = std::getenv ("TMPDIR");
    return environment != nullptr && *environment != '\0' ? environment : "/tmp";
}
} // namespace

namespace TemporaryFile
{
int openUnnamed (const std::string& folder)
{
    // O_EXCL is left out on purpose of link(): with it, an O_TMPFILE file could never be given a
    // name.
    return ::open (folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
}

int createNamed (const std::string& folder, std::string& path)
{
    // mkostemp writes the chosen letters over the X's in place, so it needs a copy of its own.
    auto pattern = inFolder (folder, namePattern);
    const int descriptor = ::mkostemp (pattern.data(), O_CLOEXEC);
    if (descriptor >= 0)
        path = pattern;
    return descriptor;
}

std::string link (int descriptor, const std::string& folder)
{
    const auto source = "/proc/self/fd/" + std::to_string (descriptor);

    // mkstemp's names, taken and let go at once, until one links (another may win the race).
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        std::string name;
        const int probe = createNamed (folder, name);
        if (probe < 0)
            return {};
        ::close (probe);
        ::unlink (name.c_str());

        // The /proc entry is a symbolic link, so it has to be followed to reach the open file.
        // linkat never replaces an existing name: losing the race gives EEXIST and another try,
        // while other errors, such as a folder on another file system, end the search.
        if (::linkat (AT_FDCWD, source.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return name;
        if (errno != EEXIST)
            return {};
    }

    errno = EEXIST;
    return {};
}

std::string scratchFailure (int error)
{
    const auto folder = scratchFolder();
    const char* environment = std::getenv ("TMPDIR");
    const auto named = environment != nullptr && *environment != '\0' ? "TMPDIR \"" + folder + "\"" : "\"/tmp\"";
    return "no scratch file in " + named + " (" + systemError (error) + ")";
}

int openScratch()
{
    const auto folder = scratchFolder();

    if (const int descriptor = openUnnamed (folder); descriptor >= 0)
        return descriptor;

    // After unlink the data lives on until the descriptor is closed.
    std::string path;
    const int descriptor = createNamed (folder, path);
    if (descriptor >= 0)
        ::unlink (path.c_str());
    return descriptor;
}

std::string folderOf (const std::string& path)
{
    // "out/a.wav" gives "out", and "/a.wav" gives "/" rather than an empty string.
    const auto slash = path.find_last_of ('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr (0, slash);
}
} // namespace TemporaryFile
