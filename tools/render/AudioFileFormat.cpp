/*
 * Turns libsndfile's format codes into the containers, word lengths and names the renderer works
 * with, and file names back into container codes. One table of containers serves the name lookup,
 * the extension lookup, the check for written containers and the list of extensions, so a new row
 * reaches them together. Its codes have the shape container() returns, WAVEX folded into WAV and
 * Ogg joined to its codec, so the two compare directly. The floating-point test and the sample
 * format's name both rest on sampleFormat().
 */
#include "AudioFileFormat.h"

#include <array>
#include <cctype>
#include <utility>

namespace
{
struct ContainerName
{
    int format; // libsndfile's container code, and for Ogg its codec
    const char* name;
    std::array<const char*, 3> extensions; // lower case; unused ones empty
};

// Codes are compared whole, so Ogg needs a row for each codec. The empty strings that fill up a
// row match no file name, as an extension looked up here starts with its dot.
constexpr ContainerName containers[] = {
    {SF_FORMAT_WAV, "WAV", {".wav", ".wave", ""}},
    {SF_FORMAT_RF64, "RF64", {".rf64", "", ""}},
    {SF_FORMAT_W64, "W64", {".w64", "", ""}},
    {SF_FORMAT_AIFF, "AIFF", {".aif", ".aiff", ".aifc"}},
    {SF_FORMAT_FLAC, "FLAC", {".flac", "", ""}},
    {SF_FORMAT_CAF, "CAF", {".caf", "", ""}},
    {SF_FORMAT_OGG | SF_FORMAT_VORBIS, "Ogg Vorbis", {".ogg", ".oga", ""}},
    {SF_FORMAT_OGG | SF_FORMAT_OPUS, "Ogg Opus", {".opus", "", ""}},
};

std::string lowerCase (std::string text)
{
    // The cast matters: std::tolower is undefined for a negative char, which a byte of UTF-8 text
    // can be.
    for (auto& c : text)
        c = (char) std::tolower ((unsigned char) c);
    return text;
}
} // namespace

int AudioFileFormat::container() const noexcept
{
    // An extensible WAV (as most 24-bit WAVs are) is a WAV to the user and to the checks.
    const int major = sndfileFormat & SF_FORMAT_TYPEMASK;
    if (major == SF_FORMAT_WAVEX)
        return SF_FORMAT_WAV;
    return major == SF_FORMAT_OGG ? major | (sndfileFormat & SF_FORMAT_SUBMASK) : major;
}

SampleFormat AudioFileFormat::sampleFormat() const noexcept
{
    switch (sndfileFormat & SF_FORMAT_SUBMASK)
    {
        case SF_FORMAT_PCM_S8:
        case SF_FORMAT_PCM_U8:
            return SampleFormat::int8;
        case SF_FORMAT_DPCM_8:
            return SampleFormat::int8;
        case SF_FORMAT_PCM_24:
        case SF_FORMAT_DWVW_24:
        // A width between two steps goes up to the next one: int16 would drop four bits of a
        // 20-bit sample.
        case SF_FORMAT_ALAC_20:
        case SF_FORMAT_ALAC_24:
            return SampleFormat::int24;
        case SF_FORMAT_PCM_32:
        case SF_FORMAT_ALAC_32:
            return SampleFormat::int32;
        case SF_FORMAT_FLOAT:
            return SampleFormat::float32;
        case SF_FORMAT_DOUBLE:
            return SampleFormat::float64;
        case SF_FORMAT_VORBIS:
        case SF_FORMAT_OPUS:
        case SF_FORMAT_MPEG_LAYER_I:
        case SF_FORMAT_MPEG_LAYER_II:
        case SF_FORMAT_MPEG_LAYER_III:
            return SampleFormat::lossy;
        default: // 16-bit PCM, and what decodes to no more: mu-law, A-law, ADPCM, GSM, 16-bit ALAC
            return SampleFormat::int16;
    }
}

bool AudioFileFormat::isFloatingPoint() const noexcept
{
    const auto format = sampleFormat();
    return format == SampleFormat::float32 || format == SampleFormat::float64 || format == SampleFormat::lossy;
}

std::string AudioFileFormat::containerName() const
{
    for (const auto& entry : containers)
        if (entry.format == container())
            return entry.name;

    // Reached by a container without a row, or by Ogg with another codec: libsndfile names the
    // major format itself, which needs no open file.
    SF_FORMAT_INFO info {};
    info.format = sndfileFormat & SF_FORMAT_TYPEMASK;
    if (sf_command (nullptr, SFC_GET_FORMAT_INFO, &info, sizeof (info)) == 0 && info.name != nullptr)
        return info.name;
    return "audio";
}

std::string AudioFileFormat::sampleFormatName() const
{
    const auto format = sampleFormat();
    if (format == SampleFormat::float32)
        return "32-bit float";
    if (format == SampleFormat::float64)
        return "64-bit float";
    if (format == SampleFormat::lossy)
        return "lossy";
    // Float and lossy formats have returned by now, so integerBits gives a real width here, not
    // its 0.
    return std::to_string (integerBits (format)) + "-bit";
}

int integerBits (SampleFormat format) noexcept
{
    constexpr std::array<std::pair<SampleFormat, int>, 4> widths {
        {{SampleFormat::int8, 8}, {SampleFormat::int16, 16}, {SampleFormat::int24, 24}, {SampleFormat::int32, 32}}};

    for (const auto& [integer, bits] : widths)
        if (integer == format)
            return bits;
    return 0;
}

std::optional<int> containerForName (const std::string& fileName)
{
    // The folders go first, so that a dot in one is not taken for an extension: "mix.v2/take"
    // gives 0, while "mix.v2/take.1.WAV" is looked up as ".wav".
    const auto slash = fileName.find_last_of ('/');
    const auto name = slash == std::string::npos ? fileName : fileName.substr (slash + 1);
    const auto dot = name.find_last_of ('.');

    // A leading dot names a hidden file, not an extension.
    if (dot == std::string::npos || dot == 0)
        return 0;

    const auto extension = lowerCase (name.substr (dot));
    for (const auto& entry : containers)
        for (const char* known : entry.extensions)
            if (extension == known)
                return entry.format;

    return std::nullopt;
}

bool isWrittenContainer (int container) noexcept
{
    // A bare SF_FORMAT_OGG, or the 0 that stands for no extension, matches no row.
    for (const auto& entry : containers)
        if (entry.format == container)
            return true;
    return false;
}

std::string knownExtensions()
{
    std::string list;
    for (const auto& entry : containers)
        for (const char* known : entry.extensions)
            if (*known != '\0')
                list += (list.empty() ? "" : ", ") + std::string (known);
    return list;
}

std::string sndfileReason (SNDFILE* file)
{
    std::string text = sf_strerror (file);
    for (const std::string prefix : {"Error : ", "Error: "})
        if (text.rfind (prefix, 0) == 0)
            text = text.substr (prefix.size());
    while (!text.empty() && (text.back() == '.' || text.back() == '\n'))
        text.pop_back();
    // A lower-case second letter marks an ordinary word: "Unknown format" becomes "unknown
    // format", but a text starting with "FLAC" keeps its capitals.
    if (text.size() > 1 && std::islower ((unsigned char) text[1]))
        text[0] = (char) std::tolower ((unsigned char) text[0]);
    return text;
}
