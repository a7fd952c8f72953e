// The standalone as a user starts it: without a display it must say so and stop; with a JACK
// server it must join it.

#include "ArtefactPath.h"
#include "CommandRunner.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ostream>
#include <thread>

namespace
{
const juce::File standalone {VANTOREL_ARTEFACT (VANTOREL_STANDALONE)};

juce::String describe (const CommandRunner::Result& result)
{
    return "exit " + juce::String (result.exitCode) + ", stdout: " + result.standardOutput +
           ", stderr: " + result.standardError;
}

/** A display number that no X server here answers to. */
juce::String absentDisplay()
{
    for (int n = 97;; ++n)
        if (!juce::File ("/tmp/.X11-unix/X" + juce::String (n)).exists())
            return ":" + juce::String (n);
}

struct DisplayCase
{
    const char* name;
    juce::StringArray environment; // arguments to env(1): -u NAME or NAME=VALUE
    juce::String saysWhat;         // words the one line must hold
};

void PrintTo (const DisplayCase& displayCase, std::ostream* out)
{
    *out << displayCase.name;
}

class StandaloneWithoutDisplay : public testing::TestWithParam<DisplayCase>
{
};

TEST_P (StandaloneWithoutDisplay, SaysWhatIsMissingInOneLineAndExitsWithOne)
{
    juce::StringArray command {"/usr/bin/timeout", "30", "/usr/bin/env"};
    command.addArray (GetParam().environment);
    command.add (standalone.getFullPathName());

    const auto result = CommandRunner::run (command);

    EXPECT_EQ (result.exitCode, 1) << describe (result); // a crash in the window's creation is 139
    EXPECT_TRUE (result.standardOutput.isEmpty()) << describe (result);
    EXPECT_TRUE (result.standardError.endsWithChar ('\n')) << describe (result);
    EXPECT_EQ (result.standardError.trimEnd().indexOfChar ('\n'), -1) << "one line: " << describe (result);
    EXPECT_TRUE (result.standardError.contains ("DISPLAY")) << describe (result);
    EXPECT_TRUE (result.standardError.contains (GetParam().saysWhat)) << describe (result);
}

INSTANTIATE_TEST_SUITE_P (Standalone, StandaloneWithoutDisplay,
                          testing::Values (
                              // Without DISPLAY, JUCE alone would try :0.
                              DisplayCase {"DisplayUnset", {"-u", "DISPLAY"}, "not set"},
                              DisplayCase {"DisplayEmpty", {"DISPLAY="}, "not set"},
                              // Wayland alone is no display for an X11 window.
                              DisplayCase {"WaylandOnly", {"-u", "DISPLAY", "WAYLAND_DISPLAY=wayland-0"}, "XWayland"},
                              DisplayCase {"DisplayWithNoServer", {"DISPLAY=" + absentDisplay()}, absentDisplay()}),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

/** A program this test started, stopped (and reaped) when the test ends, however it ends. */
class StartedProcess
{
public:
    explicit StartedProcess (const juce::StringArray& command, const juce::String& errPath = "/dev/null")
        : pid (CommandRunner::start (command, "/dev/null", errPath.toRawUTF8()))
    {
    }

    ~StartedProcess()
    {
        if (pid <= 0)
            return;
        kill (pid, SIGTERM);
        waitpid (pid, nullptr, 0);
    }

    bool started() const noexcept { return pid > 0; }

    bool hasEnded()
    {
        if (pid > 0 && waitpid (pid, nullptr, WNOHANG) == pid)
            pid = -1;
        return pid <= 0;
    }

private:
    pid_t pid;

    JUCE_DECLARE_NON_COPYABLE (StartedProcess)
};

/** A JACK server of its own on the dummy driver, under a name no other server here has. Every
    program runs under timeout(1) (which finds it on PATH), so that none outlives a killed test. */
class StandaloneOnJack : public testing::Test
{
protected:
    const juce::String server = "vantorel-test-" + juce::String (getpid());
    ScratchFolder home;

    juce::StringArray bounded (const juce::StringArray& command) const
    {
        juce::StringArray result {"/usr/bin/timeout", "60", "/usr/bin/env", "JACK_DEFAULT_SERVER=" + server};
        result.addArray (command);
        return result;
    }

    CommandRunner::Result listPorts() const
    {
        return CommandRunner::run (bounded ({"jack_lsp", "--server", server, "--connections"}));
    }
};

TEST_F (StandaloneOnJack, JoinsTheServerAsAClientWithItsStereoPortsConnected)
{
    StartedProcess jackd (
        bounded ({"jackd", "--no-realtime", "--name", server, "-d", "dummy", "-r", "48000", "-p", "256"}),
        (home / "jackd.txt").getFullPathName());
    ASSERT_TRUE (jackd.started());
    const auto waited = CommandRunner::run (bounded ({"jack_wait", "--server", server, "--wait", "-t", "20"}));
    ASSERT_EQ (waited.exitCode, 0) << describe (waited) << (home / "jackd.txt").loadFileAsString();

    // The device type a user picks in the audio settings, as the standalone remembers it; on a
    // machine with a sound card ALSA would come first.
    const auto settings = (home / ".config").getChildFile ("Vantorel KS-250.settings");
    ASSERT_TRUE (settings.create().wasOk());
    ASSERT_TRUE (settings.replaceWithText (R"(<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="audioSetup">
    <DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioInputDeviceName="system"/>
  </VALUE>
</PROPERTIES>
)"));

    StartedProcess player (bounded ({"HOME=" + home.get().getFullPathName(), standalone.getFullPathName()}),
                           (home / "standalone.txt").getFullPathName());
    ASSERT_TRUE (player.started());

    // Each of our ports, followed by the system port it is connected to.
    const juce::StringArray expected {
        "Vantorel KS-250:in_1\n   system:capture_1", "Vantorel KS-250:in_2\n   system:capture_2",
        "Vantorel KS-250:out_1\n   system:playback_1", "Vantorel KS-250:out_2\n   system:playback_2"};
    const auto allThere = [&expected] (const juce::String& ports)
    {
        for (const auto& port : expected)
            if (!ports.contains (port))
                return false;
        return true;
    };

    CommandRunner::Result ports;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (30);
    do
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (200));
        ports = listPorts();
    } while (!allThere (ports.standardOutput) && !player.hasEnded() && std::chrono::steady_clock::now() < deadline);

    EXPECT_TRUE (allThere (ports.standardOutput))
        << describe (ports) << "\nstandalone: " << (home / "standalone.txt").loadFileAsString();
    EXPECT_FALSE (player.hasEnded()) << (home / "standalone.txt").loadFileAsString();
}
} // namespace
