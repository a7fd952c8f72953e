#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>

/** Where an artefact under test is: the build tree's, unless the environment variable of the
    same name says otherwise (the install test runs these suites on the installed tree). */
inline juce::String artefactPath (const char* variable, const char* built)
{
    const char* chosen = std::getenv (variable);
    return juce::String (chosen != nullptr && *chosen != 0 ? chosen : built);
}

#define VANTOREL_ARTEFACT(name) artefactPath (#name, name)
