/*
 * Hands callers the same cache while one is alive, and builds in it one store for each distinct
 * resource list; callers must keep the shared pointer for as long as they use a store from it.
 */
#include "ArtStoreCache.h"

namespace facet
{

std::shared_ptr<ArtStoreCache> ArtStoreCache::shared()
{
    struct Record
    {
        juce::SpinLock lock;
        std::weak_ptr<ArtStoreCache> cache;
    };

    static Record record;

    // Held over both the check and the creation, so two threads cannot each make a cache.
    const juce::SpinLock::ScopedLockType hold (record.lock);

    if (auto live = record.cache.lock())
        return live;

    auto created = std::make_shared<ArtStoreCache>();
    record.cache = created;
    return created;
}

ArtStore* ArtStoreCache::storeFor (const ArtSource& source)
{
    const juce::ScopedLock hold (lock);
    auto& store = stores[static_cast<const void*> (source.resourceNames)];

    if (store == nullptr)
        store = std::make_unique<ArtStore> (source);

    return store.get();
}

} // namespace facet
