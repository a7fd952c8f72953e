#include "AudioMetadata.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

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

bool isInfoList (const AudioMetadata::Chunk& chunk)
{
    return chunk.id == "LIST" && chunk.bytes.size() >= 4 && std::memcmp (chunk.bytes.data(), "INFO", 4) == 0;
}
} // namespace

AudioMetadata AudioMetadata::readFrom (SNDFILE* file, int container)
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
        for (auto* chunk = sf_get_chunk_iterator (file, nullptr); chunk != nullptr;
             chunk = sf_next_chunk_iterator (chunk))
        {
            // The size first, then the bytes, which come with the chunk's name.
            SF_CHUNK_INFO found {};
            if (sf_get_chunk_size (chunk, &found) != SF_ERR_NO_ERROR)
                continue;
            std::vector<char> bytes (std::max (1u, found.datalen));
            found.data = bytes.data();
            if (sf_get_chunk_data (chunk, &found) != SF_ERR_NO_ERROR)
                continue;
            bytes.resize (found.datalen);

            const std::string id (found.id, strnlen (found.id, 4));
            if (id.size() == 4 && !isWrittenByLibsndfile (id))
                metadata.chunks.push_back ({id, std::move (bytes)});
        }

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
