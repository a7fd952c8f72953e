/*
 * Collects the metadata blocks of one FLAC file and writes them into another in place. readFrom()
 * keeps comments, application blocks, cue sheets and pictures, while withComments() builds a
 * comment block from plain entries. writeInto() joins the held blocks to the target's own stream
 * info and seek table, shifts the audio frames to fit the new header, and writes that header last.
 * Reads and writes name their offsets, so the descriptor's file position is neither used nor
 * moved. A write that fails partway can leave the target with its frames partly moved.
 */
#include "FlacMetadata.h"

#include "TextFieldComments.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// The block type numbers of the FLAC format, as stored in the low seven bits of a block's first
// byte.
enum BlockType
{
    streamInfo = 0,
    padding = 1,
    application = 2,
    seekTable = 3,
    vorbisComment = 4,
    cueSheet = 5,
    picture = 6
};

// A short read counts as a failure, so a block that runs past the end of the file is never half
// accepted.
bool readExactly (int descriptor, void* destination, size_t bytes, int64_t offset)
{
    return ::pread (descriptor, destination, bytes, (off_t) offset) == (ssize_t) bytes;
}

bool writeExactly (int descriptor, const void* source, size_t bytes, int64_t offset)
{
    return ::pwrite (descriptor, source, bytes, (off_t) offset) == (ssize_t) bytes;
}

// Lengths inside a comment block have their lowest byte first, unlike the block headers: 34 12 00
// 00 is 0x1234.
uint32_t littleEndian (const unsigned char* bytes)
{
    return (uint32_t) bytes[0] | (uint32_t) bytes[1] << 8 | (uint32_t) bytes[2] << 16 | (uint32_t) bytes[3] << 24;
}

void appendLittleEndian (std::vector<unsigned char>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back ((unsigned char) (value >> (8 * i)));
}

/** Walks the metadata blocks; returns where the frames start, or -1 when it is no FLAC file. */
template <typename Visit>
int64_t forEachBlock (int descriptor, Visit&& visit)
{
    char magic[4] = {};
    if (!readExactly (descriptor, magic, 4, 0) || std::memcmp (magic, "fLaC", 4) != 0)
        return -1;

    for (int64_t position = 4;;)
    {
        unsigned char header[4] = {};
        if (!readExactly (descriptor, header, 4, position))
            return -1;
        // The length takes three bytes, highest first, and leaves out the header: 00 10 00 is a
        // body of 4096 bytes, so the next block starts 4100 bytes on.
        const auto length = (size_t) header[1] << 16 | (size_t) header[2] << 8 | (size_t) header[3];
        std::vector<unsigned char> body (length);
        if (length > 0 && !readExactly (descriptor, body.data(), length, position + 4))
            return -1;
        // The top bit of the first byte marks the last block and is masked off the type. Blocks
        // are visited as they are read, so a later failure does not undo earlier visits.
        visit (header[0] & 0x7f, std::move (body));
        position += 4 + (int64_t) length;
        if ((header[0] & 0x80) != 0)
            return position;
    }
}

/** The comment block without its REPLAYGAIN_* entries; sets dropped when there were any. */
std::vector<unsigned char> withoutReplayGain (const std::vector<unsigned char>& body, bool& dropped)
{
    // Two four-byte fields, the vendor length and the entry count, are the least a comment block
    // can hold.
    if (body.size() < 8)
        return body;
    const auto vendorLength = (size_t) littleEndian (body.data());
    if (4 + vendorLength + 4 > body.size())
        return body;

    std::vector<unsigned char> out (body.begin(), body.begin() + (std::ptrdiff_t) (4 + vendorLength));
    const auto count = littleEndian (body.data() + 4 + vendorLength);
    std::vector<std::vector<unsigned char>> kept;
    // With a vendor string of 10 bytes, the count is at 14 and the first entry at 18.
    size_t position = 8 + vendorLength;
    for (uint32_t i = 0; i < count && position + 4 <= body.size(); ++i)
    {
        const auto length = (size_t) littleEndian (body.data() + position);
        if (position + 4 + length > body.size())
            return body;
        const std::string entry (body.begin() + (std::ptrdiff_t) (position + 4),
                                 body.begin() + (std::ptrdiff_t) (position + 4 + length));
        // Field names ignore case, so "replaygain_track_gain=..." is matched as well. An entry
        // without '=' is taken whole as its name.
        std::string name = entry.substr (0, entry.find ('='));
        std::transform (name.begin(), name.end(), name.begin(),
                        [] (unsigned char c) { return (char) std::toupper (c); });
        if (name.rfind ("REPLAYGAIN_", 0) == 0)
            dropped = true;
        if (name.rfind ("REPLAYGAIN_", 0) != 0)
            kept.emplace_back (body.begin() + (std::ptrdiff_t) position,
                               body.begin() + (std::ptrdiff_t) (position + 4 + length));
        position += 4 + length;
    }

    // The count is that of the entries kept, so it also fits a block that ended before its
    // declared count. Kept entries still carry their length prefix and are copied as they are.
    appendLittleEndian (out, (uint32_t) kept.size());
    for (const auto& entry : kept)
        out.insert (out.end(), entry.begin(), entry.end());
    return out;
}

/** The entries of a comment block, and its vendor string; none when it does not hold together. */
std::vector<std::string> entriesOf (const std::vector<unsigned char>& body, std::string* vendor = nullptr)
{
    std::vector<std::string> entries;
    if (body.size() < 8)
        return entries;
    const auto vendorLength = (size_t) littleEndian (body.data());
    if (4 + vendorLength + 4 > body.size())
        return entries;
    if (vendor != nullptr)
        vendor->assign (body.begin() + 4, body.begin() + (std::ptrdiff_t) (4 + vendorLength));
    const auto count = littleEndian (body.data() + 4 + vendorLength);
    for (size_t i = 0, position = 8 + vendorLength; i < count && position + 4 <= body.size(); ++i)
    {
        const auto length = (size_t) littleEndian (body.data() + position);
        // An entry that overruns the block voids the whole list, whereas a count that is too high
        // just ends the loop.
        if (position + 4 + length > body.size())
            return {};
        entries.emplace_back (body.begin() + (std::ptrdiff_t) (position + 4),
                              body.begin() + (std::ptrdiff_t) (position + 4 + length));
        position += 4 + length;
    }
    return entries;
}

// The reverse of entriesOf(): vendor "ab" with the one entry "A=1" makes 4 + 2 + 4 + 4 + 3 = 17
// bytes. FLAC leaves out the framing bit that ends such a block in Ogg Vorbis.
std::vector<unsigned char> commentBlock (const std::string& vendor, const std::vector<std::string>& entries)
{
    std::vector<unsigned char> body;
    appendLittleEndian (body, (uint32_t) vendor.size());
    body.insert (body.end(), vendor.begin(), vendor.end());
    appendLittleEndian (body, (uint32_t) entries.size());
    for (const auto& entry : entries)
    {
        appendLittleEndian (body, (uint32_t) entry.size());
        body.insert (body.end(), entry.begin(), entry.end());
    }
    return body;
}

/** Moves bytes [from, end) of the file to start at to, from the end backwards (to > from). */
bool moveUp (int descriptor, int64_t from, int64_t end, int64_t to)
{
    // Up to 1 MiB moves at a time, so 2.5 MiB goes as the last 1, the 1 before it and the first
    // 0.5. Going forwards would overwrite bytes not yet read.
    std::vector<char> buffer (1 << 20);
    for (int64_t stop = end; stop > from;)
    {
        const auto start = std::max (from, stop - (int64_t) buffer.size());
        const auto bytes = (size_t) (stop - start);
        if (!readExactly (descriptor, buffer.data(), bytes, start) ||
            !writeExactly (descriptor, buffer.data(), bytes, start + (to - from)))
            return false;
        stop = start;
    }
    return true;
}
} // namespace

FlacMetadata FlacMetadata::readFrom (int descriptor)
{
    FlacMetadata metadata;
    // The result is not needed: a file that is not FLAC yields no blocks, and one cut off in its
    // metadata yields those before the cut.
    forEachBlock (descriptor,
                  [&] (int type, std::vector<unsigned char> body)
                  {
                      if (type == vorbisComment)
                          body = withoutReplayGain (body, metadata.replayGainDropped);
                      // Stream info and seek table describe the source's own frames and padding
                      // carries nothing, so they stay behind.
                      if (type == vorbisComment || type == application || type == cueSheet || type == picture)
                          metadata.blocks.push_back ({type, std::move (body)});
                  });
    return metadata;
}

std::vector<std::string> FlacMetadata::comments() const
{
    // A tagger may have added a block of its own beside the encoder's.
    std::vector<std::string> entries;
    for (const auto& block : blocks)
        if (block.type == vorbisComment)
            for (auto& entry : entriesOf (block.body))
                entries.push_back (std::move (entry));
    return entries;
}

// The vendor string is left empty because vendorOfOutput makes writeInto() use the target's. With
// added set, the target's own comments are kept ahead of these; otherwise these replace them.
FlacMetadata FlacMetadata::withComments (const std::vector<std::string>& comments, bool added)
{
    FlacMetadata metadata;
    if (!comments.empty())
        metadata.blocks.push_back ({vorbisComment, commentBlock ({}, comments)});
    metadata.vendorOfOutput = true;
    metadata.addedToOutput = added;
    return metadata;
}

std::vector<std::string> FlacMetadata::kinds (bool commentsCarried) const
{
    std::vector<std::string> names;
    if (const auto beyond = commentsBeyondTextFields (comments()); !beyond.empty() && !commentsCarried)
        names.push_back ("FLAC comments beyond the text fields (" + beyond + ")");
    // Each kind is named once, however many blocks there are of it. The lambda copies type because
    // C++17 does not let it capture a structured binding directly.
    for (const auto& [type, name] : {std::pair<int, const char*> {picture, "pictures"},
                                     {cueSheet, "cue sheet"},
                                     {application, "application blocks"}})
        if (std::any_of (blocks.begin(), blocks.end(), [type = type] (const Block& b) { return b.type == type; }))
            names.emplace_back (name);
    return names;
}

bool FlacMetadata::writeInto (int descriptor) const
{
    std::vector<Block> written;
    std::string vendor;
    std::vector<std::string> writtenComments;
    const auto framesStart = forEachBlock (descriptor,
                                           [&] (int type, std::vector<unsigned char> body)
                                           {
                                               // Seek points count from the first frame, not from
                                               // the start of the file, so the table stays right
                                               // when the frames move. The target's padding and
                                               // other blocks are dropped.
                                               if (type == streamInfo || type == seekTable)
                                                   written.push_back ({type, std::move (body)});
                                               if (type == vorbisComment)
                                                   writtenComments = entriesOf (body, &vendor);
                                           });
    struct stat info
    {
    };
    if (framesStart < 0 || ::fstat (descriptor, &info) != 0)
    {
        // A failed walk need not have set errno, so the caller is given a definite value.
        errno = EINVAL;
        return false;
    }

    for (auto block : blocks)
    {
        // Only blocks from withComments() are rebuilt; comment blocks read from a file keep their
        // own vendor string.
        if (block.type == vorbisComment && vendorOfOutput)
        {
            auto entries = addedToOutput ? writtenComments : std::vector<std::string>();
            for (auto& entry : entriesOf (block.body))
                entries.push_back (std::move (entry));
            block.body = commentBlock (vendor, entries);
        }
        written.push_back (std::move (block));
    }
    std::vector<unsigned char> region {'f', 'L', 'a', 'C'};
    for (size_t i = 0; i < written.size(); ++i)
    {
        const auto length = written[i].body.size();
        // Only the last block has the top bit set, so a comment block (4) at the end starts with
        // 0x84. A length of 70000 follows as 01 11 70.
        region.push_back ((unsigned char) ((i + 1 == written.size() ? 0x80 : 0) | written[i].type));
        region.insert (region.end(),
                       {(unsigned char) (length >> 16), (unsigned char) (length >> 8), (unsigned char) length});
        region.insert (region.end(), written[i].body.begin(), written[i].body.end());
    }

    // The frames move up to make room, or down (the file then shrinks to fit).
    const auto newStart = (int64_t) region.size();
    // The frames move before the header is written, since a longer header would overwrite their
    // start.
    if (newStart > framesStart && !moveUp (descriptor, framesStart, (int64_t) info.st_size, newStart))
        return false;
    if (newStart < framesStart)
    {
        // Moving down goes front to back, so the bytes overwritten have already been read.
        std::vector<char> buffer (1 << 20);
        for (int64_t from = framesStart; from < (int64_t) info.st_size;)
        {
            const auto bytes = (size_t) std::min<int64_t> ((int64_t) buffer.size(), (int64_t) info.st_size - from);
            if (!readExactly (descriptor, buffer.data(), bytes, from) ||
                !writeExactly (descriptor, buffer.data(), bytes, from - (framesStart - newStart)))
                return false;
            from += (int64_t) bytes;
        }
        // With frames going from 8192 to 1024, the last 7168 bytes are leftovers of the move and
        // are cut off.
        if (::ftruncate (descriptor, (off_t) (info.st_size - (framesStart - newStart))) != 0)
            return false;
    }
    return writeExactly (descriptor, region.data(), region.size(), 0);
}
