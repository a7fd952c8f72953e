#include "BatchSignals.h"

#include "RenderOptions.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/prctl.h>
#include <unistd.h>

namespace
{
constexpr const char* variable = "VANTOREL_RENDER_BATCH";
std::atomic<pid_t> renders[RenderOptions::maxJobs];

void passOn (int signalNumber)
{
    BatchSignals::stopRenders (signalNumber);

    // Die of the same signal, so the caller sees how it ended.
    ::signal (signalNumber, SIG_DFL);
    ::raise (signalNumber);
}
} // namespace

namespace BatchSignals
{
void install()
{
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP})
    {
        struct sigaction previous
        {
        };
        ::sigaction (signalNumber, nullptr, &previous);
        if (previous.sa_handler == SIG_IGN)
            continue;

        struct sigaction action
        {
        };
        action.sa_handler = passOn;
        sigemptyset (&action.sa_mask);
        ::sigaction (signalNumber, &action, nullptr);
    }
}

void stopRenders (int signalNumber)
{
    for (auto& render : renders)
        if (const pid_t pid = render.load(); pid > 0)
            ::kill (pid, signalNumber);
}

void started (pid_t render)
{
    for (auto& slot : renders)
    {
        pid_t empty = 0;
        if (slot.compare_exchange_strong (empty, render))
            return;
    }
}

void ended (pid_t render)
{
    for (auto& slot : renders)
    {
        pid_t expected = render;
        if (slot.compare_exchange_strong (expected, 0))
            return;
    }
}

const char* parentEntry()
{
    static const std::string entry = std::string (variable) + "=" + std::to_string (::getpid());
    return entry.c_str();
}

void followParent()
{
    const char* parent = std::getenv (variable);
    if (parent == nullptr)
        return;

    // SIGTERM lets the render remove what it wrote; where it is ignored, SIGKILL still ends it.
    struct sigaction current
    {
    };
    ::sigaction (SIGTERM, nullptr, &current);
    const int ending = current.sa_handler == SIG_IGN ? SIGKILL : SIGTERM;

    // The batch may have gone between starting this render and this line.
    ::prctl (PR_SET_PDEATHSIG, ending);
    if (::getppid() != (pid_t) std::atol (parent))
        ::raise (ending);
}
} // namespace BatchSignals
