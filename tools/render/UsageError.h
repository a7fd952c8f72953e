#pragma once

#include <stdexcept>

/** A command line that cannot be run (exit status 2); the message is one line, without the
    tool's name. */
struct UsageError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};
