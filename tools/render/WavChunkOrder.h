#pragma once

#include <sndfile.h>

#include <cstdint>
#include <memory>
#include <vector>

/** A WAV whose data chunk comes before its fmt chunk, which is legal but which libsndfile
    refuses, shown to libsndfile with its data chunk moved last: a view of the same bytes by
    offsets, so no audio is copied. */
class WavChunkOrder
{
public:
    /** The view a file needs, or nullptr when libsndfile reads it as it is. */
    static std::unique_ptr<WavChunkOrder> ifNeeded (int descriptor);

    /** Opens the view through libsndfile; it must outlive the SNDFILE. */
    SNDFILE* open (SF_INFO& info);

private:
    struct Span
    {
        int64_t fileOffset, length;
    };

    WavChunkOrder (int descriptor, std::vector<Span> spans);
    sf_count_t readAt (void* destination, sf_count_t bytes);

    int descriptor;
    std::vector<Span> spans;
    int64_t length = 0, position = 0;
    SF_VIRTUAL_IO io {};
};
