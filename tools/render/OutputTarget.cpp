#include "OutputTarget.h"

#include "InterruptCleanup.h"
#include "RenderFailure.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
/** Follows a chain of symlinks to the path that holds the bytes (which need not exist yet). */
juce::File followLinks (juce::File file, const juce::String& what)
{
    for (int hop = 0; hop < 40; ++hop)
    {
        const auto target = file.getNativeLinkedTarget();
        if (target.isEmpty())
            return file;

        file = file.getSiblingFile (target);
    }

    failRender ("cannot write " + what + " " + quoted (file) + ": too many levels of symbolic links");
}

juce::String systemError (int number)
{
    return juce::String (std::strerror (number)).toLowerCase();
}
} // namespace

/** A file descriptor as a JUCE stream, buffered, that remembers its first error. */
class OutputTarget::DescriptorStream final : public juce::OutputStream
{
public:
    DescriptorStream (int fileDescriptor, bool closeWhenDone)
        : descriptor (fileDescriptor)
        , owned (closeWhenDone)
    {
        buffer.reserve (bufferSize);
    }

    ~DescriptorStream() override { close(); }

    bool write (const void* data, size_t numBytes) override
    {
        const auto* bytes = static_cast<const char*> (data);

        if (numBytes >= bufferSize)
        {
            flush();
            return writeThrough (bytes, numBytes) && error == 0;
        }

        if (buffer.size() + numBytes > bufferSize)
            flush();

        buffer.insert (buffer.end(), bytes, bytes + numBytes);
        position += (juce::int64) numBytes;
        return error == 0;
    }

    void flush() override
    {
        const auto pending = buffer.size();
        position -= (juce::int64) pending;
        writeThrough (buffer.data(), pending);
        buffer.clear();
    }

    bool setPosition (juce::int64 newPosition) override
    {
        flush();
        if (error != 0 || ::lseek (descriptor, (off_t) newPosition, SEEK_SET) < 0)
            return false;
        position = newPosition;
        return true;
    }

    juce::int64 getPosition() override { return position; }

    /** Flushes and closes; the first error seen, or 0. */
    int close()
    {
        if (descriptor < 0)
            return error;

        flush();
        if (owned && ::close (descriptor) != 0 && error == 0)
            error = errno;
        descriptor = -1;
        return error;
    }

    int getError() const noexcept { return error; }

private:
    bool writeThrough (const char* bytes, size_t numBytes)
    {
        while (numBytes > 0 && error == 0)
        {
            const auto written = ::write (descriptor, bytes, numBytes);

            if (written < 0)
            {
                if (errno != EINTR)
                    error = errno;
                continue;
            }

            bytes += written;
            numBytes -= (size_t) written;
            position += written;
        }
        return error == 0;
    }

    static constexpr size_t bufferSize = 1 << 16;
    int descriptor;
    const bool owned;
    std::vector<char> buffer;
    juce::int64 position = 0;
    int error = 0;
};

OutputTarget::OutputTarget (const juce::File& path, bool standardOutput, juce::String whatItIs)
    : requestedPath (path)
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
    targetExists = ::stat (resolvedPath.getFullPathName().toRawUTF8(), &info) == 0;

    if (targetExists && S_ISDIR (info.st_mode))
        failRender ("cannot write " + describe() + ": it is a folder");

    regular = !targetExists || S_ISREG (info.st_mode);

    if (!regular)
        return;

    if (!resolvedPath.getParentDirectory().isDirectory())
        failRender ("cannot write " + describe() + ": its folder does not exist");

    // Replacing it by a rename would get past a read-only file; refuse as a copy would.
    if (targetExists && ::access (resolvedPath.getFullPathName().toRawUTF8(), W_OK) != 0)
        failRender ("cannot write " + describe() + ": it is read-only");

    if (targetExists)
    {
        existingMode = info.st_mode & 07777;
        existingOwner = info.st_uid;
        existingGroup = info.st_gid;
    }
}

OutputTarget::~OutputTarget()
{
    if (stream != nullptr)
        stream->close();
    discardTemporary();
}

juce::String OutputTarget::describe() const
{
    return what + " " + (toStandardOutput ? juce::String ("(standard output)") : quoted (requestedPath));
}

juce::OutputStream& OutputTarget::open()
{
    jassert (stream == nullptr);

    if (toStandardOutput)
    {
        stream = std::make_unique<DescriptorStream> (STDOUT_FILENO, false);
        workingFile = juce::File();
        return *stream;
    }

    if (!regular)
    {
        // O_TRUNC means nothing to a device or FIFO; a FIFO waits here for its reader.
        const int descriptor = ::open (resolvedPath.getFullPathName().toRawUTF8(), O_WRONLY | O_CLOEXEC);
        if (descriptor < 0)
            failRender ("cannot write " + describe() + ": " + systemError (errno));

        stream = std::make_unique<DescriptorStream> (descriptor, true);
        workingFile = resolvedPath;
        return *stream;
    }

    // Hidden, beside the target, so the final move is a rename on the same disk.
    auto pattern = resolvedPath.getParentDirectory()
                       .getChildFile ("." + resolvedPath.getFileName() + ".XXXXXX")
                       .getFullPathName()
                       .toStdString();
    const int descriptor = ::mkostemp (pattern.data(), O_CLOEXEC);
    if (descriptor < 0)
        failRender ("cannot write " + describe() + ": " + systemError (errno));

    workingFile = juce::File (juce::String::fromUTF8 (pattern.c_str()));
    temporaryPending = true;
    InterruptCleanup::watch (workingFile);
    stream = std::make_unique<DescriptorStream> (descriptor, true);

    // The file that replaces an existing one keeps its permissions and, where allowed, its owner;
    // a new one gets what the umask gives any new file.
    mode_t mode = existingMode;
    if (!targetExists)
    {
        const auto mask = ::umask (0);
        ::umask (mask);
        mode = 0666 & ~mask;
    }
    if (targetExists && ::geteuid() == 0 && ::fchown (descriptor, existingOwner, existingGroup) != 0)
    {
        // Where the owner cannot be kept, the file is ours: writing it goes on.
    }
    ::fchmod (descriptor, mode);

    return *stream;
}

void OutputTarget::checkWritten()
{
    if (stream != nullptr && stream->getError() != 0)
        failRender ("cannot write " + describe() + ": " + systemError (stream->getError()));
}

void OutputTarget::close()
{
    jassert (stream != nullptr);

    if (const int error = stream->close(); error != 0)
        failRender ("cannot write " + describe() + ": " + systemError (error));
}

void OutputTarget::commit()
{
    close();

    if (!temporaryPending)
        return;

    if (::rename (workingFile.getFullPathName().toRawUTF8(), resolvedPath.getFullPathName().toRawUTF8()) != 0)
        failRender ("cannot write " + describe() + ": it could not be replaced (" + systemError (errno) + ")");

    InterruptCleanup::forget (workingFile);
    temporaryPending = false;
}

void OutputTarget::discardTemporary()
{
    if (!temporaryPending)
        return;

    ::unlink (workingFile.getFullPathName().toRawUTF8());
    InterruptCleanup::forget (workingFile);
    temporaryPending = false;
}
