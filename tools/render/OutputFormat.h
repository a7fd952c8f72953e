#pragma once

#include "AudioFileFormat.h"

#include <optional>
#include <string>

/** The libsndfile format an output is written in: the container its name asks for (the
    input's when it names none), and the input's own sample format where that container holds
    it, otherwise the nearest that keeps the most (FLAC holds no floating point and no 32-bit
    integers: such input becomes 24-bit FLAC); bits, when given, decides the word length.
    Throws UsageError for a word length the container cannot hold and
    RenderFailure for an extension it does not know. */
namespace OutputFormat
{
/** What --bits asks for. */
enum class WordLength
{
    asInput,
    int16,
    int24,
    int32,
    float32
};

int choose (const AudioFileFormat& input, const std::string& outputName, WordLength bits);

/** The size in bytes the written file takes where that is known before it is written (PCM in
    AIFF), and the most the container holds; 0 where there is no such limit. */
int64_t predictedSize (const AudioFileFormat& output);
int64_t sizeLimit (int container);
} // namespace OutputFormat
