// The standalone's entry point; only the standalone target compiles this file. It is JUCE's
// own application (StandaloneFilterApp), started the way JUCE's default main starts it, once
// the X display its window needs has been found: without one JUCE falls back to :0 on its own
// and crashes in its window creation.

#include <juce_events/juce_events.h>

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

juce::JUCEApplicationBase* juce_CreateApplication();

namespace
{
const char* programName (const char* path)
{
    const char* slash = std::strrchr (path, '/');
    return slash != nullptr ? slash + 1 : path;
}

/** Says on standard error what is missing and what to do, and returns false, when there is
    no display this process can reach. */
bool displayIsReachable (const char* program)
{
    const char* name = std::getenv ("DISPLAY");

    if (name == nullptr || *name == '\0')
    {
        std::fprintf (stderr,
                      "%s: no display: DISPLAY is not set. The window needs an X11 display (on Wayland, XWayland "
                      "sets DISPLAY); start it from a desktop session, or use vantorel-render to process files.\n",
                      program);
        return false;
    }

    ::Display* display = XOpenDisplay (name);

    if (display == nullptr)
    {
        std::fprintf (stderr,
                      "%s: cannot open the X11 display \"%s\" that DISPLAY names: start its X server or set DISPLAY "
                      "to a running one (and check this user may use it), or use vantorel-render to process files.\n",
                      program, name);
        return false;
    }

    XCloseDisplay (display);
    return true;
}
} // namespace

extern "C" int main (int argc, char* argv[])
{
    if (!displayIsReachable (programName (argc > 0 ? argv[0] : "vantorel-ks250")))
        return 1;

    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    return juce::JUCEApplicationBase::main (argc, (const char**) argv);
}
