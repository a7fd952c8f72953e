#include "AudioFileReader.h"

#include "FlacFileReader.h"
#include "PcmFileReader.h"
#include "RenderFailure.h"

#include <sys/stat.h>

std::unique_ptr<AudioFileReader> AudioFileReader::open (const juce::File& file)
{
    if (file.isDirectory())
        failRender ("cannot read " + quoted (file) + ": it is a folder");
    if (!file.exists())
        failRender ("cannot read " + quoted (file) + ": no such file");

    // Headers are read more than once and chunks may come in any order: a pipe cannot serve that.
    struct stat info
    {
    };
    if (::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && !S_ISREG (info.st_mode))
        failRender ("cannot read " + quoted (file) + ": it is not a regular file (a pipe or a device)");

    char magic[12] = {};
    {
        auto stream = file.createInputStream();
        if (stream == nullptr)
            failRender ("cannot read " + quoted (file) + ": permission denied or unreadable");
        stream->read (magic, sizeof (magic));
    }

    const auto is = [&magic] (int offset, const char* word) { return std::memcmp (magic + offset, word, 4) == 0; };

    if ((is (0, "RIFF") || is (0, "RF64") || is (0, "RIFX")) && is (8, "WAVE"))
        return PcmFileReader::openWav (file);
    if (is (0, "FORM") && (is (8, "AIFF") || is (8, "AIFC")))
        return PcmFileReader::openAiff (file);
    if (is (0, "fLaC") || std::memcmp (magic, "ID3", 3) == 0)
        return FlacFileReader::open (file);

    failRender ("cannot read " + quoted (file) + ": not a WAV, AIFF or FLAC file");
}

void AudioFileReader::failDamaged (const juce::String& why) const
{
    failRender ("cannot read " + quoted (file) + ": " + why + ": the file is damaged");
}

void AudioFileReader::failEndsEarly() const
{
    failRender ("cannot read " + quoted (file) + ": the file ends before the length its header gives");
}
