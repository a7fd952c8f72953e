#pragma once

#include <string>

/** Files that hold a render before it has a place: where the file system allows it an unnamed
    one (O_TMPFILE), which nothing can leave behind, not even SIGKILL; otherwise a hidden one
    of a short fixed-length name, so that a target name near the 255-byte limit still fits. */
namespace TemporaryFile
{
/** An unnamed file open for reading and writing in folder, or -1 with errno set. */
int openUnnamed (const std::string& folder);

/** A new hidden file in folder, open for reading and writing; its path goes to path. -1 with
    errno set when none can be made. */
int createNamed (const std::string& folder, std::string& path);

/** Gives an unnamed file a fresh hidden name in folder; the name, or empty with errno set. */
std::string link (int descriptor, const std::string& folder);

/** An unnamed file, or a named one removed at once, for data that never gets a name (standard
    input, or a render on its way to a pipe): in $TMPDIR, else /tmp. -1 with errno set. */
int openScratch();

/** Why openScratch failed, for a message: the folder it tried, and errno's words. */
std::string scratchFailure (int error);

/** The folder a path's file is in: "." for a bare name. */
std::string folderOf (const std::string& path);
} // namespace TemporaryFile
