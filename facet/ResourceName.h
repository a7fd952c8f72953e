#pragma once

#include <optional>
#include <string>

namespace facet
{

// One embedded resource name split into piece, resolution and file type: "cap02x_png" is piece "cap0"
// at resolution 2, type "png"; "panel_2x_png" reads the same way; "art_json" is "art", 1, "json".
struct ResourceName
{
    std::string base;
    int resolution = 1;
    std::string extension;

    bool operator== (const ResourceName& other) const
    {
        return base == other.base && resolution == other.resolution && extension == other.extension;
    }
};

// Empty for names that follow no convention (no underscore, leading underscore, nothing left as base).
std::optional<ResourceName> parseResourceName (const std::string& name);

} // namespace facet
