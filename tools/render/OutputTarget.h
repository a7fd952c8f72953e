#pragma once

#include "FileIdentity.h"

#include <string>

/** Where one of the renderer's files goes, as a careful command-line tool treats it:
    - a regular file (or a name that does not exist yet) is written to an unnamed temporary in
      its folder and given the name only by commit(), so a failed or killed render leaves it as
      it was; the new file keeps the old one's permissions (and owner, where that may be set);
    - a device, a FIFO or standard output ("-") stays what it is: the finished file is written
      into it by commit(), from a scratch file, since a file's header is complete only at its end;
    - a symlink is followed: its target gets the bytes and the link stays a link.
    Throws RenderFailure; an uncommitted temporary goes with the target. */
class OutputTarget
{
public:
    /** Resolves the path and checks it can be written; nothing is created yet. what names the
        file in messages ("output", "state"). */
    OutputTarget (std::string path, bool standardOutput, std::string what);
    ~OutputTarget();

    OutputTarget (const OutputTarget&) = delete;
    OutputTarget& operator= (const OutputTarget&) = delete;

    /** The file the bytes end up in, for telling it apart from the input. */
    const FileIdentity& getIdentity() const noexcept { return identity; }

    /** Creates the file the render is written into and returns its descriptor, open for
        reading and writing and seekable; it stays open until the target goes. */
    int open();

    /** The finished file takes the target's place. */
    void commit();

    std::string describe() const;

private:
    void checkRegularTarget();
    int openTemporary();
    void keepPermissions (int descriptor) const;
    void renameIntoPlace();
    void copyIntoTarget();

    const std::string requestedPath;
    const bool toStandardOutput;
    const std::string what;
    std::string resolvedPath; // symlinks followed
    FileIdentity identity;
    bool regular = false;
    bool targetExists = false;
    unsigned int existingMode = 0;
    unsigned int existingOwner = 0, existingGroup = 0;
    int descriptor = -1;
    std::string namedTemporary; // only where no unnamed file could be made
};
