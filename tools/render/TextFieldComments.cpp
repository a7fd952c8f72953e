/*
 * Lists, comma-separated and in order of first appearance, the names of comments that a fixed set
 * of single-valued text fields would not carry.
 */
#include "TextFieldComments.h"

#include <algorithm>
#include <cctype>

namespace
{
/** The comments libsndfile carries into other formats, once each. */
bool isTextField (const std::string& name)
{
    for (const char* field : {"TITLE", "ARTIST", "ALBUM", "DATE", "TRACKNUMBER", "COMMENT", "DESCRIPTION", "COPYRIGHT",
                              "LICENSE", "GENRE", "ENCODER", "SOFTWARE"})
        if (name == field)
            return true;
    return false;
}
} // namespace

std::string commentsBeyondTextFields (const std::vector<std::string>& comments)
{
    std::vector<std::string> seen, beyond;
    for (const auto& comment : comments)
    {
        // Without a "=", find returns npos and the whole text becomes the name.
        std::string name = comment.substr (0, comment.find ('='));
        std::transform (name.begin(), name.end(), name.begin(),
                        [] (unsigned char c) { return (char) std::toupper (c); });
        const bool again = std::find (seen.begin(), seen.end(), name) != seen.end();
        // Names are compared in upper case, so "artist=A" then "ARTIST=B" reports ARTIST; a third
        // one adds nothing, as beyond already holds it.
        if ((!isTextField (name) || again) && std::find (beyond.begin(), beyond.end(), name) == beyond.end())
            beyond.push_back (name);
        seen.push_back (name);
    }

    std::string names;
    for (const auto& name : beyond)
        names += (names.empty() ? "" : ", ") + name;
    return names;
}
