#pragma once

#include <string>
#include <vector>

/** The comments of an Ogg Vorbis or Opus file, which libsndfile reads and writes only as its
    own text fields: carried from an Ogg input into an Ogg output as they were (a second
    artist, ISRC, custom tags), but for the gains the render changed (REPLAYGAIN_*,
    R128_TRACK_GAIN and R128_ALBUM_GAIN). */
class OggComments
{
public:
    /** The comments of the Ogg Vorbis or Opus file open at descriptor; none when it is not one. */
    static OggComments readFrom (int descriptor);

    bool isEmpty() const noexcept { return entries.empty() && !gainDropped; }

    /** Whether gain comments were left out. */
    bool droppedGain() const noexcept { return gainDropped; }

    /** What an output of another format leaves out: "Ogg comments beyond the text fields
        (ISRC, ...)", unless they go there. */
    std::vector<std::string> kinds (bool commentsCarried = false) const;

    /** The comments ("NAME=value"), in their order, but for the gains. */
    const std::vector<std::string>& comments() const noexcept { return entries; }

    /** Comments from another format (a FLAC's, whose REPLAYGAIN_* are already left out);
        after the output's own comments when added is set. */
    static OggComments withComments (std::vector<std::string> comments, bool added = false);

    /** Replaces the comments of the Ogg Vorbis or Opus file just written at descriptor by
        these, keeping its own vendor string. False, with errno set, when the file could not be
        rewritten. */
    bool writeInto (int descriptor) const;

private:
    std::vector<std::string> entries; // "NAME=value", in their order
    bool gainDropped = false;
    bool addedToOutput = false; // these go after the written file's own
};
