#include "AudioMetadata.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr int stringKinds[] = {SF_STR_TITLE, SF_STR_COPYRIGHT, SF_STR_SOFTWARE, SF_STR_ARTIST,      SF_STR_COMMENT,
                               SF_STR_DATE,  SF_STR_ALBUM,     SF_STR_LICENSE,  SF_STR_TRACKNUMBER, SF_STR_GENRE};

// Room for the longest coding history libsndfile keeps (it holds less than 16 KiB of it).
using BroadcastInfo = SF_BROADCAST_INFO_VAR (16 * 1024);

bool isWavFamily (int container)
{
    return container == SF_FORMAT_WAV || container == SF_FORMAT_RF64;
}

/** Chunks libsndfile writes of its own (the shape, the audio, its peak, the broadcast
    extension it is given), or that only pad; a copy of these would stand twice or lie. */
bool isWrittenByLibsndfile (const std::string& id)
{
    for (const char* own :
         {"RIFF", "RF64", "fmt ", "data", "fact", "ds64", "JUNK", "junk", "PAD ", "FLLR", "PEAK", "bext"})
        if (id == own)
            return true;
    return false;
}

std::string nameOf (const AudioMetadata::Chunk& chunk)
{
    if (chunk.id == "cue ")
        return "cue points";
    if (chunk.id == "LIST" && chunk.bytes.size() >= 4)
    {
        const std::string list (chunk.bytes.data(), 4);
        return list == "adtl"   ? "labels, notes and regions (LIST adtl)"
               : list == "INFO" ? "text fields (LIST INFO)"
                                : "LIST " + list;
    }
    return chunk.id == "smpl" ? "sampler loops (smpl)" : chunk.id;
}

uint64_t littleEndian (int descriptor, int64_t offset, int bytes)
{
    unsigned char raw[8] = {};
    if (::pread (descriptor, raw, (size_t) bytes, (off_t) offset) != bytes)
        return 0;
    uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | raw[i];
    return value;
}

/** A RIFF or RF64 file's top-level chunks, read from the file itself (libsndfile's chunk
    iterator reads a chunk's bytes before it tells its name, the audio's too). */
std::vector<AudioMetadata::Chunk> wavChunks (int descriptor)
{
    std::vector<AudioMetadata::Chunk> chunks;
    struct stat info
    {
    };
    char outer[4] = {};
    if (::fstat (descriptor, &info) != 0 || ::pread (descriptor, outer, 4, 0) != 4)
        return chunks;

    const bool rf64 = std::memcmp (outer, "RF64", 4) == 0;
    const auto fileSize = (int64_t) info.st_size;
    int64_t dataSize = -1;
    for (int64_t position = 12; position + 8 <= fileSize;)
    {
        char name[4] = {};
        if (::pread (descriptor, name, 4, (off_t) position) != 4)
            break;
        const std::string id (name, 4);
        auto size = (int64_t) littleEndian (descriptor, position + 4, 4);
        if (rf64 && id == "ds64")
            dataSize = (int64_t) littleEndian (descriptor, position + 16, 8);
        if (rf64 && id == "data" && size == 0xffffffff && dataSize >= 0)
            size = dataSize;

        const auto body = position + 8;
        if (!isWrittenByLibsndfile (id) && body + size <= fileSize)
        {
            std::vector<char> bytes ((size_t) size);
            if (size > 0 && ::pread (descriptor, bytes.data(), (size_t) size, (off_t) body) != size)
                break;
            chunks.push_back ({id, std::move (bytes)});
        }
        position = body + size + (size & 1);
    }
    return chunks;
}

bool isInfoList (const AudioMetadata::Chunk& chunk)
{
    return chunk.id == "LIST" && chunk.bytes.size() >= 4 && std::memcmp (chunk.bytes.data(), "INFO", 4) == 0;
}
} // namespace

AudioMetadata AudioMetadata::readFrom (SNDFILE* file, int descriptor, int container)
{
    AudioMetadata metadata;

    for (const int kind : stringKinds)
        if (const char* text = sf_get_string (file, kind); text != nullptr && *text != '\0')
            metadata.strings.emplace_back (kind, text);

    BroadcastInfo info {};
    if (sf_command (file, SFC_GET_BROADCAST_INFO, &info, sizeof (info)) == SF_TRUE)
    {
        // Handed back at its own size: libsndfile refuses a block the size of its whole buffer.
        const auto size =
            std::min (sizeof (info) - 1, offsetof (BroadcastInfo, coding_history) + (size_t) info.coding_history_size);
        std::vector<char> bytes (size);
        std::memcpy (bytes.data(), &info, size);
        metadata.broadcastInfo = std::move (bytes);
    }

    if (isWavFamily (container))
        metadata.chunks = wavChunks (descriptor);

    return metadata;
}

std::vector<std::string> AudioMetadata::writeTo (SNDFILE* file, int container) const
{
    std::vector<std::string> leftOut;
    const bool sameFamily = isWavFamily (container);
    const bool infoCarried =
        sameFamily && std::any_of (chunks.begin(), chunks.end(), [] (const Chunk& c) { return isInfoList (c); });

    // The text fields as they were when their own list goes along; else each where it has a place.
    if (!infoCarried)
    {
        bool textLost = false;
        for (const auto& [kind, text] : strings)
            textLost = sf_set_string (file, kind, text.c_str()) != SF_ERR_NO_ERROR || textLost;
        if (textLost)
            leftOut.emplace_back ("text fields");
    }

    if (broadcastInfo.has_value() &&
        sf_command (file, SFC_SET_BROADCAST_INFO, const_cast<char*> (broadcastInfo->data()),
                    (int) broadcastInfo->size()) != SF_TRUE)
        leftOut.emplace_back ("broadcast extension (bext)");

    for (const auto& chunk : chunks)
    {
        if (!sameFamily)
        {
            // Its text fields were carried one by one above.
            if (!isInfoList (chunk))
                leftOut.push_back (nameOf (chunk));
            continue;
        }

        // libsndfile pads every chunk it is given to four bytes, and then reads the pad of a
        // list as the start of one more entry and loses its way: a list two bytes short of it
        // gets an empty entry of its own kind to make up the length instead.
        auto bytes = chunk.bytes;
        if (chunk.id == "LIST" && bytes.size() % 4 == 2)
            bytes.insert (bytes.end(), {'J', 'U', 'N', 'K', 2, 0, 0, 0, 0, 0});

        SF_CHUNK_INFO info {};
        std::memcpy (info.id, chunk.id.c_str(), 4);
        info.id_size = 4;
        info.datalen = (unsigned) bytes.size();
        info.data = bytes.data();
        if (sf_set_chunk (file, &info) != SF_ERR_NO_ERROR)
            leftOut.push_back (nameOf (chunk));
    }

    return leftOut;
}
