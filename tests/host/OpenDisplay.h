#pragma once

#include <X11/Xlib.h>

#include <cerrno>
#include <chrono>
#include <thread>

/** XOpenDisplay, tried again for up to 2 s while the server is only busy: on a loaded machine it leaves
    its socket's queue full or drops a new connection, and Xlib gives up at once. Null when there is no
    display to be had. */
inline Display* openDisplay()
{
    for (int attempt = 0; attempt < 200; ++attempt)
    {
        errno = 0;

        if (auto* display = XOpenDisplay (nullptr))
            return display;

        if (errno != EAGAIN && errno != ECONNRESET)
            break;

        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }

    return nullptr;
}
