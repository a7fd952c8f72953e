/*
 * Finds the header packets at the front of an Ogg Vorbis or Opus file, takes the comment packet
 * apart, and can put a rebuilt one in its place. Reading and writing both go through readHeaders,
 * whose null codec means there is nothing to work on, and then parseComments, which rejects a
 * packet whose lengths do not add up. readFrom keeps the entries that are not gains, and writeInto
 * lays them into a finished file. Rebuilt headers may fill another number of pages, so writeInto
 * can also have to renumber the audio pages behind them. The whole new file is built in memory
 * before the first byte is written.
 */
#include "OggComments.h"

#include "TextFieldComments.h"

#include <ogg/ogg.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// What tells the two codecs apart when their headers are read and rebuilt. Both magics of a codec
// have the same length, so magicLength serves for the two of them.
struct Codec
{
    const char* idMagic;
    const char* commentMagic;
    size_t magicLength;
    int headerPackets;
    bool framingBit; // Vorbis ends its comment packet with a set bit
};

constexpr Codec vorbis {"\x01vorbis", "\x03vorbis", 7, 3, true};
constexpr Codec opus {"OpusHead", "OpusTags", 8, 2, false};

const Codec* codecOf (const ogg_packet& first)
{
    // The length is tested first, so that a short packet is not read past its end.
    for (const auto* codec : {&vorbis, &opus})
        if ((size_t) first.bytes >= codec->magicLength &&
            std::memcmp (first.packet, codec->idMagic, codec->magicLength) == 0)
            return codec;
    return nullptr;
}

uint32_t littleEndian (const unsigned char* bytes)
{
    // Each byte is widened before its shift, as a byte of 128 or more moved up by 24 would
    // overflow a signed int.
    return (uint32_t) bytes[0] | (uint32_t) bytes[1] << 8 | (uint32_t) bytes[2] << 16 | (uint32_t) bytes[3] << 24;
}

void appendLittleEndian (std::vector<unsigned char>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back ((unsigned char) (value >> (8 * i)));
}

/** The vendor string and comments of a comment packet; false when it does not hold together. */
bool parseComments (const std::vector<unsigned char>& packet, const Codec& codec, std::string& vendor,
                    std::vector<std::string>& comments)
{
    size_t position = codec.magicLength;
    // Takes one string stored as a four-byte length and its text, and moves position past both. In
    // an Opus packet, whose magic is 8 bytes, a three-letter vendor has its length at 8 and its
    // text at 12, which leaves position at 15, where the comment count starts.
    const auto take = [&] (std::string& text)
    {
        if (position + 4 > packet.size())
            return false;
        const auto length = (size_t) littleEndian (packet.data() + position);
        // Compared by subtraction, which the test above keeps from going below zero; adding a huge
        // length to position could wrap where size_t is 32 bits wide.
        if (length > packet.size() - position - 4)
            return false;
        text.assign (packet.begin() + (std::ptrdiff_t) (position + 4),
                     packet.begin() + (std::ptrdiff_t) (position + 4 + length));
        position += 4 + length;
        return true;
    };
    if (packet.size() < codec.magicLength || std::memcmp (packet.data(), codec.commentMagic, codec.magicLength) != 0 ||
        !take (vendor) || position + 4 > packet.size())
        return false;
    const auto count = littleEndian (packet.data() + position);
    position += 4;
    // The count comes from the file and reserves nothing: a count too high ends at the first entry
    // that does not fit.
    for (uint32_t i = 0; i < count; ++i)
        if (!take (comments.emplace_back()))
            return false;
    return true;
}

/** An Ogg file's pages, and the header packets of its first stream as they come. */
struct OggHeaders
{
    // Null unless all header packets were found and audioStart is known. When it is set, packets
    // holds codec->headerPackets entries, so packets[1], the comment packet, exists.
    const Codec* codec = nullptr;
    long serial = 0;
    std::vector<std::vector<unsigned char>> packets;
    int64_t audioStart = -1; // where the first page after the headers starts
    int headerPages = 0;
};

/** Reads the header packets of the Ogg file at descriptor, through libogg. */
OggHeaders readHeaders (int descriptor)
{
    OggHeaders headers;
    ogg_sync_state sync;
    ogg_stream_state stream;
    ogg_sync_init (&sync);
    bool streamStarted = false;
    int64_t readOffset = 0, pageStart = 0;

    for (bool done = false; !done;)
    {
        ogg_page page;
        const auto found = ogg_sync_pageout (&sync, &page);
        if (found < 0)
            break; // not at a page: the file is no Ogg file we write into
        if (found == 0)
        {
            constexpr long chunk = 64 * 1024;
            char* buffer = ogg_sync_buffer (&sync, chunk);
            // pread with its own offset leaves the descriptor's file position alone. End of file
            // and a read error both end the search.
            const auto got = ::pread (descriptor, buffer, (size_t) chunk, (off_t) readOffset);
            if (got <= 0)
                break;
            ogg_sync_wrote (&sync, (long) got);
            readOffset += got;
            continue;
        }

        const auto pageBytes = (int64_t) (page.header_len + page.body_len);
        if (!streamStarted)
        {
            headers.serial = ogg_page_serialno (&page);
            ogg_stream_init (&stream, (int) headers.serial);
            streamStarted = true;
        }
        // Advanced before the packets are taken out, so from here on pageStart is the end of this
        // page and the start of the next.
        pageStart += pageBytes;
        if (ogg_page_serialno (&page) != headers.serial)
            break; // a second stream among the headers: not one libsndfile writes
        ogg_stream_pagein (&stream, &page);
        ++headers.headerPages;

        ogg_packet packet;
        while (!done && ogg_stream_packetout (&stream, &packet) == 1)
        {
            // Copied, because the packet's bytes belong to libogg and last only until the stream
            // is used again.
            headers.packets.emplace_back (packet.packet, packet.packet + packet.bytes);
            if (headers.packets.size() == 1 && (headers.codec = codecOf (packet)) == nullptr)
                done = true;
            else if (headers.codec != nullptr && (int) headers.packets.size() == headers.codec->headerPackets)
            {
                // The headers end their page; audio starts on the next one.
                ogg_packet more;
                // A further whole packet on this page would be lost when the header pages are
                // replaced, so audioStart then stays unset and the file is turned down.
                if (ogg_stream_packetpeek (&stream, &more) == 0)
                    headers.audioStart = pageStart;
                done = true;
            }
        }
    }

    if (streamStarted)
        ogg_stream_clear (&stream);
    ogg_sync_clear (&sync);
    if (headers.audioStart < 0)
        headers.codec = nullptr;
    return headers;
}

bool isGain (const std::string& name)
{
    // Expects name in upper case, as readFrom makes it. rfind from position 0 tests for a prefix,
    // so REPLAYGAIN_TRACK_PEAK counts as well.
    return name.rfind ("REPLAYGAIN_", 0) == 0 || name == "R128_TRACK_GAIN" || name == "R128_ALBUM_GAIN";
}

bool readExactly (int descriptor, void* destination, size_t bytes, int64_t offset)
{
    return ::pread (descriptor, destination, bytes, (off_t) offset) == (ssize_t) bytes;
}
} // namespace

OggComments OggComments::readFrom (int descriptor)
{
    OggComments comments;
    const auto headers = readHeaders (descriptor);
    std::string vendor;
    std::vector<std::string> all;
    if (headers.codec == nullptr || !parseComments (headers.packets[1], *headers.codec, vendor, all))
        return comments;

    for (auto& entry : all)
    {
        // Only this copy is put in upper case; the entry keeps its own spelling. An entry without
        // '=' is compared whole.
        std::string name = entry.substr (0, entry.find ('='));
        std::transform (name.begin(), name.end(), name.begin(),
                        [] (unsigned char c) { return (char) std::toupper (c); });
        if (isGain (name))
        {
            comments.gainDropped = true;
            continue;
        }
        comments.entries.push_back (std::move (entry));
    }
    return comments;
}

OggComments OggComments::withComments (std::vector<std::string> comments, bool added)
{
    OggComments result;
    result.entries = std::move (comments);
    result.addedToOutput = added;
    return result;
}

std::vector<std::string> OggComments::kinds (bool commentsCarried) const
{
    const auto beyond = commentsBeyondTextFields (entries);
    if (beyond.empty() || commentsCarried)
        return {};
    return {"Ogg comments beyond the text fields (" + beyond + ")"};
}

bool OggComments::writeInto (int descriptor) const
{
    struct stat info
    {
    };
    const auto headers = readHeaders (descriptor);
    std::string vendor;
    std::vector<std::string> written;
    // The codec is tested first, since packets[1] may not exist without one.
    if (headers.codec == nullptr || ::fstat (descriptor, &info) != 0 ||
        !parseComments (headers.packets[1], *headers.codec, vendor, written))
    {
        errno = EINVAL;
        return false;
    }

    // The comment packet anew, with the output's own vendor.
    const auto& codec = *headers.codec;
    std::vector<unsigned char> comment (codec.commentMagic, codec.commentMagic + codec.magicLength);
    appendLittleEndian (comment, (uint32_t) vendor.size());
    comment.insert (comment.end(), vendor.begin(), vendor.end());
    // written holds the output's own comments here. They stay in front of entries when
    // addedToOutput is set, and otherwise give way to them.
    if (!addedToOutput)
        written.clear();
    written.insert (written.end(), entries.begin(), entries.end());
    appendLittleEndian (comment, (uint32_t) written.size());
    for (const auto& entry : written)
    {
        appendLittleEndian (comment, (uint32_t) entry.size());
        comment.insert (comment.end(), entry.begin(), entry.end());
    }
    if (codec.framingBit)
        comment.push_back (1);

    auto packets = headers.packets;
    packets[1] = std::move (comment);

    // The header pages again: the first packet alone on its page, the others flushed after it.
    ogg_stream_state stream;
    ogg_stream_init (&stream, (int) headers.serial);
    std::vector<unsigned char> region;
    int pages = 0;
    for (size_t i = 0; i < packets.size(); ++i)
    {
        ogg_packet packet {};
        packet.packet = packets[i].data();
        packet.bytes = (long) packets[i].size();
        packet.b_o_s = i == 0 ? 1 : 0;
        packet.packetno = (ogg_int64_t) i;
        ogg_stream_packetin (&stream, &packet);
        // Flushing after the first packet gives it a page to itself, and flushing after the last
        // makes the audio start on a fresh page. One flush yields one page, so the loop runs on
        // for a comment packet too long for a single page.
        if (i == 0 || i + 1 == packets.size())
            for (ogg_page page; ogg_stream_flush (&stream, &page) != 0; ++pages)
            {
                region.insert (region.end(), page.header, page.header + page.header_len);
                region.insert (region.end(), page.body, page.body + page.body_len);
            }
    }
    ogg_stream_clear (&stream);

    // The audio pages follow, read whole (a lossy file is small); when the headers take another number of pages, each
    // page's sequence number moves by as many, and its checksum with it.
    const auto audioBytes = (size_t) ((int64_t) info.st_size - headers.audioStart);
    std::vector<unsigned char> audio (audioBytes);
    if (audioBytes > 0 && !readExactly (descriptor, audio.data(), audioBytes, headers.audioStart))
        return false;
    if (const int shift = pages - headers.headerPages; shift != 0)
        for (size_t position = 0; position + 27 <= audio.size();)
        {
            unsigned char* header = audio.data() + position;
            // The loop's condition guarantees the 27 fixed bytes, of which the last is the number
            // of segment lengths that follow. These add up to the body: 255, 255 and 10 make 520
            // bytes.
            const size_t segments = header[26];
            if (std::memcmp (header, "OggS", 4) != 0 || position + 27 + segments > audio.size())
            {
                errno = EINVAL;
                return false;
            }
            size_t bodyLength = 0;
            for (size_t s = 0; s < segments; ++s)
                bodyLength += header[27 + s];
            if (position + 27 + segments + bodyLength > audio.size())
            {
                errno = EINVAL;
                return false;
            }
            // The page points into audio, so the new checksum lands in place.
            ogg_page page {header, (long) (27 + segments), header + 27 + segments, (long) bodyLength};
            // Pages of another stream have their own numbering and are left alone.
            if (ogg_page_serialno (&page) == headers.serial)
            {
                // If the headers grow from 2 pages to 3, shift is 1 and the first audio page goes
                // from number 2 to 3.
                const auto sequence = (uint32_t) ((int64_t) littleEndian (header + 18) + shift);
                for (int i = 0; i < 4; ++i)
                    header[18 + i] = (unsigned char) (sequence >> (8 * i));
                ogg_page_checksum_set (&page);
            }
            position += 27 + segments + bodyLength;
        }

    region.insert (region.end(), audio.begin(), audio.end());
    // Every check and read comes before this write, so a failure up to here leaves the file as it
    // was; a failure from here on may not.
    if (::pwrite (descriptor, region.data(), region.size(), 0) != (ssize_t) region.size())
        return false;
    // Shorter headers pull the audio forward, and the leftover tail of the old file has to be cut
    // off. A file that grew or kept its size needs no cut.
    return (off_t) region.size() >= info.st_size || ::ftruncate (descriptor, (off_t) region.size()) == 0;
}
