#include "AudioMetadata.h"

#include <cstring>

namespace
{
constexpr int stringKinds[] = {SF_STR_TITLE, SF_STR_COPYRIGHT, SF_STR_SOFTWARE, SF_STR_ARTIST,      SF_STR_COMMENT,
                               SF_STR_DATE,  SF_STR_ALBUM,     SF_STR_LICENSE,  SF_STR_TRACKNUMBER, SF_STR_GENRE};

// Room for the longest coding history a BWF chunk is likely to carry.
using BroadcastInfo = SF_BROADCAST_INFO_VAR (32768);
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
        std::vector<char> bytes (sizeof (info));
        std::memcpy (bytes.data(), &info, sizeof (info));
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
