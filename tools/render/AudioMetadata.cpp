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
} // namespace

AudioMetadata AudioMetadata::readFrom (SNDFILE* file)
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

    return metadata;
}

void AudioMetadata::writeTo (SNDFILE* file) const
{
    for (const auto& [kind, text] : strings)
        (void) sf_set_string (file, kind, text.c_str());

    if (broadcastInfo.has_value())
        (void) sf_command (file, SFC_SET_BROADCAST_INFO, const_cast<char*> (broadcastInfo->data()),
                           (int) broadcastInfo->size());
}
