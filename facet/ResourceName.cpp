/*
 * Splits an embedded resource's name from the right: file type after the last underscore, then an
 * optional resolution mark, then the piece.
 */
#include "ResourceName.h"

#include <cctype>

namespace facet
{

namespace
{
bool isResolutionDigit (char c)
{
    return c >= '1' && c <= '3';
}
} // namespace

std::optional<ResourceName> parseResourceName (const std::string& name)
{
    const auto underscore = name.rfind ('_');

    if (underscore == std::string::npos || underscore == 0)
        return std::nullopt;

    ResourceName result;
    result.base = name.substr (0, underscore);
    result.extension = name.substr (underscore + 1);

    for (auto& c : result.extension)
        c = (char) std::tolower ((unsigned char) c);

    auto& base = result.base;
    const auto n = base.size();

    // Tested first, so that "panel_2x" loses its underscore too; the other branch would leave
    // "panel_".
    if (n >= 3 && base[n - 3] == '_' && isResolutionDigit (base[n - 2]) && base[n - 1] == 'x')
    {
        result.resolution = base[n - 2] - '0';
        base.resize (n - 3);
    }
    else if (n > 2 && isResolutionDigit (base[n - 2]) && base[n - 1] == 'x')
    {
        result.resolution = base[n - 2] - '0';
        base.resize (n - 2);
    }

    if (base.empty())
        return std::nullopt;

    return result;
}

} // namespace facet
