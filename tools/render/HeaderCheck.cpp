/*
 * Compares the sizes and counts in a sound file's header with the real length of the file and
 * throws through failRender when they disagree. check picks one walker by container (WAV and RF64,
 * AIFF, W64 or Ogg); other containers pass unchecked. The walkers use pread, so the descriptor's
 * own offset stays where the caller left it. shapeFault is separate: it returns its finding as
 * text instead of throwing. When fstat fails, both give up without a word.
 */
#include "HeaderCheck.h"

#include "RenderFailure.h"

#include <sndfile.h>

#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
/** Reads fixed-size fields at any offset, in either byte order; a field past the end reads 0. */
struct Fields
{
    int descriptor;
    bool bigEndian;

    // Takes at most 8 bytes, the size of raw. The bytes 01 02 give 0x0201 = 513 in little-endian
    // order and 0x0102 = 258 in big-endian. Callers cannot tell a short read from a stored 0.
    uint64_t number (int64_t offset, int bytes) const
    {
        unsigned char raw[8] = {};
        if (::pread (descriptor, raw, (size_t) bytes, (off_t) offset) != bytes)
            return 0;
        uint64_t value = 0;
        for (int i = 0; i < bytes; ++i)
            value |= (uint64_t) raw[bigEndian ? bytes - 1 - i : i] << (8 * i);
        return value;
    }

    // Compares exactly four bytes, so id needs four characters, the blank in "fmt " included.
    bool is (int64_t offset, const char* id) const
    {
        char raw[4] = {};
        return ::pread (descriptor, raw, 4, (off_t) offset) == 4 && std::memcmp (raw, id, 4) == 0;
    }
};

// A streaming writer that could not go back leaves 0 or all ones in a size field.
bool isUnknown (uint64_t size)
{
    return size == 0 || size == 0xffffffffu;
}

[[noreturn]] void failHeader (const std::string& path, const std::string& why)
{
    failRender ("cannot read " + quoted (path) + ": " + why);
}

void checkData (const std::string& path, const char* outer, uint64_t outerSize, int64_t fileSize, int64_t dataStart,
                int64_t dataBytes)
{
    if (dataStart + dataBytes > fileSize)
        failHeader (path, "the file ends before the length its header gives");
    // The outer size counts from byte 8, after its own name and size field. Audio of 1000 bytes
    // from offset 44 ends at 1044, so the outer size must be at least 1036.
    if (!isUnknown (outerSize) && dataStart + dataBytes > 8 + (int64_t) outerSize)
        failHeader (path, std::string ("its ") + outer + " size of " + std::to_string (outerSize) +
                              " bytes ends before its audio data does: the file is damaged");
}

/** Whether the bytes from position on are whole chunks up to the end of the file. */
bool holdsOnlyChunks (const Fields& in, int64_t position, int64_t fileSize)
{
    while (position + 8 <= fileSize)
    {
        char id[4] = {};
        if (::pread (in.descriptor, id, 4, (off_t) position) != 4)
            return false;
        // Chunk names are printable ASCII, which stray audio bytes are unlikely to keep up from
        // chunk to chunk.
        for (const char c : id)
            if (c < ' ' || c > '~')
                return false;
        const auto size = (int64_t) in.number (position + 4, 4);
        // A chunk of odd size is followed by a pad byte that its size leaves out: a size of 5
        // moves on by 8 + 5 + 1 = 14.
        position += 8 + size + (size & 1);
    }
    // Up to 7 left-over bytes cannot form a chunk header, so they make the answer false.
    return position == fileSize;
}

void checkWav (const Fields& in, int64_t fileSize, const std::string& path)
{
    const bool rf64 = in.is (0, "RF64");
    uint64_t outerSize = in.number (4, 4), ds64Data = 0;
    int64_t dataStart = -1, dataBytes = 0;

    // Chunks start after the 12 bytes of outer name, size and form type. The walk ends at the data
    // chunk, so a fmt chunk behind it is not looked at.
    for (int64_t position = 12; position + 8 <= fileSize && dataStart < 0;)
    {
        const auto size = (int64_t) in.number (position + 4, 4);
        const auto body = position + 8;

        if (rf64 && in.is (position, "ds64"))
        {
            // RF64 keeps its real sizes here in 64 bits, the outer one first and the data size
            // next. The chunk must come before data for ds64Data to be of use there.
            outerSize = in.number (body, 8);
            ds64Data = in.number (body + 8, 8);
        }
        else if (in.is (position, "fmt ") && size >= 16)
        {
            const auto channels = (int) in.number (body + 2, 2), align = (int) in.number (body + 12, 2);
            const auto bits = (int) in.number (body + 14, 2), tag = (int) in.number (body, 2);
            // PCM, IEEE float and extensible: here a frame is one whole-byte sample per channel,
            // so 24-bit stereo needs 2 * ((24 + 7) / 8) = 6 bytes.
            const bool plain = tag == 1 || tag == 3 || tag == 0xfffe;
            if (plain && channels > 0 && align != channels * ((bits + 7) / 8))
                failHeader (path, "its block align of " + std::to_string (align) + " bytes does not fit " +
                                      std::to_string (channels) + " channel(s) of " + std::to_string (bits) +
                                      "-bit samples: the file is damaged");
        }
        else if (in.is (position, "data"))
        {
            dataStart = body;
            dataBytes = rf64 && size == 0xffffffff ? (int64_t) ds64Data : size;
            // A data chunk that is really empty may still be followed by other chunks; anything
            // else behind it is audio that the header does not count.
            if (dataBytes == 0 && !holdsOnlyChunks (in, body, fileSize))
                failHeader (path, "its data chunk gives a size of 0, yet " + std::to_string (fileSize - body) +
                                      " bytes follow it: its writer never filled in the header");
            if (isUnknown ((uint64_t) dataBytes))
                return;
        }

        position = body + size + (size & 1);
    }

    if (dataStart >= 0)
        checkData (path, "RIFF", outerSize, fileSize, dataStart, dataBytes);
}

void checkAiff (const Fields& in, int64_t fileSize, const std::string& path)
{
    const bool compressed = in.is (8, "AIFC");
    // -1 marks a chunk not yet seen. COMM and SSND may come in either order, so the walk goes on
    // until it has both.
    int64_t frames = -1, frameBytes = 0, dataStart = -1, dataBytes = 0;

    for (int64_t position = 12; position + 8 <= fileSize && (frames < 0 || dataStart < 0);)
    {
        const auto size = (int64_t) in.number (position + 4, 4);
        const auto body = position + 8;

        if (in.is (position, "COMM") && size >= 18)
        {
            frames = (int64_t) in.number (body + 2, 4);
            // Channels times whole bytes per sample: 16-bit stereo gives 2 * ((16 + 7) / 8) = 4.
            // Setting it to 0 below switches the frame comparison off.
            frameBytes = (int64_t) in.number (body, 2) * (((int64_t) in.number (body + 6, 2) + 7) / 8);
            // Compressed sound data holds fewer bytes than the sample size says.
            if (compressed && size >= 22 && !in.is (body + 18, "NONE") && !in.is (body + 18, "twos") &&
                !in.is (body + 18, "sowt") && !in.is (body + 18, "fl32") && !in.is (body + 18, "FL32"))
                frameBytes = 0;
        }
        else if (in.is (position, "SSND") && size >= 8)
        {
            // SSND opens with a 4-byte offset and a 4-byte block size, and the audio starts offset
            // bytes after them. A size of 1008 with offset 0 leaves 1000 bytes of audio.
            dataStart = body + 8 + (int64_t) in.number (body, 4);
            dataBytes = size - 8 - (int64_t) in.number (body, 4);
        }

        position = body + size + (size & 1);
    }

    if (dataStart < 0)
        return;
    if (frames >= 0 && frames * frameBytes > dataBytes)
        failHeader (path, "the file ends before the length its header gives");
    checkData (path, "FORM", in.number (4, 4), fileSize, dataStart, dataBytes);
}

void checkW64 (const Fields& in, int64_t fileSize, const std::string& path)
{
    // Chunks are named by a GUID whose first four bytes read as the RIFF name, sized in 64 bits
    // that count their own 24-byte header, and aligned to 8 bytes.
    for (int64_t position = 40; position + 24 <= fileSize;)
    {
        // The first chunk is at 40, after a 16-byte GUID, an 8-byte size and a second 16-byte
        // GUID.
        const auto size = (int64_t) in.number (position + 16, 8);
        if (in.is (position, "data"))
        {
            if (size > 24 && position + size > fileSize)
                failHeader (path, "the file ends before the length its header gives");
            return;
        }
        // A size below the chunk's own header is not valid, and a size of 0 would keep the walk on
        // the same chunk for ever.
        if (size < 24)
            return;
        // Rounds up to the next multiple of 8: 29 becomes 32, and 32 stays.
        position += (size + 7) & ~(int64_t) 7;
    }
}

void checkOgg (int descriptor, int64_t fileSize, const std::string& path)
{
    // Each page gives its own length; the last one of a whole stream says it ends the stream.
    const auto failCut = [&path] { failHeader (path, "the file ends early: its last Ogg page is cut short"); };
    int64_t position = 0;
    // Room for the 27 fixed bytes and the longest segment table, whose count is a single byte.
    unsigned char header[27 + 255] = {};
    bool ended = false;

    while (position < fileSize)
    {
        if (position + 27 > fileSize || ::pread (descriptor, header, 27, (off_t) position) != 27)
            failCut();
        if (std::memcmp (header, "OggS", 4) != 0)
            return; // not a page: what libsndfile made of it stands
        const int segments = header[26];
        if (::pread (descriptor, header + 27, (size_t) segments, (off_t) position + 27) != segments)
            failCut();

        // The page's body is as long as its segment lengths together: 255, 255 and 10 make 520
        // bytes.
        int64_t body = 0;
        for (int i = 0; i < segments; ++i)
            body += header[27 + i];
        position += 27 + segments + body;
        if (position > fileSize)
            failCut();
        // Overwritten by each page, so after the loop it tells of the last one only.
        ended = (header[5] & 0x04) != 0;
    }

    if (!ended)
        failCut();
}
} // namespace

std::string HeaderCheck::shapeFault (int descriptor)
{
    struct stat info
    {
    };
    if (::fstat (descriptor, &info) != 0)
        return {};

    const Fields wav {descriptor, false};
    // Stays -1 when no usable fmt chunk is found, so that a missing chunk is not reported as 0
    // channels.
    int channels = -1;
    bool noRate = false;
    if (wav.is (8, "WAVE"))
    {
        for (int64_t position = 12; position + 8 <= (int64_t) info.st_size;)
        {
            const auto size = (int64_t) wav.number (position + 4, 4);
            if (wav.is (position, "fmt ") && size >= 16)
            {
                // Offsets here count from the chunk's name: 8 header bytes, then the 2-byte format
                // tag, the channels at 10 and the sample rate at 12.
                channels = (int) wav.number (position + 10, 2);
                noRate = wav.number (position + 12, 4) == 0;
                break;
            }
            position += 8 + size + (size & 1);
        }
    }

    if (noRate)
        return "its header gives a sample rate of 0: the file is damaged";
    if (channels == 0)
        return "its header gives 0 channels: the file is damaged";
    return {};
}

void HeaderCheck::check (int descriptor, const AudioFileFormat& format, const std::string& path)
{
    struct stat info
    {
    };
    if (::fstat (descriptor, &info) != 0)
        return;

    const int container = format.container();
    if (container == SF_FORMAT_WAV || container == SF_FORMAT_RF64)
        checkWav ({descriptor, false}, (int64_t) info.st_size, path);
    else if (container == SF_FORMAT_AIFF)
        checkAiff ({descriptor, true}, (int64_t) info.st_size, path);
    else if (container == SF_FORMAT_W64)
        checkW64 ({descriptor, false}, (int64_t) info.st_size, path);
    else if ((container & SF_FORMAT_TYPEMASK) == SF_FORMAT_OGG)
        checkOgg (descriptor, (int64_t) info.st_size, path);
}
