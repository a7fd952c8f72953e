#pragma once

#include <string>

/** Removes the renderer's named temporary files when it is interrupted (Ctrl-C, kill, a closed
    terminal), so nothing half-written is left beside the output (an unnamed one needs no
    help). Only async-signal-safe calls run in the handler. */
class InterruptCleanup
{
public:
    /** Installs the handlers for SIGINT, SIGTERM and SIGHUP, but for one ignored from the start. */
    static void install();

    /** Registers a file to delete on interruption; forget it once it has been moved or removed. */
    static void watch (const std::string& path);
    static void forget (const std::string& path);
};
