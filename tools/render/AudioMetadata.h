#pragma once

#include <sndfile.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

/** What a file says about itself beside its audio, as far as libsndfile carries it: the text
    fields (WAV LIST/INFO, AIFF, FLAC and Ogg comments, CAF info) and a WAV's broadcast
    extension (BWF). Read from the input, written to the output. */
struct AudioMetadata
{
    std::vector<std::pair<int, std::string>> strings; // SF_STR_* and its text
    std::optional<std::vector<char>> broadcastInfo;   // an SF_BROADCAST_INFO with its coding history

    static AudioMetadata readFrom (SNDFILE* file);

    /** Before the first frame is written; what the output's format cannot hold is left out. */
    void writeTo (SNDFILE* file) const;
};
