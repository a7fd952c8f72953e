#pragma once

#include <string>
#include <vector>

/** What of a FLAC's or Ogg file's comments ("NAME=value") libsndfile's text fields do not
    hold: the names, upper-case and once each in their order, of those that are no text field or
    a second of one (a second artist, ISRC, custom tags). Empty when the fields hold them all. */
std::string commentsBeyondTextFields (const std::vector<std::string>& comments);
