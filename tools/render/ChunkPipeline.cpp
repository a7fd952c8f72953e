/*
 * Sends a fixed set of chunks round three queues: empty feeds the reader thread, read feeds the
 * calling thread, processed feeds the writer thread, which returns chunks to empty. At the end of
 * the input each stage closes the queue after it, and the next stage drains that queue before it
 * stops. An exception cancels all three queues, so that waiting stages wake and both threads can
 * be joined. Queues never reopen, so a pipeline serves one run.
 */
#include "ChunkPipeline.h"

#include <algorithm>
#include <thread>

ChunkPipeline::ChunkPipeline (int numChannels, int framesPerChunkToUse, bool wide)
    : framesPerChunk (framesPerChunkToUse)
{
    const auto chunkBytes = (size_t) numChannels * (size_t) framesPerChunk * (wide ? sizeof (double) : sizeof (float));
    // Two channels of 65536 doubles make 1 MiB a chunk, so 32 chunks; smaller chunks stop at 64,
    // larger ones at no fewer than 4.
    const auto numChunks = std::clamp<size_t> (maxBytesInFlight / chunkBytes, 4, 64);

    for (size_t i = 0; i < numChunks; ++i)
    {
        chunks.push_back (std::make_unique<Chunk>());
        if (wide)
            chunks.back()->doubles.setSize (numChannels, framesPerChunk);
        else
            chunks.back()->floats.setSize (numChannels, framesPerChunk);
        empty.push (chunks.back().get());
    }
}

void ChunkPipeline::run (const Reader& readChunk, const Stage& process, const Stage& write)
{
    std::thread reader (
        [&]
        {
            runStage (
                [&]
                {
                    while (auto chunk = empty.pop())
                    {
                        (*chunk)->numFrames = readChunk (**chunk, framesPerChunk);
                        if ((*chunk)->numFrames == 0)
                            break;
                        read.push (*chunk);
                    }
                    read.close();
                });
        });

    std::thread writer (
        [&]
        {
            runStage (
                [&]
                {
                    while (auto chunk = processed.pop())
                    {
                        write (**chunk);
                        empty.push (*chunk);
                    }
                });
        });

    // Exceptions are caught here too: leaving before the joins would destroy running threads and
    // terminate the program.
    runStage (
        [&]
        {
            while (auto chunk = read.pop())
            {
                process (**chunk);
                processed.push (*chunk);
            }
            processed.close();
        });

    reader.join();
    writer.join();

    // Both threads have ended, so failure needs no lock here.
    if (failure != nullptr)
        std::rethrow_exception (failure);
}

void ChunkPipeline::runStage (const std::function<void()>& body)
{
    try
    {
        body();
    }
    catch (...)
    {
        {
            const std::lock_guard<std::mutex> guard (failureLock);
            if (failure == nullptr)
                failure = std::current_exception();
        }
        cancelAll();
    }
}

void ChunkPipeline::cancelAll()
{
    empty.cancel();
    read.cancel();
    processed.cancel();
}

void ChunkPipeline::Queue::push (Chunk* chunk)
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        items.push_back (chunk);
    }
    // Each queue has a single consumer, so waking one is enough.
    changed.notify_one();
}

std::optional<ChunkPipeline::Chunk*> ChunkPipeline::Queue::pop()
{
    std::unique_lock<std::mutex> guard (lock);
    changed.wait (guard, [this] { return cancelled || closed || !items.empty(); });

    // Cancelling abandons queued chunks, while closing still lets them be taken.
    if (cancelled || items.empty())
        return std::nullopt;

    auto* chunk = items.front();
    items.pop_front();
    return chunk;
}

void ChunkPipeline::Queue::close()
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        closed = true;
    }
    changed.notify_all();
}

void ChunkPipeline::Queue::cancel()
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        cancelled = true;
    }
    changed.notify_all();
}
