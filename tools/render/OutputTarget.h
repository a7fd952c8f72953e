#pragma once

#include "FileIdentity.h"

#include <juce_core/juce_core.h>

#include <memory>

/** Where one of the renderer's files goes, as a careful command-line tool treats it:
    - a regular file (or a name that does not exist yet) is written to a hidden temporary beside
      it and renamed over it only by commit(), so a failed render leaves it as it was; the new
      file keeps the old one's permissions (and owner, where that may be set);
    - a device, a FIFO or standard output ("-") is written directly, as sox does: no temporary,
      no rename, and the device stays a device;
    - a symlink is followed: its target gets the bytes and the link stays a link.
    Throws RenderFailure; an uncommitted temporary is removed when the target goes. */
class OutputTarget
{
public:
    /** Resolves the path and checks it can be written; nothing is created yet. what names the
        file in messages ("output", "state"). */
    OutputTarget (const juce::File& path, bool standardOutput, juce::String what);
    ~OutputTarget();

    /** The file the bytes end up in, for telling it apart from the input. */
    const FileIdentity& getIdentity() const noexcept { return identity; }

    /** A regular file, read back and renamed into place; otherwise written straight through. */
    bool isRegularFile() const noexcept { return regular; }

    /** The file being written: the temporary for a regular file. */
    const juce::File& getWorkingFile() const noexcept { return workingFile; }

    /** Creates the temporary or opens the device; the stream stays valid until commit. */
    juce::OutputStream& open();

    /** Throws, naming the target, when the stream has failed so far. */
    void checkWritten();

    /** Flushes and closes the file; throws when anything failed to reach it. */
    void close();

    /** A regular file's temporary replaces the target (after close). */
    void commit();

    juce::String describe() const;

private:
    class DescriptorStream;

    void discardTemporary();

    const juce::File requestedPath;
    const bool toStandardOutput;
    const juce::String what;
    juce::File resolvedPath; // symlinks followed
    juce::File workingFile;
    FileIdentity identity;
    bool regular = false;
    bool targetExists = false;
    unsigned int existingMode = 0;
    unsigned int existingOwner = 0, existingGroup = 0;
    std::unique_ptr<DescriptorStream> stream;
    bool temporaryPending = false;

    JUCE_DECLARE_NON_COPYABLE (OutputTarget)
};
