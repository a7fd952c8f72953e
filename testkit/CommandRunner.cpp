/*
 * Launches programs with posix_spawn and, in run, waits for them and gathers what they wrote. run
 * hands start two temporary files as the child's output and error, waits for the child to end,
 * then reads both files back. start alone does not wait, so its caller has to reap the returned
 * process id.
 */
#include "CommandRunner.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

extern char** environ;

pid_t CommandRunner::start (const juce::StringArray& command, const char* outPath, const char* errPath,
                            const juce::File& workingDirectory)
{
    std::vector<std::string> storage;
    for (const auto& word : command)
        storage.push_back (word.toStdString());

    // These pointers go into storage, so every word is copied before the first pointer is taken: a
    // growing vector could move the strings and leave pointers dangling.
    std::vector<char*> argv;
    for (auto& word : storage)
        argv.push_back (word.data());
    argv.push_back (nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen (&actions, 1, outPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen (&actions, 2, errPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const auto directory = workingDirectory.getFullPathName().toStdString();
    if (!directory.empty())
        posix_spawn_file_actions_addchdir_np (&actions, directory.c_str());

    pid_t pid = 0;
    // argv[0] is used as a path, with no search of PATH. Failure comes back as a non-zero return
    // value, not through errno.
    const int spawned = posix_spawn (&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy (&actions);
    return spawned == 0 ? pid : -1;
}

CommandRunner::Result CommandRunner::run (const juce::StringArray& command, const juce::File& workingDirectory)
{
    Result result;

    // Captured in the system's temporary folder, away from the folders under test.
    const juce::TemporaryFile outCapture (".txt"), errCapture (".txt");
    const auto outPath = outCapture.getFile().getFullPathName().toStdString();
    const auto errPath = errCapture.getFile().getFullPathName().toStdString();

    if (const auto pid = start (command, outPath.c_str(), errPath.c_str(), workingDirectory); pid > 0)
    {
        int status = 0;
        // A signal can interrupt the wait before the child ends, so it is tried again.
        while (waitpid (pid, &status, 0) < 0 && errno == EINTR)
        {
        }

        // A child killed by a signal leaves exitCode at -1.
        if (WIFEXITED (status))
            result.exitCode = WEXITSTATUS (status);
    }

    result.standardOutput = outCapture.getFile().loadFileAsString();
    outCapture.getFile().loadFileAsData (result.standardOutputBytes);
    result.standardError = errCapture.getFile().loadFileAsString();
    return result;
}
