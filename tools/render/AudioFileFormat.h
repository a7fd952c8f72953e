#pragma once

#include <sndfile.h>

#include <cstdint>
#include <optional>
#include <string>

/** How each sample is stored, as far as the renderer cares: a word length to write, or a
    codec that has none. */
enum class SampleFormat
{
    int8,
    int16,
    int24,
    int32,
    float32,
    float64,
    lossy // Vorbis, Opus, MPEG: decoded to floating point, no word length of their own
};

/** What an audio file holds. sndfileFormat is libsndfile's code (container | encoding). */
struct AudioFileFormat
{
    int sndfileFormat = 0;
    int numChannels = 0;
    int sampleRate = 0;
    int64_t numFrames = 0;

    /** libsndfile's container, WAVEX counted as WAV and Ogg told apart by its codec. */
    int container() const noexcept;
    SampleFormat sampleFormat() const noexcept;
    bool isFloatingPoint() const noexcept;

    /** "WAV", "AIFF", "FLAC" ... */
    std::string containerName() const;

    /** "16-bit", "32-bit float", "Vorbis" ... */
    std::string sampleFormatName() const;
};

/** The integer word length of a sample format; 0 for floating point and lossy codecs. */
int integerBits (SampleFormat format) noexcept;

/** The container an output file name asks for by its extension, or nullopt for an extension
    the renderer does not write; 0 for a name with no extension. Ogg is told apart by its
    codec: the result is then SF_FORMAT_OGG | SF_FORMAT_VORBIS or | SF_FORMAT_OPUS. */
std::optional<int> containerForName (const std::string& fileName);

/** True for a container (as containerForName gives it) that the renderer writes. */
bool isWrittenContainer (int container) noexcept;

/** The extensions containerForName knows, for messages: ".wav, .rf64, ...". */
std::string knownExtensions();

/** libsndfile's own words for why it refused, as the tail of a message: "Error : unknown error
    in flac decoder." reads "unknown error in flac decoder". nullptr: the last failed open. */
std::string sndfileReason (SNDFILE* file);
