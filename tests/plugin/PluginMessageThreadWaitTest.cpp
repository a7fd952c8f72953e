// The wait of JUCE's plug-in message thread (our build's mended copy): each thing that must end it,
// done from another thread while it waits. A wait that nothing ends would hang the host's quit or
// leave the editor's events unread.

#include <juce_events/juce_events.h>

#include "juce_events/native/juce_linux_EventLoopInternal.h"

#include "PluginMessageThreadWait.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>

namespace
{
// A pipe of the test's own, registered with JUCE's event loop like the X display's connection.
struct RegisteredPipe
{
    RegisteredPipe()
    {
        if (::pipe (fds) != 0)
            ADD_FAILURE() << "no pipe";
    }

    ~RegisteredPipe()
    {
        if (registered)
            juce::LinuxEventLoop::unregisterFdCallback (fds[0]);
        ::close (fds[0]);
        ::close (fds[1]);
    }

    void registerWithLoop()
    {
        juce::LinuxEventLoop::registerFdCallback (fds[0], [] (int) {});
        registered = true;
    }

    void makeReadable() const
    {
        const char byte = 1;
        EXPECT_EQ (::write (fds[1], &byte, 1), 1);
    }

    int fds[2] {-1, -1};
    bool registered = false;
};

// Runs one wait on a thread of its own, does `action` from this thread meanwhile, and says whether
// the wait returned.
bool waitEndsWhen (vantorel::PluginMessageThreadWait& wait, const std::function<void()>& action)
{
    auto waiting = std::async (std::launch::async, [&wait] { wait.wait(); });
    action();
    // Generous: this tells a wait that returns from one that never does.
    if (waiting.wait_for (std::chrono::seconds (10)) == std::future_status::ready)
        return true;

    wait.wake();
    return false;
}

void dispatchPendingMessages()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}
} // namespace

TEST (PluginMessageThreadWait, EndsForEachKindOfWork)
{
    vantorel::PluginMessageThreadWait wait;
    dispatchPendingMessages();

    EXPECT_TRUE (waitEndsWhen (wait, [&wait] { wait.wake(); })) << "stop's wake";

    EXPECT_TRUE (waitEndsWhen (wait, [] { juce::MessageManager::callAsync ([] {}); })) << "a message posted";
    dispatchPendingMessages();

    RegisteredPipe pipe;
    EXPECT_TRUE (waitEndsWhen (wait, [&pipe] { pipe.registerWithLoop(); }))
        << "a descriptor registered meanwhile, as the display is by the first editor";
    EXPECT_TRUE (waitEndsWhen (wait, [&pipe] { pipe.makeReadable(); }))
        << "that descriptor becoming readable, as the display does with each event";
}
