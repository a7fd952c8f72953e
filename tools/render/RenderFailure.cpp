/*
 * Turns errno values into lower-case system text for use in messages.
 */
#include "RenderFailure.h"

#include <cctype>
#include <cstring>

std::string systemError (int number)
{
    std::string text = std::strerror (number);
    for (auto& c : text)
        c = (char) std::tolower ((unsigned char) c);
    return text;
}
