#pragma once

#include "AudioFileReader.h"

#include <FLAC/stream_decoder.h>

#include <vector>

/** FLAC through libFLAC itself, so that every decoding error, a file that stops short and a
    wrong MD5 signature are seen (JUCE's reader hides them and pads with silence). */
class FlacFileReader final : public AudioFileReader
{
public:
    static std::unique_ptr<AudioFileReader> open (const juce::File& file);
    ~FlacFileReader() override;

    void read (juce::AudioBuffer<double>& destination, int numFrames) override;
    void finish() override;

private:
    explicit FlacFileReader (const juce::File& source);

    void start();
    bool decodeNextFrame(); // false at the end of the stream
    [[noreturn]] void failEndsEarly (juce::int64 framesRead) const;

    static FLAC__StreamDecoderWriteStatus onWrite (const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                                   const FLAC__int32* const buffer[], void* self);
    static void onMetadata (const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata, void* self);
    static void onError (const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus status, void* self);

    FLAC__StreamDecoder* decoder = nullptr;
    bool haveStreamInfo = false;
    bool countingOnly = false;
    juce::String error;
    juce::int64 framesDecoded = 0;
    int stalls = 0; // calls in a row that decoded nothing
    static constexpr int maxStalls = 1000;
    std::vector<std::vector<double>> pending; // decoded, not yet handed out, per channel
    size_t pendingRead = 0;
};
