#pragma once

#include <limits>
#include <string_view>

namespace vantorel
{
/** What xmlNestingDepth gives for text with an escape that is not one of XML's own. */
inline constexpr int xmlEscapeRefused = std::numeric_limits<int>::max();

/** How many levels deep the framework's XML reader would go into this text, or more;
    xmlEscapeRefused where an escape is not one of XML's own (the reader takes any other as a
    document type's entity and looks for it in the text that follows, hiding whatever nests
    there). The reader recurses once per level, so a block nested some thousands deep
    overflows the stack. */
int xmlNestingDepth (std::string_view text);
} // namespace vantorel
