#pragma once

#include <juce_events/juce_events.h>

namespace vantorel::lv2ui
{

// JUCE's message loop run by the host's UI thread, a slice at each idle call. Every open UI of the
// process holds one through a juce::SharedResourcePointer: the first starts JUCE's GUI on the calling
// thread, the last shuts it down again, so that a host with no face of ours open keeps neither a
// display connection nor a timer thread of ours. No thread of our own ever polls.
class HostDrivenLoop
{
public:
    HostDrivenLoop();
    ~HostDrivenLoop();

    // Claims the calling thread as JUCE's message thread: a host may move its UI to another thread
    // between instances.
    void adoptCallingThread();

    // Dispatches what is waiting (window events, repaints, timers' messages) and returns; a flood
    // stops after maxMessagesPerIdle, the rest waits for the next idle call.
    void runPending();

    static constexpr int maxMessagesPerIdle = 256;

private:
    // Named on the display before JUCE's window system first looks them up.
    struct WindowManagerAtoms
    {
        WindowManagerAtoms();
    } windowManagerAtoms;
    juce::ScopedJuceInitialiser_GUI gui;

    JUCE_DECLARE_NON_COPYABLE (HostDrivenLoop)
};

} // namespace vantorel::lv2ui
