/*
 * Starts the program as a child process, gathers its stderr through a pipe until end of file, then
 * waits for it and reports an exit code, a signal or a start error. Draining comes before waiting,
 * since a child blocked on a full pipe would never exit. Between spawn and wait the pid is
 * registered with BatchSignals, so a signal to the batch reaches it.
 */
#include "ChildRender.h"

#include "BatchSignals.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

ChildRender::Result ChildRender::run (const std::string& program, const std::vector<std::string>& arguments)
{
    Result result;
    int errors[2];
    // Close-on-exec keeps both ends out of processes started meanwhile; a write end left open
    // there would hold back end of file.
    if (::pipe2 (errors, O_CLOEXEC) != 0)
    {
        result.startError = errno;
        return result;
    }

    std::vector<char*> argv {const_cast<char*> (program.c_str())};
    for (const auto& argument : arguments)
        argv.push_back (const_cast<char*> (argument.c_str()));
    argv.push_back (nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2 (&actions, errors[1], STDERR_FILENO);

    // The render learns which batch it belongs to, to end with it.
    const char* entry = BatchSignals::parentEntry();
    // The '=' is counted too (22 characters here), so a longer variable name with the same
    // beginning is kept.
    const auto nameLength = (size_t) (std::strchr (entry, '=') - entry + 1);
    std::vector<char*> environment;
    for (char** variable = environ; *variable != nullptr; ++variable)
        if (std::strncmp (*variable, entry, nameLength) != 0)
            environment.push_back (*variable);
    environment.push_back (const_cast<char*> (entry));
    environment.push_back (nullptr);

    pid_t pid = -1;
    const int spawned = ::posix_spawn (&pid, program.c_str(), &actions, nullptr, argv.data(), environment.data());
    posix_spawn_file_actions_destroy (&actions);
    ::close (errors[1]);
    // posix_spawn returns the error number itself.
    if (spawned != 0)
        result.startError = spawned;
    else
        BatchSignals::started (pid);

    char buffer[4096];
    while (spawned == 0)
    {
        const auto got = ::read (errors[0], buffer, sizeof (buffer));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        result.standardError.append (buffer, (size_t) got);
    }
    ::close (errors[0]);

    int status = 0;
    if (spawned == 0)
    {
        // An interrupted wait is repeated, or the child would stay unreaped.
        while (::waitpid (pid, &status, 0) < 0 && errno == EINTR)
        {
        }
        BatchSignals::ended (pid);
        if (WIFEXITED (status))
            result.exitCode = WEXITSTATUS (status);
        else if (WIFSIGNALED (status))
            result.signalNumber = WTERMSIG (status);
    }
    return result;
}
