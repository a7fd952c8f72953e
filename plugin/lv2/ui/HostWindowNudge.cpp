/*
 * Sends the host's window a small client message at intervals until that window is at least as
 * large as the size given to expect(). The display connection doubles as the state: expect() opens
 * it, idle() does nothing while it is null, and stop() closes it once there is room or the time is
 * up. A later expect() starts the wait afresh.
 */
#include "HostWindowNudge.h"

#include <X11/Xlib.h>

namespace vantorel::lv2ui
{

HostWindowNudge::HostWindowNudge (unsigned long hostWindow)
    : host (hostWindow)
{
}

HostWindowNudge::~HostWindowNudge()
{
    stop();
}

void HostWindowNudge::expect (int w, int h)
{
    // A connection of our own, held only while waiting: JUCE's is private to its window system.
    if (display == nullptr && host != 0)
        if ((display = XOpenDisplay (nullptr)) != nullptr)
            wake = XInternAtom (display, "VANTOREL_KS250_WAKE", False);

    width = w;
    height = h;
    expectedAt = juce::Time::getMillisecondCounter();
    // Dated one interval back so that the first idle() is due at once: expected at 1000, this is
    // 950, and 1000 - 950 is not below 50.
    nudgedAt = expectedAt - intervalMs;
}

void HostWindowNudge::idle()
{
    if (display == nullptr)
        return;

    const auto now = juce::Time::getMillisecondCounter();

    if (now - nudgedAt < intervalMs)
        return;

    if (now - expectedAt >= giveUpAfterMs || hostHasRoom())
    {
        stop();
        return;
    }

    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = host;
    event.xclient.message_type = wake;
    event.xclient.format = 32;
    XSendEvent (display, host, False, NoEventMask, &event);
    XFlush (display);
    nudgedAt = now;
}

bool HostWindowNudge::hostHasRoom()
{
    Window root = 0;
    int x = 0, y = 0;
    unsigned w = 0, h = 0, border = 0, depth = 0;

    // A status of zero means the geometry could not be read; it counts as room, so that idle()
    // stops.
    return XGetGeometry (display, host, &root, &x, &y, &w, &h, &border, &depth) == 0 ||
           ((int) w >= width && (int) h >= height);
}

void HostWindowNudge::stop()
{
    if (display != nullptr)
        XCloseDisplay (display);

    display = nullptr;
}

} // namespace vantorel::lv2ui
