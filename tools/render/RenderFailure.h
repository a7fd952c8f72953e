#pragma once

#include <stdexcept>
#include <string>

/** Anything that stops a render; the message is one line, without the tool's name. Paths stay
    the bytes they were given as, so a name that is not UTF-8 is reported as it is. */
struct RenderFailure : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

[[noreturn]] inline void failRender (const std::string& message)
{
    throw RenderFailure (message);
}

inline std::string quoted (const std::string& path)
{
    return "\"" + path + "\"";
}

/** The system's text for an errno value, in lower case as the rest of a message. */
std::string systemError (int number);
