/*
 * Turns a module's embedded resource list into JSON documents and named pictures. The constructor
 * sorts the entries by their parsed names, taking documents first and PNGs after; find and
 * releaseAll then work on the resulting map. Picture bytes are kept as pointers, so the module
 * that holds them must stay loaded while the store is in use.
 */
#include "ArtStore.h"

#include "ResourceName.h"

namespace facet
{

ArtStore::ArtStore (const ArtSource& source)
{
    if (source.resourceNames == nullptr || source.numResources <= 0 || !source.getResource)
        return;

    const auto fetch = [&source] (const char* name, int& size) -> const char*
    {
        // Cleared first, so a getter that returns without setting the size counts as having found
        // nothing.
        size = 0;
        const auto* bytes = name != nullptr ? source.getResource (name, size) : nullptr;
        return bytes != nullptr && size > 0 ? bytes : nullptr;
    };

    // One pass per base name makes the order of the documents independent of the order of the
    // resource list; lookup's search from the back relies on it.
    for (const char* wantedBase : {"common", "art"})
    {
        for (int i = 0; i < source.numResources; ++i)
        {
            const auto* name = source.resourceNames[i];
            const auto parsed = name != nullptr ? parseResourceName (name) : std::nullopt;

            if (!parsed || parsed->base != wantedBase || parsed->extension != "json")
                continue;

            int size = 0;

            if (const auto* bytes = fetch (name, size))
            {
                auto doc = juce::JSON::parse (juce::String::fromUTF8 (bytes, size));

                // var counts arrays as objects too; only a JSON object is a document.
                if (doc.getDynamicObject() != nullptr)
                    documents.push_back (std::move (doc));
            }
        }
    }

    for (int i = 0; i < source.numResources; ++i)
    {
        const auto* name = source.resourceNames[i];
        const auto parsed = name != nullptr ? parseResourceName (name) : std::nullopt;

        if (!parsed || parsed->extension != "png")
            continue;

        int size = 0;

        if (const auto* bytes = fetch (name, size))
        {
            // The first PNG of a base name creates the piece, and its other resolutions join it.
            auto& piece = named[parsed->base];

            if (piece == nullptr)
                piece = std::make_unique<ArtPiece>();

            piece->setResource (parsed->resolution, bytes, size);
        }
    }
}

ArtPiece* ArtStore::find (const juce::String& name) const
{
    const auto it = named.find (name.toStdString());
    // A PNG whose resolution setResource refuses leaves a piece without images in the map; it is
    // reported as missing.
    return it != named.end() && it->second->maxScale() > 0 ? it->second.get() : nullptr;
}

int64_t ArtStore::releaseAll()
{
    int64_t total = 0;

    // The pieces themselves stay, so pointers handed out by find remain valid and decode again
    // when next drawn.
    for (auto& entry : named)
        total += entry.second->releaseImages();

    return total;
}

} // namespace facet
