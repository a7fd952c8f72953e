#pragma once

#include <juce_core/juce_core.h>

#include <stdexcept>

/** Anything that stops a render; the message is one line, without the tool's name. */
struct RenderFailure : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

[[noreturn]] inline void failRender (const juce::String& message)
{
    throw RenderFailure (message.toStdString());
}

inline juce::String quoted (const juce::File& file)
{
    return "\"" + file.getFullPathName() + "\"";
}
