#pragma once

#include "AudioFileFormat.h"

#include <string>

/** The faults in a header that libsndfile reads past without a word: a WAV, W64 or AIFF data
    chunk that runs past the end of the file, or past the size its RIFF or FORM header gives, an
    AIFF that promises more frames than its sound data holds, a WAV block align that does not
    fit its channels and sample width, and an Ogg stream whose pages stop before its end. libsndfile quietly reads what
   is there; a mastering tool says instead that the file is not what it claims. Throws RenderFailure naming path. */
namespace HeaderCheck
{
void check (int descriptor, const AudioFileFormat& format, const std::string& path);

/** For a WAV that libsndfile refused: the reason when its header gives no sample rate
    or no channels (libsndfile's own words blame itself); empty otherwise. */
std::string shapeFault (int descriptor);
} // namespace HeaderCheck
