/*
 * Opens a sound file or standard input, checks it and hands out its frames as separate channels,
 * turning each failure it detects into a message that names the input. The constructor does all
 * the opening: it gets a descriptor, gives libsndfile a copy of it or a reordered view, records
 * the format, checks the header and reads the metadata. The descriptor stays open beside the
 * libsndfile handle, because the header check and the metadata need the raw bytes. Both read()
 * overloads then share one file position and one count of frames, which is how a file that stops
 * before its stated length is noticed.
 */
#include "AudioFileReader.h"

#include "HeaderCheck.h"
#include "RenderFailure.h"
#include "TemporaryFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Copies until the end of the input and returns true there, or false on an error. Reads broken off
// by a signal (EINTR) are tried again.
bool copyAll (int from, int to)
{
    std::vector<char> buffer (1 << 20);
    for (;;)
    {
        const auto got = ::read (from, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return got == 0;
        for (ssize_t done = 0; done < got;)
        {
            // A write may take only part of the block: if 600 of 1000 bytes go out, the next round
            // writes the other 400 from offset 600. An interrupted write counts as 0 bytes and is
            // repeated.
            const auto written = ::write (to, buffer.data() + done, (size_t) (got - done));
            if (written < 0 && errno != EINTR)
                return false;
            done += written > 0 ? written : 0;
        }
    }
}
} // namespace

AudioFileReader::AudioFileReader (const std::string& pathToRead)
    : path (pathToRead)
{
    // A constructor that throws runs no destructor: what is open so far is closed here.
    try
    {
        open();
    }
    catch (...)
    {
        close();
        throw;
    }
}

void AudioFileReader::open()
{
    if (path == "-")
        openStandardInput();
    else
        openFile();

    // libsndfile closes the descriptor it was handed when it refuses a file, whatever it was
    // told: it gets a copy of its own.
    SF_INFO info {};
    // A null result means the file can be read as it is; only then is a copy of the descriptor
    // made, and a copy of -1 is a failure only in that case.
    reordered = WavChunkOrder::ifNeeded (descriptor);
    const int copy = reordered != nullptr ? -1 : ::dup (descriptor);
    if (reordered == nullptr && copy < 0)
        failRender ("cannot read " + describe() + ": " + systemError (errno));
    file = reordered != nullptr ? reordered->open (info) : sf_open_fd (copy, SFM_READ, &info, SF_TRUE);
    if (file == nullptr)
        failOpening();

    format.sndfileFormat = info.format;
    format.numChannels = info.channels;
    format.sampleRate = info.samplerate;
    // libsndfile gives SF_COUNT_MAX for a length it does not know. Stored as unknownLength, it
    // turns off the check for an early end in readInto.
    format.numFrames = info.frames == SF_COUNT_MAX ? unknownLength : (int64_t) info.frames;
    checkShape();

    // A pipe's writer cannot go back to fill in its header's sizes: those stand for "what is there".
    // Ogg pages carry their own lengths, so a cut stream shows from a pipe too.
    if (path != "-" || (format.container() & SF_FORMAT_TYPEMASK) == SF_FORMAT_OGG)
        HeaderCheck::check (descriptor, format, path);

    metadata = AudioMetadata::readFrom (file, descriptor, format.container());
}

AudioFileReader::~AudioFileReader()
{
    close();
}

void AudioFileReader::close() noexcept
{
    // The handle goes before the WavChunkOrder it may have been opened through. sf_close closes
    // just the duplicate it was given, so the descriptor is closed separately. Resetting the
    // members lets close() run again without closing anything twice.
    if (file != nullptr)
        sf_close (file);
    if (descriptor >= 0)
        ::close (descriptor);
    file = nullptr;
    reordered.reset();
    descriptor = -1;
}

std::string AudioFileReader::describe() const
{
    return path == "-" ? std::string ("standard input") : quoted (path);
}

void AudioFileReader::failOpening() const
{
    // A FLAC stream that libFLAC gives up on at its start is cut short or damaged there, unless
    // libsndfile's log says it was a sample width it does not read.
    char magic[4] = {};
    // pread leaves the file offset alone. The FLAC case comes first, then a fault HeaderCheck can
    // name, and libsndfile's own reason is the last resort.
    if (::pread (descriptor, magic, 4, 0) == 4 && std::memcmp (magic, "fLaC", 4) == 0)
    {
        char log[2048] = {};
        sf_command (nullptr, SFC_GET_LOG_INFO, log, sizeof (log) - 1);
        const std::string text = log;
        // The searched text is 16 characters long, so width + 16 is where the number starts: from
        // "bits_per_sample 20" atoi reads 20.
        const auto width = text.find ("bits_per_sample ");
        if (width != std::string::npos)
            failRender ("cannot read " + describe() + ": it is a " + std::to_string (std::atoi (log + width + 16)) +
                        "-bit FLAC, which libsndfile does not read (8, 16 and 24-bit only)");

        failRender ("cannot read " + describe() +
                    ": the file is damaged or ends early: its FLAC stream cannot be "
                    "decoded from the start (" +
                    sndfileReason (nullptr) + ")");
    }

    if (const auto fault = HeaderCheck::shapeFault (descriptor); !fault.empty())
        failRender ("cannot read " + describe() + ": " + fault);
    failRender ("cannot read " + describe() + ": " + sndfileReason (nullptr));
}

void AudioFileReader::openFile()
{
    // Without O_NONBLOCK a FIFO would wait here for a writer before it could be refused.
    descriptor = ::open (path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0)
        failRender ("cannot read " + describe() + ": " +
                    (errno == ENOENT   ? std::string ("no such file")
                     : errno == EACCES ? std::string ("permission denied or unreadable")
                                       : systemError (errno)));

    struct stat info
    {
    };
    ::fstat (descriptor, &info);
    // Opening a folder read-only succeeds, so it has to be recognised by its mode here.
    if (S_ISDIR (info.st_mode))
        failRender ("cannot read " + describe() + ": it is a folder");
    if (!S_ISREG (info.st_mode))
        failRender ("cannot read " + describe() +
                    ": it is not a regular file (a pipe or a device); give \"-\" and redirect it into standard input");

    ::fcntl (descriptor, F_SETFL, ::fcntl (descriptor, F_GETFL) & ~O_NONBLOCK);
}

void AudioFileReader::openStandardInput()
{
    // Without this, the copy below would sit waiting for typed input.
    if (::isatty (STDIN_FILENO) != 0)
        failRender ("cannot read standard input: it is a terminal; redirect a file or a pipe into it");

    descriptor = TemporaryFile::openScratch();
    if (descriptor < 0)
        failRender ("cannot read standard input: " + TemporaryFile::scratchFailure (errno));
    // Copying leaves the offset at the end of the scratch file, and the duplicate made in open()
    // shares that offset, so it must go back to 0 before libsndfile reads.
    if (!copyAll (STDIN_FILENO, descriptor) || ::lseek (descriptor, 0, SEEK_SET) != 0)
        failRender ("cannot read standard input: " + systemError (errno));
}

// The limit to one or two channels is what lets deinterleave handle just those two layouts.
void AudioFileReader::checkShape() const
{
    if (format.numChannels < 1 || format.numChannels > 2)
        failRender ("cannot process " + describe() + ": it has " + std::to_string (format.numChannels) +
                    " channels (mono or stereo only)");
    if (format.sampleRate < 1)
        failRender ("cannot read " + describe() + ": its header gives a sample rate of " +
                    std::to_string (format.sampleRate) + ": the file is damaged");
}

namespace
{
// The overloads let readInto pick libsndfile's call by sample type. Counts are in frames, not
// single samples.
sf_count_t readFrames (SNDFILE* file, double* samples, int numFrames)
{
    return sf_readf_double (file, samples, numFrames);
}

sf_count_t readFrames (SNDFILE* file, float* samples, int numFrames)
{
    return sf_readf_float (file, samples, numFrames);
}

// The layout follows the destination's channel count, so it must equal the file's. In stereo,
// frame 3 comes from samples 6 and 7. Samples past numFrames in the destination are left as they
// were.
template <typename Sample>
void deinterleave (const std::vector<Sample>& interleaved, juce::AudioBuffer<Sample>& destination, int numFrames)
{
    if (destination.getNumChannels() == 1)
    {
        std::copy_n (interleaved.data(), numFrames, destination.getWritePointer (0));
        return;
    }

    Sample* left = destination.getWritePointer (0);
    Sample* right = destination.getWritePointer (1);
    for (int i = 0; i < numFrames; ++i)
    {
        left[i] = interleaved[2 * (size_t) i];
        right[i] = interleaved[2 * (size_t) i + 1];
    }
}
} // namespace

int AudioFileReader::read (juce::AudioBuffer<double>& destination, int numFrames)
{
    return readInto (destination, numFrames, interleavedDoubles);
}

int AudioFileReader::read (juce::AudioBuffer<float>& destination, int numFrames)
{
    return readInto (destination, numFrames, interleavedFloats);
}

template <typename Sample>
int AudioFileReader::readInto (juce::AudioBuffer<Sample>& destination, int numFrames, std::vector<Sample>& interleaved)
{
    // The buffer is kept between calls, so reading blocks of the same size allocates just once.
    interleaved.resize ((size_t) numFrames * (size_t) format.numChannels);

    const auto got = (int) readFrames (file, interleaved.data(), numFrames);
    // This comes before the length check, so that a decoding error is reported with its reason and
    // not as a file that merely ends early.
    if (sf_error (file) != SF_ERR_NO_ERROR)
        failDecoding (framesRead + std::max (got, 0));
    // With 1000 frames in the header and 900 read, asking for 256 and getting 60 fails, as 960 is
    // short of 1000. Getting 100 is the normal end, and the next call returns 0.
    if (got < numFrames && format.numFrames != unknownLength && framesRead + got < format.numFrames)
        failRender ("cannot read " + describe() + ": the file ends early, after " + std::to_string (framesRead + got) +
                    " of the " + std::to_string (format.numFrames) + " frames its header gives");

    if (got > 0)
        deinterleave (interleaved, destination, got);
    framesRead += got;
    return got;
}

void AudioFileReader::failDecoding (int64_t framesDecoded) const
{
    // With an unknown length the message gives just the frames decoded, without "of the" total.
    const auto of = format.numFrames == unknownLength ? std::string() : " of the " + std::to_string (format.numFrames);
    failRender ("cannot read " + describe() + ": the file is damaged or ends early: decoding stopped after " +
                std::to_string (framesDecoded) + of + " frames (" + sndfileReason (file) + ")");
}
