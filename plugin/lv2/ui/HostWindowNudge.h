#pragma once

#include <juce_core/juce_core.h>

// Xlib stays out of this header: its macros clash with JUCE's names.
struct _XDisplay;

namespace vantorel::lv2ui
{

// Wakes a host that has not yet made room for the face. JUCE's own LV2 host reads its X events only
// when its connection's socket wakes it: the events of our window's birth, which Xlib took in during
// the host's own round trips while it made us, then wait there until some other traffic comes, and
// until then the host keeps the face in an embedding window of 1 x 1 (on a slow machine, every time).
// So while the host's window is smaller than the face, this sends it a message no toolkit acts on, a
// few times a second, for a few seconds at most: its socket wakes and it reads what waits.
class HostWindowNudge
{
public:
    explicit HostWindowNudge (unsigned long hostWindow);
    ~HostWindowNudge();

    // The face asked the host for this size.
    void expect (int width, int height);
    // At each idle call: a nudge when one is due.
    void idle();

    static constexpr juce::uint32 intervalMs = 50, giveUpAfterMs = 5000;

private:
    bool hostHasRoom();
    void stop();

    const unsigned long host; // an X Window
    _XDisplay* display = nullptr;
    unsigned long wake = 0; // the message's Atom
    int width = 0, height = 0;
    juce::uint32 expectedAt = 0, nudgedAt = 0;

    JUCE_DECLARE_NON_COPYABLE (HostWindowNudge)
};

} // namespace vantorel::lv2ui
