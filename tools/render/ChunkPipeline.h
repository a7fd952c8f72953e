#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

/** Reading, processing and writing at the same time, each on its own thread (processing on
    the caller's): chunks of audio go round from the reader to the processor to the writer
    and back, many at a time, so a render takes about as long as its slowest stage instead
    of the sum of all three. The first exception any stage throws stops the others and is
    rethrown by run(). */
class ChunkPipeline
{
public:
    /** Samples in double precision when wide, else in single precision (the other is empty). */
    struct Chunk
    {
        juce::AudioBuffer<double> doubles;
        juce::AudioBuffer<float> floats;
        int numFrames = 0;
    };

    /** Fills a chunk from the start; returns the frames read, 0 at the end. */
    using Reader = std::function<int (Chunk&, int maxFrames)>;
    using Stage = std::function<void (Chunk&)>;

    ChunkPipeline (int numChannels, int framesPerChunk, bool wide);

    void run (const Reader& read, const Stage& process, const Stage& write);

    /** Audio in flight, at most: enough to ride out one stage being held up for a while by
        the scheduler (on a busy machine, for some milliseconds at a time). */
    static constexpr size_t maxBytesInFlight = 32u << 20;

private:
    class Queue
    {
    public:
        void push (Chunk* chunk);
        std::optional<Chunk*> pop(); // nullopt once closed and empty, or cancelled
        void close();
        void cancel();

    private:
        std::mutex lock;
        std::condition_variable changed;
        std::deque<Chunk*> items;
        bool closed = false, cancelled = false;
    };

    void runStage (const std::function<void()>& body);
    void cancelAll();

    std::vector<std::unique_ptr<Chunk>> chunks;
    const int framesPerChunk;
    Queue empty, read, processed;
    std::mutex failureLock;
    std::exception_ptr failure;
};
