#include "HostDrivenLoop.h"

#include <X11/Xlib.h>

namespace juce
{
// JUCE's Linux message queue, one message or window event at a time (juce_linux_Messaging.cpp).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace vantorel::lv2ui
{
// JUCE's windows look these up only if they exist, and then ask the server for properties named
// by none when they do not: on a display without a window manager, every such request is an X
// error, which ends a host that keeps Xlib's default handler. Named once, they last as long as the server.
HostDrivenLoop::WindowManagerAtoms::WindowManagerAtoms()
{
    const char* names[] = {"WM_PROTOCOLS",        "WM_TAKE_FOCUS",   "WM_DELETE_WINDOW",
                           "_NET_WM_PING",        "WM_CHANGE_STATE", "WM_STATE",
                           "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE",   "_NET_WM_STATE_HIDDEN"};

    if (auto* display = XOpenDisplay (nullptr))
    {
        Atom atoms[std::size (names)];
        XInternAtoms (display, const_cast<char**> (names), (int) std::size (names), False, atoms);
        XCloseDisplay (display);
    }
}

HostDrivenLoop::HostDrivenLoop()
{
    adoptCallingThread();
}

HostDrivenLoop::~HostDrivenLoop()
{
    adoptCallingThread();
}

void HostDrivenLoop::adoptCallingThread()
{
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
}

void HostDrivenLoop::runPending()
{
    adoptCallingThread();

    for (int i = 0; i < maxMessagesPerIdle; ++i)
        if (!juce::dispatchNextMessageOnSystemQueue (true))
            return;
}

} // namespace vantorel::lv2ui
