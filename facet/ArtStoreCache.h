#pragma once

#include "ArtStore.h"

#include <map>
#include <memory>

namespace facet
{

// One ArtStore per art source, shared by every open editor of the process. The process keeps only a weak
// reference: the cache, its stores and their decoded images go when the last editor lets go.
class ArtStoreCache
{
public:
    static std::shared_ptr<ArtStoreCache> shared();

    // Never null; built on first request for a source and kept for the cache's life.
    ArtStore* storeFor (const ArtSource& source);

private:
    juce::CriticalSection lock;
    std::map<const void*, std::unique_ptr<ArtStore>> stores;
};

} // namespace facet
