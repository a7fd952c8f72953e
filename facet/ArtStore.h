#pragma once

#include "ArtConfig.h"
#include "ArtPiece.h"
#include "ArtSource.h"

#include <map>
#include <memory>
#include <string>

namespace facet
{

// Everything read from one ArtSource: the named pieces (bytes only, nothing decoded) and the configuration
// documents, every common JSON first and every art JSON after, so the plug-in's own file wins.
class ArtStore
{
public:
    ArtStore() = default;
    explicit ArtStore (const ArtSource& source);

    // The piece of that name when it has at least one image, else null.
    ArtPiece* find (const juce::String& name) const;

    // Drops every decoded image; returns the pixel memory given back.
    int64_t releaseAll();

    const ArtConfig& config() const noexcept { return documents; }
    const std::map<std::string, std::unique_ptr<ArtPiece>>& pieces() const noexcept { return named; }

private:
    std::map<std::string, std::unique_ptr<ArtPiece>> named;
    ArtConfig documents;

    JUCE_DECLARE_NON_COPYABLE (ArtStore)
};

} // namespace facet
