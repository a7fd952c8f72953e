#include "OutputTarget.h"

#include "InterruptCleanup.h"
#include "RenderFailure.h"
#include "TemporaryFile.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
/** Follows a chain of symlinks to the path that holds the bytes (which need not exist yet). */
std::string followLinks (std::string path, const std::string& what)
{
    for (int hop = 0; hop < 40; ++hop)
    {
        std::vector<char> target (PATH_MAX + 1);
        const auto length = ::readlink (path.c_str(), target.data(), target.size() - 1);
        if (length < 0)
            return path;

        const std::string next (target.data(), (size_t) length);
        path = next.front() == '/' ? next : TemporaryFile::folderOf (path) + "/" + next;
    }

    failRender ("cannot write " + what + " " + quoted (path) + ": too many levels of symbolic links");
}

bool writeAll (int descriptor, const char* bytes, size_t count)
{
    while (count > 0)
    {
        const auto written = ::write (descriptor, bytes, count);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        count -= (size_t) written;
    }
    return true;
}
} // namespace

OutputTarget::OutputTarget (std::string path, bool standardOutput, std::string whatItIs)
    : requestedPath (std::move (path))
    , toStandardOutput (standardOutput)
    , what (std::move (whatItIs))
{
    if (toStandardOutput)
    {
        if (::isatty (STDOUT_FILENO) != 0)
            failRender ("cannot write " + describe() + ": it is a terminal; redirect it to a file or a pipe");

        identity = FileIdentity::ofDescriptor (STDOUT_FILENO);
        return;
    }

    resolvedPath = followLinks (requestedPath, what);
    identity = FileIdentity::of (resolvedPath);

    struct stat info
    {
    };
    targetExists = ::stat (resolvedPath.c_str(), &info) == 0;

    if (targetExists && S_ISDIR (info.st_mode))
        failRender ("cannot write " + describe() + ": it is a folder");

    regular = !targetExists || S_ISREG (info.st_mode);
    if (regular)
        checkRegularTarget();

    if (targetExists)
    {
        existingMode = info.st_mode & 07777;
        existingOwner = info.st_uid;
        existingGroup = info.st_gid;
    }
}

void OutputTarget::checkRegularTarget()
{
    struct stat folder
    {
    };
    if (::stat (TemporaryFile::folderOf (resolvedPath).c_str(), &folder) != 0 || !S_ISDIR (folder.st_mode))
        failRender ("cannot write " + describe() + ": its folder does not exist");

    // Replacing it by a rename would get past a read-only file; refuse as a copy would.
    if (targetExists && ::access (resolvedPath.c_str(), W_OK) != 0)
        failRender ("cannot write " + describe() + ": it is read-only");
}

OutputTarget::~OutputTarget()
{
    if (descriptor >= 0)
        ::close (descriptor);

    if (!namedTemporary.empty())
    {
        ::unlink (namedTemporary.c_str());
        InterruptCleanup::forget (namedTemporary);
    }
}

std::string OutputTarget::describe() const
{
    return what + " " + (toStandardOutput ? std::string ("(standard output)") : quoted (requestedPath));
}

int OutputTarget::open()
{
    if (!regular)
        descriptor = TemporaryFile::openScratch();
    else
        descriptor = openTemporary();

    if (descriptor < 0)
        failRender ("cannot write " + describe() + ": " +
                    (regular ? systemError (errno) : TemporaryFile::scratchFailure (errno)));

    if (regular)
        keepPermissions (descriptor);
    return descriptor;
}

int OutputTarget::openTemporary()
{
    // In the target's folder, so that the final move is a rename on the same disk.
    const auto folder = TemporaryFile::folderOf (resolvedPath);
    const int unnamed = TemporaryFile::openUnnamed (folder);
    if (unnamed >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL))
        return unnamed;

    const int named = TemporaryFile::createNamed (folder, namedTemporary);
    if (named >= 0)
        InterruptCleanup::watch (namedTemporary);
    return named;
}

void OutputTarget::keepPermissions (int file) const
{
    // The file that replaces an existing one keeps its permissions and, where allowed, its owner;
    // a new one gets what the umask gives any new file.
    auto mode = (mode_t) existingMode;
    if (!targetExists)
    {
        const auto mask = ::umask (0);
        ::umask (mask);
        mode = 0666 & ~mask;
    }
    if (targetExists && ::geteuid() == 0 && ::fchown (file, existingOwner, existingGroup) != 0)
    {
        // Where the owner cannot be kept, the file is ours: writing it goes on.
    }
    ::fchmod (file, mode);
}

void OutputTarget::commit()
{
    if (regular)
        renameIntoPlace();
    else
        copyIntoTarget();
}

void OutputTarget::renameIntoPlace()
{
    if (namedTemporary.empty())
    {
        // A name only now, for as long as the rename takes.
        namedTemporary = TemporaryFile::link (descriptor, TemporaryFile::folderOf (resolvedPath));
        if (namedTemporary.empty())
            failRender ("cannot write " + describe() + ": " + systemError (errno));
        InterruptCleanup::watch (namedTemporary);
    }

    if (::rename (namedTemporary.c_str(), resolvedPath.c_str()) != 0)
        failRender ("cannot write " + describe() + ": it could not be replaced (" + systemError (errno) + ")");

    InterruptCleanup::forget (namedTemporary);
    namedTemporary.clear();
}

void OutputTarget::copyIntoTarget()
{
    // O_TRUNC means nothing to a device or FIFO; a FIFO waits here for its reader.
    const int target = toStandardOutput ? STDOUT_FILENO : ::open (resolvedPath.c_str(), O_WRONLY | O_CLOEXEC);
    if (target < 0)
        failRender ("cannot write " + describe() + ": " + systemError (errno));

    std::vector<char> buffer (1 << 20);
    int error = ::lseek (descriptor, 0, SEEK_SET) < 0 ? errno : 0;

    while (error == 0)
    {
        const auto got = ::read (descriptor, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
        {
            error = got < 0 ? errno : 0;
            break;
        }
        if (!writeAll (target, buffer.data(), (size_t) got))
            error = errno != 0 ? errno : EIO;
    }

    if (target != STDOUT_FILENO && ::close (target) != 0 && error == 0)
        error = errno;
    if (error != 0)
        failRender ("cannot write " + describe() + ": " + systemError (error));
}
