/*
 * Keeps a small fixed table of file paths that a signal handler deletes before the process dies.
 * watch fills a free slot, forget frees it, and the handler reads the table without locks or
 * allocation, which is why the paths are plain arrays.
 */
#include "InterruptCleanup.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace
{
constexpr int maxFiles = 4;
constexpr size_t maxPath = 4096;

struct Slot
{
    char path[maxPath];
    std::atomic<bool> used {false};
};

Slot slots[maxFiles];

void removeWatchedFiles (int signalNumber)
{
    for (auto& slot : slots)
        if (slot.used.load())
            ::unlink (slot.path);

    // Die of the same signal, so the caller sees how it ended.
    ::signal (signalNumber, SIG_DFL);
    ::raise (signalNumber);
}
} // namespace

void InterruptCleanup::install()
{
    struct sigaction action
    {
    };
    action.sa_handler = removeWatchedFiles;
    sigemptyset (&action.sa_mask);

    // A signal ignored from the start (a background job's SIGINT) is left ignored.
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP})
    {
        struct sigaction previous
        {
        };
        ::sigaction (signalNumber, nullptr, &previous);
        if (previous.sa_handler != SIG_IGN)
            ::sigaction (signalNumber, &action, nullptr);
    }
}

void InterruptCleanup::watch (const std::string& path)
{

    // A path too long for a slot is not watched, nor is one that finds all four slots taken.
    if (path.size() >= maxPath)
        return;

    for (auto& slot : slots)
        if (!slot.used.load())
        {
            std::memcpy (slot.path, path.c_str(), path.size() + 1);
            // Set only after the copy, so a signal in between never finds a half-written path.
            slot.used.store (true);
            return;
        }
}

void InterruptCleanup::forget (const std::string& path)
{
    for (auto& slot : slots)
        if (slot.used.load() && path == slot.path)
            slot.used.store (false);
}
