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

/** Which containers' chunks can go into the other as they are: a WAV's into an RF64, an AIFF's
    into an AIFF-C. */
int familyOf (int container)
{
    return isWavFamily (container) ? SF_FORMAT_WAV : container == SF_FORMAT_AIFF ? SF_FORMAT_AIFF : 0;
}

/** An AIFF's chunks that libsndfile writes of its own (the shape, the audio, its peak, the
    version of AIFF-C), or that only pad. */
bool isWrittenByLibsndfileInAiff (const std::string& id)
{
    for (const char* own : {"FORM", "COMM", "SSND", "FVER", "PEAK"})
        if (id == own)
            return true;
    return false;
}

/** An AIFF's chunks that hold libsndfile's text fields. */
bool isAiffText (const std::string& id)
{
    for (const char* text : {"NAME", "AUTH", "(c) ", "ANNO", "APPL"})
        if (id == text)
            return true;
    return false;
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
    for (const auto& [id, name] : {std::pair<const char*, const char*> {"smpl", "sampler loops (smpl)"},
                                   {"MARK", "markers (MARK)"},
                                   {"INST", "instrument (INST)"},
                                   {"COMT", "comments (COMT)"},
                                   {"ID3 ", "ID3 tag"}})
        if (chunk.id == id)
            return name;
    return chunk.id;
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

/** Adds the chunk whose body starts at body to chunks when the file holds all of it (a cut one
    is passed over); false when reading it failed. */
bool readChunk (int descriptor, const std::string& id, int64_t body, int64_t size, int64_t fileSize,
                std::vector<AudioMetadata::Chunk>& chunks)
{
    if (body + size > fileSize)
        return true;
    std::vector<char> bytes ((size_t) size);
    if (size > 0 && ::pread (descriptor, bytes.data(), (size_t) size, (off_t) body) != size)
        return false;
    chunks.push_back ({id, std::move (bytes)});
    return true;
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
        if (!isWrittenByLibsndfile (id) && !readChunk (descriptor, id, body, size, fileSize, chunks))
            break;
        position = body + size + (size & 1);
    }
    return chunks;
}

uint32_t bigEndian (const unsigned char* raw)
{
    return (uint32_t) raw[0] << 24 | (uint32_t) raw[1] << 16 | (uint32_t) raw[2] << 8 | (uint32_t) raw[3];
}

/** An AIFF or AIFF-C file's top-level chunks, read from the file itself. */
std::vector<AudioMetadata::Chunk> aiffChunks (int descriptor)
{
    std::vector<AudioMetadata::Chunk> chunks;
    struct stat info
    {
    };
    char outer[12] = {};
    if (::fstat (descriptor, &info) != 0 || ::pread (descriptor, outer, 12, 0) != 12 ||
        std::memcmp (outer, "FORM", 4) != 0)
        return chunks;

    const auto fileSize = (int64_t) info.st_size;
    for (int64_t position = 12; position + 8 <= fileSize;)
    {
        unsigned char header[8] = {};
        if (::pread (descriptor, header, 8, (off_t) position) != 8)
            break;
        const std::string id ((const char*) header, 4);
        const auto size = (int64_t) bigEndian (header + 4);
        const auto body = position + 8;
        if (!isWrittenByLibsndfileInAiff (id) && !readChunk (descriptor, id, body, size, fileSize, chunks))
            break;
        position = body + size + (size & 1);
    }
    return chunks;
}

bool isInfoList (const AudioMetadata::Chunk& chunk)
{
    return chunk.id == "LIST" && chunk.bytes.size() >= 4 && std::memcmp (chunk.bytes.data(), "INFO", 4) == 0;
}

/** The fields of a LIST/INFO chunk, each with its text up to its end or its first nul. */
std::vector<std::pair<std::string, std::string>> infoFields (const AudioMetadata::Chunk& chunk)
{
    std::vector<std::pair<std::string, std::string>> fields;
    const auto& bytes = chunk.bytes;
    for (size_t position = 4; position + 8 <= bytes.size();)
    {
        const auto* size = reinterpret_cast<const unsigned char*> (bytes.data() + position + 4);
        const auto length = (size_t) size[0] | (size_t) size[1] << 8 | (size_t) size[2] << 16 | (size_t) size[3] << 24;
        if (length > bytes.size() - position - 8)
            break;
        const char* text = bytes.data() + position + 8;
        fields.emplace_back (std::string (bytes.data() + position, 4), std::string (text, ::strnlen (text, length)));
        position += 8 + length + (length & 1);
    }
    return fields;
}

/** The INFO fields libsndfile reads as its text fields. */
bool isReadByLibsndfile (const std::string& id)
{
    for (const char* own : {"INAM", "ICOP", "ISFT", "IART", "ICMT", "ICRD", "IPRD", "ITRK", "IGNR"})
        if (id == own)
            return true;
    return false;
}

/** The FLAC and Ogg comment that holds an INFO field, or none. */
const char* commentFor (const std::string& id)
{
    for (const auto& [info, comment] : {std::pair<const char*, const char*> {"ISRC", "ISRC"},
                                        {"IENG", "ENGINEER"},
                                        {"ILIC", "LICENSE"},
                                        {"IKEY", "KEYWORDS"},
                                        {"ISBJ", "SUBJECT"},
                                        {"IMED", "MEDIA"},
                                        {"ILNG", "LANGUAGE"}})
        if (id == info)
            return comment;
    return nullptr;
}

bool takesComments (int container)
{
    return container == SF_FORMAT_FLAC || (container & SF_FORMAT_TYPEMASK) == SF_FORMAT_OGG;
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
        // Loudness measured on the input does not hold for the render: marked as not measured
        // (0x7fff), but where every field is left at zero, as some writers leave them unused.
        int16_t* loudness[] = {&info.loudness_value, &info.loudness_range, &info.max_true_peak_level,
                               &info.max_momentary_loudness, &info.max_shortterm_loudness};
        for (const auto* field : loudness)
            metadata.loudnessDropped =
                metadata.loudnessDropped || (info.version >= 2 && *field != 0 && *field != 0x7fff);
        if (metadata.loudnessDropped)
            for (auto* field : loudness)
                *field = 0x7fff;

        // Handed back at its own size: libsndfile refuses a block the size of its whole buffer.
        const auto size =
            std::min (sizeof (info) - 1, offsetof (BroadcastInfo, coding_history) + (size_t) info.coding_history_size);
        std::vector<char> bytes (size);
        std::memcpy (bytes.data(), &info, size);
        metadata.broadcastInfo = std::move (bytes);
    }

    if (isWavFamily (container))
        metadata.chunks = wavChunks (descriptor);
    if (container == SF_FORMAT_AIFF)
        metadata.chunks = aiffChunks (descriptor);
    metadata.chunkFamily = familyOf (container);

    return metadata;
}

std::vector<std::string> AudioMetadata::writeTo (SNDFILE* file, int container) const
{
    std::vector<std::string> leftOut;
    const bool sameFamily = chunkFamily != 0 && familyOf (container) == chunkFamily;
    const auto isText = [this] (const Chunk& chunk)
    { return chunkFamily == SF_FORMAT_AIFF ? isAiffText (chunk.id) : isInfoList (chunk); };
    const bool infoCarried = sameFamily && std::any_of (chunks.begin(), chunks.end(), isText);

    // The text fields as they were when their own list goes along; else each where it has a place.
    bool textLost = false;
    if (!infoCarried)
    {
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
            // Its text fields were carried one by one above; a WAV's other INFO fields go
            // into FLAC or Ogg comments where they have a place.
            if (isInfoList (chunk))
            {
                if (textLost)
                    continue;
                std::string fields;
                for (const auto& [id, text] : infoFields (chunk))
                    if (!isReadByLibsndfile (id) && (!takesComments (container) || commentFor (id) == nullptr))
                        fields += (fields.empty() ? "" : " ") + id;
                if (!fields.empty())
                    leftOut.push_back ("LIST INFO " + fields);
            }
            else if (!isText (chunk))
                leftOut.push_back (nameOf (chunk));
            continue;
        }

        // libsndfile pads every chunk it is given to four bytes, and then reads the pad of a
        // list as the start of one more entry and loses its way: a list two bytes short of it
        // gets an empty entry of its own kind to make up the length instead.
        auto bytes = chunk.bytes;
        if (chunkFamily == SF_FORMAT_WAV && chunk.id == "LIST" && bytes.size() % 4 == 2)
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

std::vector<std::string> AudioMetadata::infoComments() const
{
    std::vector<std::string> comments;
    for (const auto& chunk : chunks)
        if (chunkFamily == SF_FORMAT_WAV && isInfoList (chunk))
            for (const auto& [id, text] : infoFields (chunk))
                if (const char* comment = commentFor (id); comment != nullptr && !text.empty())
                    comments.push_back (std::string (comment) + "=" + text);
    return comments;
}
