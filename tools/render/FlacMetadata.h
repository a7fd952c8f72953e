#pragma once

#include <string>
#include <vector>

/** The metadata blocks of a FLAC file that libsndfile does not carry, carried from a FLAC input
    into a FLAC output as they were: every Vorbis comment (a second artist, ISRC, custom tags)
    but REPLAYGAIN_* (the gain changed), the pictures, the cue sheet and application blocks.
    The seek table is left for the output's own frames, padding is not kept. */
class FlacMetadata
{
public:
    /** The blocks of the FLAC file open at descriptor; none when it is not one. */
    static FlacMetadata readFrom (int descriptor);

    bool isEmpty() const noexcept { return blocks.empty(); }

    /** Whether REPLAYGAIN_* comments were left out. */
    bool droppedReplayGain() const noexcept { return replayGainDropped; }

    /** What an output of another format leaves out: "pictures", "cue sheet" ... */
    std::vector<std::string> kinds() const;

    /** Replaces the metadata of the FLAC file just written at descriptor by its own stream
        info and these blocks, moving its frames up where they need more room. False, with
        errno set, when the file could not be rewritten. */
    bool writeInto (int descriptor) const;

private:
    struct Block
    {
        int type;
        std::vector<unsigned char> body;
    };

    std::vector<Block> blocks;
    bool replayGainDropped = false;
    bool commentsBeyond = false; // comments that libsndfile's text fields do not hold
};
