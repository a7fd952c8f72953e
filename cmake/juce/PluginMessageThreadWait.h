#pragma once

// Included by our build's mended copy of JUCE's plug-in message thread (cmake/VantorelJuce.cmake),
// after JUCE's own headers, outside any namespace.

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

namespace vantorel
{
/** Where JUCE's plug-in message thread sleeps once its queue is empty: until one of JUCE's event
    loop descriptors (its message queue, and the X display once an editor has opened it) has
    something to read, or until wake(). The thread used to look every millisecond instead.

    It polls on its own rather than through JUCE's loop, which holds its lock for the whole of a
    blocking poll and would stall every other thread that registers a descriptor or asks for the
    list (the VST3 client does, from the host's thread, when a view is attached). Since the list
    is read afresh before each sleep and any change to it wakes the sleep, a descriptor added from
    another thread (the display, opened with the first editor) is never missed. */
class PluginMessageThreadWait final : private juce::LinuxEventLoopInternal::Listener
{
public:
    PluginMessageThreadWait() { juce::LinuxEventLoopInternal::registerLinuxEventLoopListener (*this); }

    ~PluginMessageThreadWait() override
    {
        juce::LinuxEventLoopInternal::deregisterLinuxEventLoopListener (*this);

        if (wakeFd >= 0)
            ::close (wakeFd);
    }

    /** Returns once a descriptor is readable or wake() was called, since the last return. */
    void wait()
    {
        pollFds.clear();
        pollFds.push_back ({wakeFd, POLLIN, 0});

        for (auto fd : juce::LinuxEventLoopInternal::getRegisteredFds())
            pollFds.push_back ({fd, POLLIN, 0});

        if (::poll (pollFds.data(), static_cast<nfds_t> (pollFds.size()), -1) > 0 && pollFds.front().revents != 0)
        {
            std::uint64_t count = 0;
            [[maybe_unused]] auto bytesRead = ::read (wakeFd, &count, sizeof (count));
        }
    }

    /** Ends the current or next wait(); safe from any thread. */
    void wake() noexcept
    {
        const std::uint64_t one = 1;
        [[maybe_unused]] auto bytesWritten = ::write (wakeFd, &one, sizeof (one));
    }

private:
    void fdCallbacksChanged() override { wake(); }

    int wakeFd = ::eventfd (0, EFD_CLOEXEC | EFD_NONBLOCK);
    std::vector<pollfd> pollFds;

    JUCE_DECLARE_NON_COPYABLE (PluginMessageThreadWait)
};
} // namespace vantorel
