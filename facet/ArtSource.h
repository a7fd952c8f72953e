#pragma once

#include <functional>

namespace facet
{

// The embedded resources of one plug-in, as its resource compiler listed them. The bytes belong to the
// loaded module: nothing in the framework copies or frees them. The address of resourceNames identifies
// the source, so one source is read once per process however many editors open.
struct ArtSource
{
    const char* const* resourceNames = nullptr;
    int numResources = 0;
    std::function<const char*(const char* name, int& size)> getResource;
};

} // namespace facet
