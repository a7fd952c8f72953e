#include "StateFile.h"

#include "PluginIdentity.h"
#include "RenderFailure.h"
#include "StateDifferences.h"
#include "StateReader.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
[[noreturn]] void failState (const std::string& path, const std::string& why)
{
    failRender ("cannot read state " + quoted (path) + ": " + why);
}

/** Opens without waiting (a FIFO would wait for a writer) and only a regular file. */
int openRegular (const std::string& path)
{
    const int descriptor = ::open (path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0)
        failState (path, errno == ENOENT   ? std::string ("no such file")
                         : errno == EACCES ? std::string ("permission denied or unreadable")
                                           : systemError (errno));

    struct stat info
    {
    };
    if (::fstat (descriptor, &info) != 0 || !S_ISREG (info.st_mode))
    {
        ::close (descriptor);
        failState (path, S_ISDIR (info.st_mode) ? "it is a folder"
                                                : "it is not a regular file (a pipe or a device); save the state "
                                                  "to a file and give that");
    }
    return descriptor;
}
} // namespace

std::string StateFile::restore (juce::AudioProcessorValueTreeState& parameters, const std::string& path)
{
    const int descriptor = openRegular (path);

    // One byte more than the limit tells a file that is too large, even one that grows meanwhile.
    std::vector<char> block ((size_t) vantorel::maxStateBytes + 1);
    size_t size = 0;
    int error = 0;
    while (size < block.size())
    {
        const auto got = ::read (descriptor, block.data() + size, block.size() - size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
        {
            error = got < 0 ? errno : 0;
            break;
        }
        size += (size_t) got;
    }
    ::close (descriptor);

    if (size > (size_t) vantorel::maxStateBytes)
        failState (path, "it is larger than any saved state (at most " + std::to_string (vantorel::maxStateBytes) +
                             " bytes)");
    if (error != 0)
        failState (path, systemError (error));

    // The processor ignores a block it cannot read; a tool should say so instead.
    if (!vantorel::restoreState (parameters, block.data(), (int) size))
        failState (path, std::string ("not a saved ") + vantorel::identity::productName + " state");

    // Read a second time only to compare: the block has passed the restore's own checks.
    const auto xml = vantorel::readStateXml (block.data(), (int) size);
    const auto differences = xml != nullptr ? StateDifferences::describe (*xml, parameters) : std::string();
    return differences.empty() ? differences : "state " + quoted (path) + ": not taken as written: " + differences;
}
