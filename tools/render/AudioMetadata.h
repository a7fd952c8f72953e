#pragma once

#include <sndfile.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

/** What a file says about itself beside its audio, as far as libsndfile carries it: the text
    fields (WAV LIST/INFO, AIFF, FLAC and Ogg comments, CAF info), a WAV's broadcast extension
    (BWF), and a WAV's or AIFF's other chunks as they are (cue points, LIST/adtl labels, notes
    and regions, smpl, iXML, axml; MARK, INST, COMT, ID3 and any other): the length never
    changes, so their sample positions stay true. Read from the input, written to the output. */
struct AudioMetadata
{
    struct Chunk
    {
        std::string id; // four characters
        std::vector<char> bytes;
    };

    std::vector<std::pair<int, std::string>> strings; // SF_STR_* and its text
    std::optional<std::vector<char>> broadcastInfo;   // an SF_BROADCAST_INFO with its coding history
    bool loudnessDropped = false;                     // the input's BWF loudness, which the render changed
    std::vector<Chunk> chunks;                        // but for those libsndfile writes itself
    int chunkFamily = 0;                              // SF_FORMAT_WAV (RF64 too) or SF_FORMAT_AIFF

    /** A WAV's LIST/INFO fields that libsndfile's text fields do not hold, as the FLAC or Ogg
        comments that have their place ("ISRC=..."); those without one are named when left out. */
    std::vector<std::string> infoComments() const;

    /** From a file open in libsndfile and at descriptor, of libsndfile's container. */
    static AudioMetadata readFrom (SNDFILE* file, int descriptor, int container);

    /** Before the first frame is written. What the output's container cannot hold is left
        out; the names of what was are returned, for a warning. */
    std::vector<std::string> writeTo (SNDFILE* file, int container) const;
};
