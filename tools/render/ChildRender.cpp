#include "ChildRender.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

ChildRender::Result ChildRender::run (const std::string& program, const std::vector<std::string>& arguments)
{
    Result result;
    int errors[2];
    if (::pipe2 (errors, O_CLOEXEC) != 0)
        return result;

    std::vector<char*> argv {const_cast<char*> (program.c_str())};
    for (const auto& argument : arguments)
        argv.push_back (const_cast<char*> (argument.c_str()));
    argv.push_back (nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2 (&actions, errors[1], STDERR_FILENO);

    pid_t pid = -1;
    const int spawned = ::posix_spawn (&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy (&actions);
    ::close (errors[1]);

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
    if (spawned == 0 && ::waitpid (pid, &status, 0) == pid && WIFEXITED (status))
        result.exitCode = WEXITSTATUS (status);
    return result;
}
