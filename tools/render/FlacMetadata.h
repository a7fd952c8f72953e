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

    /** What an output of another format leaves out: "pictures", "cue sheet" ...; its comments
        too unless they go there. */
    std::vector<std::string> kinds (bool commentsCarried = false) const;

    /** The comments ("NAME=value"), in their order, but for REPLAYGAIN_*. */
    std::vector<std::string> comments() const;

    /** Comments from another format, written with the output's own vendor string; after the
        output's own comments when added is set. */
    static FlacMetadata withComments (const std::vector<std::string>& comments, bool added = false);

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
    bool vendorOfOutput = false; // the comment block's vendor string is the written file's
    bool addedToOutput = false;  // its comments go after the written file's
};
