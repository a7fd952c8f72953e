/*
 * Walks a RIFF/WAVE file's chunk headers and, when the first data chunk precedes fmt, builds a
 * list of file spans that puts that data chunk last. The callbacks in io present those spans to
 * libsndfile as one continuous file, sharing a single read position that seek sets and readAt
 * advances. Reads use pread, so the descriptor's own offset is neither used nor moved; the
 * descriptor must stay open while the view is read.
 */
#include "WavChunkOrder.h"

#include <algorithm>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
bool isAt (int descriptor, int64_t offset, const char* id)
{
    char raw[4] = {};
    return ::pread (descriptor, raw, 4, (off_t) offset) == 4 && std::memcmp (raw, id, 4) == 0;
}

// Little-endian and unsigned, widened to 64 bits so that sizes of 2 GiB and more stay positive; -1
// when four bytes cannot be read.
int64_t sizeAt (int descriptor, int64_t offset)
{
    unsigned char raw[4] = {};
    if (::pread (descriptor, raw, 4, (off_t) offset) != 4)
        return -1;
    return (int64_t) raw[0] | (int64_t) raw[1] << 8 | (int64_t) raw[2] << 16 | (int64_t) raw[3] << 24;
}
} // namespace

std::unique_ptr<WavChunkOrder> WavChunkOrder::ifNeeded (int descriptor)
{
    struct stat info
    {
    };
    if (::fstat (descriptor, &info) != 0 || !isAt (descriptor, 0, "RIFF") || !isAt (descriptor, 8, "WAVE"))
        return nullptr;

    // The chunks as they lie, each with its pad byte, the last one cut at the end of the file.
    const auto fileSize = (int64_t) info.st_size;
    std::vector<Span> chunks;
    int data = -1;
    bool formatSeen = false;
    for (int64_t position = 12; position + 8 <= fileSize;)
    {
        const auto size = sizeAt (descriptor, position + 4);
        // An odd size is followed by a pad byte: a chunk at 12 with size 5 ends at 12 + 8 + 5 + 1
        // = 26. A size of -1 still advances by 8, so the walk ends.
        const auto next = std::min (fileSize, position + 8 + size + (size & 1));
        if (isAt (descriptor, position, "data") && data < 0)
        {
            // With fmt already passed the order suits libsndfile, and later chunks need no look.
            if (formatSeen)
                return nullptr;
            data = (int) chunks.size();
        }
        formatSeen = formatSeen || isAt (descriptor, position, "fmt ");
        chunks.push_back ({position, next - position});
        position = next;
    }
    if (data < 0 || !formatSeen)
        return nullptr;

    // The 12-byte RIFF header stays first, and the other chunks keep their relative order,
    // including a second data chunk.
    std::vector<Span> spans {{0, 12}};
    for (size_t i = 0; i < chunks.size(); ++i)
        if ((int) i != data)
            spans.push_back (chunks[i]);
    spans.push_back (chunks[(size_t) data]);
    return std::unique_ptr<WavChunkOrder> (new WavChunkOrder (descriptor, std::move (spans)));
}

WavChunkOrder::WavChunkOrder (int descriptorToRead, std::vector<Span> spansInOrder)
    : descriptor (descriptorToRead)
    , spans (std::move (spansInOrder))
{
    for (const auto& span : spans)
        length += span.length;

    io.get_filelen = [] (void* self) -> sf_count_t { return static_cast<WavChunkOrder*> (self)->length; };
    io.seek = [] (sf_count_t offset, int whence, void* self) -> sf_count_t
    {
        auto& view = *static_cast<WavChunkOrder*> (self);
        const auto base = whence == SEEK_CUR ? view.position : whence == SEEK_END ? view.length : 0;
        // Clamping keeps position within the view; seeking to its very end is allowed, and reads
        // there return 0.
        view.position = std::clamp<int64_t> (base + offset, 0, view.length);
        return view.position;
    };
    io.read = [] (void* destination, sf_count_t bytes, void* self)
    { return static_cast<WavChunkOrder*> (self)->readAt (destination, bytes); };
    io.write = [] (const void*, sf_count_t, void*) -> sf_count_t { return 0; };
    io.tell = [] (void* self) -> sf_count_t { return static_cast<WavChunkOrder*> (self)->position; };
}

SNDFILE* WavChunkOrder::open (SF_INFO& info)
{
    return sf_open_virtual (&io, SFM_READ, &info, this);
}

sf_count_t WavChunkOrder::readAt (void* destination, sf_count_t bytes)
{
    auto* out = static_cast<char*> (destination);
    sf_count_t done = 0;
    int64_t spanStart = 0;
    for (const auto& span : spans)
    {
        // Spans adjoin in the view: with lengths 12 and 24, the second covers positions 12 to 35,
        // and position 12 maps to its fileOffset.
        const auto spanEnd = spanStart + span.length;
        while (done < bytes && position >= spanStart && position < spanEnd)
        {
            const auto wanted = std::min<int64_t> (bytes - done, spanEnd - position);
            const auto got =
                ::pread (descriptor, out + done, (size_t) wanted, (off_t) (span.fileOffset + position - spanStart));
            // On an error or early end of file, the bytes already read are still reported; a
            // merely short read goes round the loop again.
            if (got <= 0)
                return done;
            done += got;
            position += got;
        }
        spanStart = spanEnd;
    }
    return done;
}
