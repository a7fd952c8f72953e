// vantorel-render's word lengths, dither, metadata, formats, pipes and batches, run as a user
// runs it. Files JUCE does not read or write are made and read back through libsndfile.

#include "HandMadeAudio.h"
#include "RenderToolFixture.h"

#include <FLAC/metadata.h>
#include <ogg/ogg.h>
#include <sndfile.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
using namespace rendertool;

/** An audio file as libsndfile sees it: interleaved samples, full scale 1.0. */
struct SoundFile
{
    // Holds the container and the encoding in one number; tests separate them with
    // SF_FORMAT_TYPEMASK and SF_FORMAT_SUBMASK. It stays 0 when readSoundFile cannot open the
    // file.
    int format = 0; // libsndfile's code
    // Both stay 0 after a failed open, which is why frames() has to test channels before it
    // divides.
    int channels = 0, rate = 0;
    // Whole frames, left before right: 9600 values with two channels are 4800 frames. The length
    // of the sound is not stored apart from this, so a partial frame at the end would be lost in
    // frames().
    std::vector<double> samples;
    // Keyed by libsndfile's SF_STR_ constants. readSoundFile adds no entry for a field the file
    // lacks, so a missing key means a missing field.
    std::map<int, std::string> strings = {};
    std::string broadcastDescription = {}; // empty: no BWF chunk

    // The cast applies to the size before the division, which keeps the arithmetic in libsndfile's
    // signed frame type.
    sf_count_t frames() const { return channels == 0 ? 0 : (sf_count_t) samples.size() / channels; }
};

using BroadcastInfo = SF_BROADCAST_INFO_VAR (1024);

// Gives false when the file cannot be opened, when fewer frames are taken than offered, or when
// closing fails. The container comes from the format code and not from the file's name, so a test
// may write to a name with no extension.
bool writeSoundFile (const juce::File& file, const SoundFile& sound)
{
    SF_INFO info {};
    info.format = sound.format;
    info.channels = sound.channels;
    info.samplerate = sound.rate;
    SNDFILE* out = sf_open (file.getFullPathName().toRawUTF8(), SFM_WRITE, &info);
    if (out == nullptr)
        return false;

    // Text and broadcast info are handed over before the first sample, because libsndfile writes
    // its header chunks ahead of the audio and refuses broadcast info once audio has been written.
    for (const auto& [kind, text] : sound.strings)
        sf_set_string (out, kind, text.c_str());
    if (!sound.broadcastDescription.empty())
    {
        // Zeroed first, then copied with one byte less than each field's size, so that a text too
        // long for its field is cut and still ends in a zero.
        BroadcastInfo bwf {};
        std::strncpy (bwf.description, sound.broadcastDescription.c_str(), sizeof (bwf.description) - 1);
        std::strncpy (bwf.originator, "Quietfield tests", sizeof (bwf.originator) - 1);
        sf_command (out, SFC_SET_BROADCAST_INFO, &bwf, sizeof (bwf));
    }

    // Counts frames and not single values: 9600 stereo frames are 19200 doubles. Values within 1.0
    // are scaled by libsndfile to the full scale of an integer encoding.
    const bool ok = sf_writef_double (out, sound.samples.data(), sound.frames()) == sound.frames();
    // The close comes first in the condition, so the handle is released even when the write fell
    // short; testing ok first would skip the call and leave the file open.
    return sf_close (out) == 0 && ok;
}

// Gives back a SoundFile with no channels and no samples when the file cannot be opened, so a
// caller sees a missing output as a failed comparison and not as an error of its own.
SoundFile readSoundFile (const juce::File& file)
{
    SoundFile sound;
    SF_INFO info {};
    SNDFILE* in = sf_open (file.getFullPathName().toRawUTF8(), SFM_READ, &info);
    if (in == nullptr)
        return sound;

    sound.format = info.format;
    sound.channels = info.channels;
    sound.rate = info.samplerate;
    // Sized from the header's frame count, because sf_readf_double needs the whole buffer before
    // it starts.
    sound.samples.resize ((size_t) (info.frames * info.channels));
    // The inner call fills the buffer, then the outer one trims it to the frames really decoded.
    // If a header promises 9600 stereo frames and 9000 arrive, 19200 values shrink to 18000, and
    // frames() reports 9000.
    sound.samples.resize ((size_t) (sf_readf_double (in, sound.samples.data(), info.frames) * info.channels));

    // Looks up these four fields alone; a test that needs another one must add it here. The null
    // test matters, because libsndfile returns null for an absent field and a std::string cannot
    // be made from that.
    for (const int kind : {SF_STR_TITLE, SF_STR_ARTIST, SF_STR_COMMENT, SF_STR_DATE})
        if (const char* text = sf_get_string (in, kind))
            sound.strings[kind] = text;

    BroadcastInfo bwf {};
    // The command answers SF_TRUE when the file has a broadcast chunk. Otherwise the description
    // stays empty, which is how a test sees that the chunk is absent.
    if (sf_command (in, SFC_GET_BROADCAST_INFO, &bwf, sizeof (bwf)) == SF_TRUE)
        sound.broadcastDescription = bwf.description;

    sf_close (in);
    return sound;
}

/** A stereo test signal in libsndfile's interleaved form, rounded to bits (0: as it is). */
std::vector<double> interleavedMusic (int frames, int bits, double gain = 1.0)
{
    auto music = testaudio::musicLike (2, 48000.0, frames);
    // The rounding comes before the gain, so with a gain other than 1.0 the values may fall
    // between the steps of the given word length. Tests that need exact samples therefore compare
    // with the written file read back, not with this vector.
    testaudio::quantise (music, bits);
    std::vector<double> samples;
    // Frames outside and channels inside give the order libsndfile expects: left 0, right 0, left
    // 1, right 1.
    for (int i = 0; i < frames; ++i)
        for (int channel = 0; channel < 2; ++channel)
            samples.push_back (gain * music.getSample (channel, i));
    return samples;
}

// The largest absolute difference between two samples at the same place, in units of full scale;
// two empty vectors give 0.0.
double maxDifference (const std::vector<double>& a, const std::vector<double>& b)
{
    // Different lengths count as an infinite difference, so a limit on the result fails instead of
    // passing on the part the two have in common.
    if (a.size() != b.size())
        return INFINITY;
    double worst = 0.0;
    for (size_t i = 0; i < a.size(); ++i)
        worst = std::max (worst, std::abs (a[i] - b[i]));
    return worst;
}

// ---- word length, dither and clipping -----------------------------------------------------------

TEST_F (RenderTool, BitsSetsTheWordLength)
{
    // One row for each word length asked for, spread over containers, with what the reader must
    // then report.
    struct Case
    {
        // The text given to --bits. "32" asks for 32-bit integers while "float" asks for 32-bit
        // floating point, so both rows expect 32 bits and differ in floatingPoint alone.
        const char* bits;
        const char* output;
        int expectedBits;
        bool floatingPoint;
    };

    const Case cases[] = {{"16", "a.wav", 16, false},
                          {"24", "b.aiff", 24, false},
                          {"32", "c.wav", 32, false},
                          {"float", "d.wav", 32, true},
                          {"16", "e.flac", 16, false}};

    // A 24-bit source makes the 16-bit rows shorten the samples and the 32-bit rows lengthen them,
    // so both directions are run.
    const auto input = makeInput ("in.wav", "wav", 24, 2, 48000.0, 0.2);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.output);
        // renderOk also fails on anything printed, so a word length the user asked for must not
        // bring a warning about lost depth.
        const auto rendered = renderOk (
            {input.getFullPathName(), (scratch / c.output).getFullPathName(), "--bits", c.bits, "--no-dither"},
            scratch / c.output);
        EXPECT_EQ (rendered.bitsPerSample, c.expectedBits);
        EXPECT_EQ (rendered.floatingPoint, c.floatingPoint);
    }

    // A 16-bit file asked for 16 bits is left as it is, dither or not.
    const auto sixteen = makeInput ("cd.wav", "wav", 16, 2, 48000.0, 0.2);
    // Leaves out --no-dither on purpose: samples already on 16-bit steps must come through
    // unchanged with dither at its default.
    const auto same = renderOk ({sixteen.getFullPathName(), (scratch / "cd-out.wav").getFullPathName(), "--bits", "16"},
                                scratch / "cd-out.wav");
    EXPECT_TRUE (testaudio::identical (same.samples, testaudio::read (sixteen).samples));
}

// Renders one signal to 16 bits twice, without and with dither, and tells the two apart by the
// statistics of the error against the input. The bounds are those of the theory, so a wrong dither
// shape, amplitude or offset moves at least one of them.
TEST_F (RenderTool, SixteenBitOutputGetsTpdfDitherOfOneStepFreshOnEachChannel)
{
    // The same 24-bit signal on both channels, so that any difference between them is the dither's.
    auto music = testaudio::musicLike (1, 48000.0, 48000);
    // Rounded to the word length of the file it goes into, so that writing the file adds no error
    // to the one being measured.
    testaudio::quantise (music, 24);
    juce::AudioBuffer<float> twin (2, music.getNumSamples());
    twin.copyFrom (0, 0, music, 0, 0, music.getNumSamples());
    twin.copyFrom (1, 0, music, 0, 0, music.getNumSamples());
    testaudio::write (scratch / "in.wav", "wav", 24, twin, 48000.0);
    const auto in = testaudio::readIntegers (scratch / "in.wav");

    struct Statistics
    {
        // The variance is the mean of the squared error without taking the mean off, which equals
        // the true variance as long as the mean is near zero; the dithered case checks that mean
        // too.
        double mean = 0, variance = 0, largest = 0;
        double channelsDiffer = 0; // the share of frames where left and right differ
    };

    // Renders in.wav to 16 bits with the extra arguments and compares the result with the input.
    // Calls overwrite the same out.wav, so a call's figures have to be taken before the next one.
    const auto measure = [&] (const juce::StringArray& extra)
    {
        juce::StringArray arguments {(scratch / "in.wav").getFullPathName(), (scratch / "out.wav").getFullPathName(),
                                     "--bits", "16"};
        arguments.addArray (extra);
        renderOk (arguments, scratch / "out.wav");
        const auto out = testaudio::readIntegers (scratch / "out.wav");

        Statistics s;
        // Both channels together: 48000 frames give 96000 errors, and dividing each term by this
        // turns the sums into means.
        const auto count = (double) (2 * in[0].size());
        for (size_t channel = 0; channel < 2; ++channel)
            for (size_t i = 0; i < in[0].size(); ++i)
            {
                // readIntegers gives samples in the top bits of 32, so one 16-bit step is 65536
                // and one 24-bit step is 256. A difference of 32768 is thus an error of 0.5 steps.
                const double error = ((double) out[channel][i] - (double) in[channel][i]) / 65536.0; // in 16-bit steps
                s.mean += error / count;
                s.variance += error * error / count;
                s.largest = std::max (s.largest, std::abs (error));
            }
        // A frame whose channels differ adds one part in the number of frames, so the sum ends
        // between 0 and 1. Equal input on both channels means that plain rounding must give
        // exactly 0.
        for (size_t i = 0; i < in[0].size(); ++i)
            s.channelsDiffer += out[0][i] != out[1][i] ? 1.0 / (double) in[0].size() : 0.0;
        return s;
    };

    // Rounding alone: an error within half a step, of variance 1/12, the same on both channels.
    const auto rounded = measure ({"--no-dither"});
    // The bound includes 0.5, because a 24-bit sample can lie exactly halfway between two 16-bit
    // steps: 128 of the 256 small steps.
    EXPECT_LE (rounded.largest, 0.5);
    // An error spread evenly over one step has a variance of 1/12, about 0.083.
    EXPECT_NEAR (rounded.variance, 1.0 / 12.0, 0.01);
    EXPECT_EQ (rounded.channelsDiffer, 0.0);

    // Triangular dither of +-1 step on top: below 1.5 steps, unbiased, variance 1/12 + 1/6.
    const auto dithered = measure ({});
    // Dither stays below one step and the rounding after it adds at most half a step, so the sum
    // stays below 1.5.
    EXPECT_LT (dithered.largest, 1.5);
    EXPECT_NEAR (dithered.mean, 0.0, 0.01);
    // 1/12 from the rounding and 1/6 from the triangular dither make 3/12, or 0.25.
    EXPECT_NEAR (dithered.variance, 0.25, 0.015);
    // With separate dither the channels differ least where the input lies on a 16-bit step. The
    // output is then that step with a chance of 3/4 and each neighbour with 1/8, so both agree
    // with 9/16 + 1/64 + 1/64, about 0.594, and differ in about 0.406 of the frames. Halfway
    // between steps it is 0.5. One shared sequence would give 0.
    EXPECT_GT (dithered.channelsDiffer, 0.4) << "the channels share one dither sequence";
}

TEST_F (RenderTool, SamplesClippedOnTheWayIntoIntegersAreCountedInAWarning)
{
    auto music = testaudio::musicLike (2, 48000.0, 4800);
    // Frames 100 to 136 on the left go above full scale, and the next loop puts frames 2000 to
    // 2004 on the right below it. The 37 and 5 make the 42 in the warning, which counts single
    // samples and not frames, and holds as long as the music itself stays within full scale.
    for (int i = 0; i < 37; ++i)
        music.setSample (0, 100 + i, 1.5f);
    for (int i = 0; i < 5; ++i)
        music.setSample (1, 2000 + i, -2.0f);
    testaudio::write (scratch / "hot.wav", "wav", 32, music, 48000.0);

    const auto result = render ({(scratch / "hot.wav").getFullPathName(), (scratch / "hot.flac").getFullPathName()});
    // Clipping is reported and does not fail the render, so a script that looks at the exit code
    // alone goes on.
    EXPECT_EQ (result.exitCode, 0) << describe (result);
    // The whole text is compared, so the order counts as well: first the loss of depth, then the
    // clipping.
    EXPECT_EQ (result.standardError,
               "vantorel-render: warning: the 32-bit float input is written as 24-bit FLAC, the deepest FLAC holds\n"
               "vantorel-render: warning: clipped 42 sample(s) beyond full scale to fit the 24-bit FLAC output\n");

    const auto written = testaudio::readIntegers (scratch / "hot.flac");
    ASSERT_EQ (written.size(), 2u);
    // Frame 120 lies in the run that was set to 1.5. The highest 24-bit value, 0x7fffff, stands in
    // the top bits of 32, which leaves the last byte zero.
    EXPECT_EQ (written[0][120], 0x7fffff00);
    // Frame 2002 was set to -2.0 and must stop at the lowest value; wrapping round would give
    // another number. The cast is needed because the literal is unsigned.
    EXPECT_EQ (written[1][2002], (int) 0x80000000);
}

// ---- what is read and written --------------------------------------------------------------------

TEST_F (RenderTool, ReadsTheEncodingsLibsndfileDecodes)
{
    struct Case
    {
        const char* name;
        int format;
        double tolerance; // against libsndfile's own decoding of the input: the output's rounding
    };

    // A tolerance of 0.0 asks for the very values libsndfile decodes. The Vorbis row allows 2^-23,
    // one step of a 24-bit sample at a full scale of 1.0.
    const Case cases[] = {
        {"mulaw.wav", SF_FORMAT_WAV | SF_FORMAT_ULAW, 0.0},
        {"alaw.aiff", SF_FORMAT_AIFF | SF_FORMAT_ALAW, 0.0},
        {"double.wav", SF_FORMAT_WAV | SF_FORMAT_DOUBLE, 0.0},
        {"ima.wav", SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 0.0},
        {"w64.w64", SF_FORMAT_W64 | SF_FORMAT_PCM_16, 0.0},
        {"caf.caf", SF_FORMAT_CAF | SF_FORMAT_PCM_24, 0.0},
        {"alac.caf", SF_FORMAT_CAF | SF_FORMAT_ALAC_24, 0.0},
        {"vorbis.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, std::ldexp (1.0, -23)},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto input = scratch / c.name;
        // The braces fill a SoundFile in the order of its fields (format, channels, rate, samples)
        // and leave the text fields empty. Adding a field ahead of samples would break these lines
        // throughout the tests.
        ASSERT_TRUE (writeSoundFile (input, {c.format, 2, 48000, interleavedMusic (9600, 0, 0.9)}));
        // The reference is the input decoded again and not the signal that was generated, because
        // mu-law, ADPCM and Vorbis lose something on the way into the file, and that loss is not
        // the renderer's.
        const auto decoded = readSoundFile (input);

        const auto output = scratch / (juce::String (c.name) + "-out.wav");
        const auto result = render ({input.getFullPathName(), output.getFullPathName()});
        ASSERT_EQ (result.exitCode, 0) << describe (result);
        const auto rendered = readSoundFile (output);
        // Checked apart from the samples so that a wrong length is reported as such; the
        // comparison after it would only show an infinite difference.
        EXPECT_EQ (rendered.frames(), decoded.frames());
        EXPECT_LE (maxDifference (rendered.samples, decoded.samples), c.tolerance);
    }
}

// The header of the cut file still gives all 9600 frames while about half of their 57600 bytes
// remain, so the renderer has to compare the two itself to notice.
TEST_F (RenderTool, AnExtensibleWavCutShortIsRefusedLikeAPlainOne)
{
    // Most 24-bit WAVs are extensible ones; libsndfile reads what is left of a cut one quietly.
    const auto whole = scratch / "whole.wav";
    ASSERT_TRUE (writeSoundFile (whole, {SF_FORMAT_WAVEX | SF_FORMAT_PCM_24, 2, 48000, interleavedMusic (9600, 24)}));
    juce::MemoryBlock bytes;
    whole.loadFileAsData (bytes);
    (scratch / "cut.wav").replaceWithData (bytes.getData(), bytes.getSize() / 2);

    const auto result = render ({(scratch / "cut.wav").getFullPathName(), (scratch / "out.wav").getFullPathName()});
    // Exit code 1 stands for a render that failed; a command line that is refused before any work
    // gives 2, as the last batch test shows.
    EXPECT_EQ (result.exitCode, 1);
    EXPECT_TRUE (result.standardError.contains ("the file ends before the length its header gives"))
        << result.standardError;
    // A refused input must leave no output behind, not even a shorter one that could be taken for
    // a finished render.
    EXPECT_FALSE ((scratch / "out.wav").exists());
}

TEST_F (RenderTool, AFileCutShortIsRefusedInEveryContainer)
{
    // Containers whose headers give no length, or a length libsndfile trusts less than the end
    // of the file, must still not pass a file that stops partway.
    struct Case
    {
        const char* name;
        int format;
        const char* messagePart;
    };

    // The message differs with the container: a header length that is not reached, a CAF that
    // libsndfile itself rejects, and an Ogg stream whose last page is incomplete.
    const Case cases[] = {
        {"cut.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, "ends before the length its header gives"},
        {"cut.w64", SF_FORMAT_W64 | SF_FORMAT_PCM_16, "ends before the length its header gives"},
        {"cut.caf", SF_FORMAT_CAF | SF_FORMAT_PCM_24, "file is malformed"},
        {"cut.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, "the file ends early: its last Ogg page is cut short"},
        {"cut.opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, "the file ends early: its last Ogg page is cut short"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Has no extension because one name serves for the whole file in each container; the cut
        // copy then gets the name with the right extension.
        const auto whole = scratch / "whole";
        ASSERT_TRUE (writeSoundFile (whole, {c.format, 2, 48000, interleavedMusic (96000, 0, 0.5)}));
        juce::MemoryBlock bytes;
        whole.loadFileAsData (bytes);
        const auto cut = scratch / c.name;
        // Multiplied before divided, since the sizes are integers: 1000 bytes become 600, whereas
        // 3 / 5 on its own would be 0.
        cut.replaceWithData (bytes.getData(), bytes.getSize() * 3 / 5);

        const auto output = scratch / "out.wav";
        const auto result = render ({cut.getFullPathName(), output.getFullPathName()});
        EXPECT_EQ (result.exitCode, 1) << describe (result);
        EXPECT_TRUE (result.standardError.contains (c.messagePart)) << result.standardError;
        EXPECT_FALSE (output.exists());
    }

    // An Ogg file whose last page ends the stream is whole however it was cut into pages.
    const auto ogg = scratch / "whole.ogg";
    ASSERT_TRUE (writeSoundFile (ogg, {SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 48000, interleavedMusic (96000, 0, 0.5)}));
    const auto result = render ({ogg.getFullPathName(), (scratch / "out.wav").getFullPathName()});
    // The counterpart of the cases above: the test for an early end must not turn down a complete
    // Ogg file.
    EXPECT_EQ (result.exitCode, 0) << describe (result);
}

// The note about lost depth appears when the renderer itself chose the shorter word length. Asking
// for 24 bits, or giving it 24 bits, must leave stderr empty.
TEST_F (RenderTool, EveryInputDeeperThanTheOutputSaysSoInOneLine)
{
    struct Case
    {
        int encoding;
        // Empty means that --bits is left off the command line, and not that it is given an empty
        // value.
        const char* bits;
        const char* warning; // empty: nothing is lost, nothing said
    };

    const Case cases[] = {
        {SF_FORMAT_PCM_32, "", "the 32-bit input is written as 24-bit FLAC, the deepest FLAC holds"},
        {SF_FORMAT_FLOAT, "", "the 32-bit float input is written as 24-bit FLAC, the deepest FLAC holds"},
        {SF_FORMAT_DOUBLE, "", "the 64-bit float input is written as 24-bit FLAC, the deepest FLAC holds"},
        {SF_FORMAT_DOUBLE, "24", ""}, // asked for
        {SF_FORMAT_PCM_24, "", ""},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.encoding);
        const auto input = scratch / "in.wav";
        ASSERT_TRUE (writeSoundFile (input, {SF_FORMAT_WAV | c.encoding, 2, 48000, interleavedMusic (4800, 24, 0.5)}));
        juce::StringArray arguments {input.getFullPathName(), (scratch / "out.flac").getFullPathName()};
        // Looks at the first character, which is zero for an empty text, so the option and its
        // value are added together or not at all.
        if (*c.bits != 0)
            arguments.addArray ({"--bits", c.bits});

        const auto result = render (arguments);
        EXPECT_EQ (result.exitCode, 0) << describe (result);
        // Compares all of stderr, so a second line or a repeated warning fails just as a missing
        // one does. The rows with no warning expect it to be empty.
        EXPECT_EQ (result.standardError,
                   *c.warning == 0 ? juce::String() : "vantorel-render: warning: " + juce::String (c.warning) + "\n");
    }
}

// Covers integer and float encodings, since AIFF-C must carry the same samples whichever of them
// the input has.
TEST_F (RenderTool, AnAifcNameGetsAnAiffCFileOfTheSameSamples)
{
    for (const int encoding : {SF_FORMAT_PCM_S8, SF_FORMAT_PCM_16, SF_FORMAT_PCM_24, SF_FORMAT_PCM_32, SF_FORMAT_FLOAT})
    {
        SCOPED_TRACE (encoding);
        const auto input = scratch / "in.aiff";
        ASSERT_TRUE (writeSoundFile (input, {SF_FORMAT_AIFF | encoding, 2, 48000, interleavedMusic (4800, 8, 0.5)}));
        // Written in capitals, so the test also asks that the renderer pick the container without
        // regard to the extension's case.
        const auto output = scratch / "out.AIFC";
        const auto result = render ({input.getFullPathName(), output.getFullPathName()});
        ASSERT_EQ (result.exitCode, 0) << describe (result);

        juce::MemoryBlock bytes;
        output.loadFileAsData (bytes);
        // An IFF file starts with "FORM" and a four-byte size, so its form type is bytes 8 to 11:
        // "AIFC" here, "AIFF" in the plain form.
        EXPECT_EQ (juce::String (static_cast<const char*> (bytes.getData()) + 8, 4), "AIFC");
        // Read back on both sides, because the 8-bit music is halved before it is written and may
        // be rounded on its way into the input.
        EXPECT_EQ (readSoundFile (output).samples, readSoundFile (input).samples);
    }
}

TEST_F (RenderTool, WritesEveryContainerItsExtensionNames)
{
    struct Case
    {
        const char* name;
        int container;
        int encoding;
    };

    // libsndfile gives AIFF-C the same container code as AIFF, and Opus the same one as Ogg, so
    // those rows are told apart by name and encoding.
    const Case cases[] = {{"a.rf64", SF_FORMAT_RF64, SF_FORMAT_PCM_24}, {"b.w64", SF_FORMAT_W64, SF_FORMAT_PCM_24},
                          {"c.caf", SF_FORMAT_CAF, SF_FORMAT_PCM_24},   {"d.aifc", SF_FORMAT_AIFF, SF_FORMAT_PCM_24},
                          {"e.ogg", SF_FORMAT_OGG, SF_FORMAT_VORBIS},   {"f.opus", SF_FORMAT_OGG, SF_FORMAT_OPUS}};

    const auto input = scratch / "in.wav";
    ASSERT_TRUE (writeSoundFile (input, {SF_FORMAT_WAV | SF_FORMAT_PCM_24, 2, 48000, interleavedMusic (24000, 24)}));
    const auto original = readSoundFile (input);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto output = scratch / c.name;
        const auto result = render ({input.getFullPathName(), output.getFullPathName()});
        ASSERT_EQ (result.exitCode, 0) << describe (result);

        const auto written = readSoundFile (output);
        // The format code is split with libsndfile's masks, so a wrong container and a wrong
        // encoding show up as separate failures.
        EXPECT_EQ (written.format & SF_FORMAT_TYPEMASK, c.container);
        EXPECT_EQ (written.format & SF_FORMAT_SUBMASK, c.encoding);
        EXPECT_EQ (written.channels, 2);
        // Vorbis and Opus are lossy, so their samples cannot equal the input's; for them the test
        // stops at format and channel count.
        if (c.container != SF_FORMAT_OGG)
        {
            EXPECT_EQ (written.samples, original.samples) << "a lossless container changed the samples";
        }
    }
}

// Sends one tagged WAV to three containers with --air 1, which takes the render away from the
// defaults at which the output is the input.
TEST_F (RenderTool, TextMetadataAndBroadcastInfoAreCopied)
{
    SoundFile tagged {SF_FORMAT_WAV | SF_FORMAT_PCM_24, 2, 48000, interleavedMusic (4800, 24)};
    tagged.strings = {{SF_STR_TITLE, "Slow Water"},
                      {SF_STR_ARTIST, "Quietfield Ensemble"},
                      {SF_STR_COMMENT, "take 3"},
                      {SF_STR_DATE, "2026-12-30"}};
    tagged.broadcastDescription = "Album master, side A";
    ASSERT_TRUE (writeSoundFile (scratch / "in.wav", tagged));

    for (const char* name : {"out.wav", "out.flac", "out.aiff"})
    {
        SCOPED_TRACE (name);
        const auto result =
            render ({(scratch / "in.wav").getFullPathName(), (scratch / name).getFullPathName(), "--air", "1"});
        ASSERT_EQ (result.exitCode, 0) << describe (result);

        const auto written = readSoundFile (scratch / name);
        for (const auto& [kind, text] : tagged.strings)
        {
            // Expects the four text fields in each output, except the date in AIFF.
            if (juce::String (name) != "out.aiff" || kind != SF_STR_DATE) // AIFF has no date field
            {
                // The result is const, so operator[] cannot be used on its map, and at() would
                // throw for a field that is missing. Putting an empty text in its place turns that
                // into an ordinary failed comparison that prints the field's code.
                EXPECT_EQ (written.strings.count (kind) != 0 ? written.strings.at (kind) : "", text) << kind;
            }
        }
        // The broadcast chunk belongs to WAV, so it is looked for in that output alone.
        if (juce::String (name) == "out.wav")
        {
            EXPECT_EQ (written.broadcastDescription, tagged.broadcastDescription);
        }
    }
}

/** A FLAC file's comments, picture data and cue sheet track offsets, through libFLAC. */
struct FlacTags
{
    // Entries as they stand in the file, "NAME=value", in file order and with repeated names kept.
    std::vector<std::string> comments;
    std::vector<std::string> pictures;
    // Counted in samples from the start of the audio: 24000 is half a second at 48 kHz.
    std::vector<uint64_t> trackOffsets;
};

// Walks the metadata blocks from first to last and copies what the tests compare. A file that
// libFLAC cannot read gives three empty lists.
FlacTags readFlacTags (const juce::File& file)
{
    FlacTags tags;
    auto* chain = FLAC__metadata_chain_new();
    if (FLAC__metadata_chain_read (chain, file.getFullPathName().toRawUTF8()))
    {
        auto* iterator = FLAC__metadata_iterator_new();
        FLAC__metadata_iterator_init (iterator, chain);
        // A new iterator already stands on the first block, so the body runs before the first
        // step; an ordinary while loop on next would pass over that block.
        do
        {
            const auto* block = FLAC__metadata_iterator_get_block (iterator);
            // Built from pointer and length, as are the pictures after it, so zero bytes inside
            // the data do not end the copy early.
            if (block->type == FLAC__METADATA_TYPE_VORBIS_COMMENT)
                for (unsigned i = 0; i < block->data.vorbis_comment.num_comments; ++i)
                    tags.comments.emplace_back ((const char*) block->data.vorbis_comment.comments[i].entry,
                                                block->data.vorbis_comment.comments[i].length);
            if (block->type == FLAC__METADATA_TYPE_PICTURE)
                tags.pictures.emplace_back ((const char*) block->data.picture.data, block->data.picture.data_length);
            if (block->type == FLAC__METADATA_TYPE_CUESHEET)
                for (unsigned i = 0; i < block->data.cue_sheet.num_tracks; ++i)
                    tags.trackOffsets.push_back (block->data.cue_sheet.tracks[i].offset);
        } while (FLAC__metadata_iterator_next (iterator));
        FLAC__metadata_iterator_delete (iterator);
    }
    // The blocks belong to the chain and go with it. The lists hold copies, so they outlive it;
    // the iterator refers to the chain and is deleted before it.
    FLAC__metadata_chain_delete (chain);
    return tags;
}

/** The comments of an Ogg Vorbis or Opus file, from its second packet through libogg. */
std::vector<std::string> readOggComments (const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (!file.loadFileAsData (bytes))
        return {};
    ogg_sync_state sync;
    ogg_sync_init (&sync);
    // The whole file goes into libogg at once. The buffer has to be asked for with its size first,
    // and libogg sees none of the bytes until ogg_sync_wrote tells how many were put there.
    std::memcpy (ogg_sync_buffer (&sync, (long) bytes.getSize()), bytes.getData(), bytes.getSize());
    ogg_sync_wrote (&sync, (long) bytes.getSize());

    std::vector<std::string> comments;
    ogg_stream_state stream {};
    ogg_page page;
    ogg_packet packet;
    // Counts packets over all pages read. The comments are in the second packet of both formats,
    // so both loops stop at 2 and the audio is not unpacked.
    int packets = 0;
    bool started = false;
    while (packets < 2 && ogg_sync_pageout (&sync, &page) == 1)
    {
        // The stream needs the serial number of the file's first page, so it cannot be set up
        // before a page has been found.
        if (!started)
            ogg_stream_init (&stream, ogg_page_serialno (&page));
        started = true;
        ogg_stream_pagein (&stream, &page);
        // A packet may go on over several pages. Until its last part has come in this gives
        // nothing, and the outer loop fetches the next page; a large picture in the comments needs
        // this.
        while (packets < 2 && ogg_stream_packetout (&stream, &packet) == 1)
            if (++packets == 2)
            {
                // An Opus comment packet starts with the eight bytes "OpusTags", a Vorbis one with
                // a type byte and "vorbis", seven bytes. What follows has the same layout in both.
                const auto* p = packet.packet + (std::memcmp (packet.packet, "OpusTags", 8) == 0 ? 8 : 7);
                // Reads a little-endian 32-bit number and moves p past it, so the order of the
                // calls is the order of the fields.
                const auto word = [&p]
                {
                    // Each byte is widened before the shift, because a byte of 128 or more shifted
                    // by 24 would overflow a signed int.
                    const auto value =
                        (uint32_t) p[0] | (uint32_t) p[1] << 8 | (uint32_t) p[2] << 16 | (uint32_t) p[3] << 24;
                    p += 4;
                    return value;
                };
                // The right side runs first, as C++17 lays down for assignments, so p has already
                // moved past the length when the length is added. A vendor text of 10 bytes moves
                // p by 4 and then by 10.
                p += word(); // the vendor
                for (auto count = word(); count > 0; --count)
                {
                    const auto length = word();
                    comments.emplace_back ((const char*) p, length);
                    p += length;
                }
            }
    }
    // Without a single page the stream was not set up, so there is nothing in it to free.
    if (started)
        ogg_stream_clear (&stream);
    ogg_sync_clear (&sync);
    return comments;
}

/** A RIFF or RF64 file's top-level chunks, by name, in order. */
std::vector<std::pair<std::string, juce::MemoryBlock>> riffChunks (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    const auto* data = static_cast<const unsigned char*> (bytes.getData());
    std::vector<std::pair<std::string, juce::MemoryBlock>> chunks;
    // Starts after the 12 bytes of "RIFF" or "RF64", the size and "WAVE", and goes on while
    // another name and size, 8 bytes, still fit.
    for (size_t position = 12; position + 8 <= bytes.getSize();)
    {
        const auto size = (size_t) juce::ByteOrder::littleEndianInt (data + position + 4);
        // Cut to what the file still holds, so a size field larger than the rest is not followed
        // past the end of the buffer. The step after it uses the full size and then ends the loop.
        const auto length = std::min (size, bytes.getSize() - position - 8);
        chunks.emplace_back (std::string ((const char*) data + position, 4),
                             juce::MemoryBlock (data + position + 8, length));
        // A chunk of odd length is followed by one byte that its size does not count. One of 41
        // bytes moves the position by 8 + 41 + 1 = 50; without the last term the next name would
        // be read one byte early.
        position += 8 + size + (size & 1);
    }
    return chunks;
}

// Builds a WAV by hand with chunks before and after its audio, then renders it twice to outputs
// that can carry them and four times to outputs that cannot. In the first case bytes and order
// must survive in silence; in the second one warning must name what was left out.
TEST_F (RenderTool, AWavsChunksGoIntoAWavAsTheyWereAndAreNamedWhereTheyCannotGo)
{
    // What a mastering engineer's WAV holds beside its audio, each chunk as its own tools write it.
    const auto text = [] (const char* id, const std::string& body)
    {
        // Makes one chunk: name, little-endian size, body, and a zero after an odd body. The size
        // is that of the body without the zero, as readers of the format expect.
        handmade::Bytes chunk;
        chunk.id (id).le32 ((int64_t) body.size()).append (juce::MemoryBlock (body.data(), body.size()));
        if (body.size() % 2 != 0)
            chunk.out.writeByte (0);
        return chunk.get();
    };
    const std::vector<std::pair<std::string, juce::MemoryBlock>> carried = {
        {"LIST",
         [&]
         {
             handmade::Bytes list;
             // The lengths are spelled out so that the zero ending each text is part of it. The
             // ISRC text is 12 characters and a zero, 13 bytes, which also makes the helper add
             // its padding byte.
             return list.id ("INFO")
                 .append (text ("INAM", std::string ("Title\0", 6)))
                 .append (text ("ISRC", std::string ("GBAYE0000001\0", 13)))
                 .append (text ("ITCH", std::string ("Jo\0", 3)))
                 .get();
         }()},
        {"cue ",
         []
         {
             handmade::Bytes cue;
             // One cue point with the number 1 at frame 1000 of the data chunk: a count and six
             // fields of four bytes, 28 bytes in all.
             return cue.le32 (1).le32 (1).le32 (1000).id ("data").le32 (0).le32 (0).le32 (1000).get();
         }()},
        {"LIST",
         [&]
         {
             handmade::Bytes list;
             // The first four bytes of each entry are the number of the cue point it belongs to,
             // here 1 in little-endian order, so this list has a meaning only together with the
             // cue chunk before it.
             list.id ("adtl").append (text ("labl", std::string ("\1\0\0\0Verse\0", 10)));
             list.append (text ("note", std::string ("\1\0\0\0a note\0", 11)));
             // A region 500 frames long: the bytes f4 01 00 00 are 0x1f4. With the cue number, the
             // purpose "rgn " and eight zeros the entry is 20 bytes.
             return list.append (text ("ltxt", std::string ("\1\0\0\0\xf4\1\0\0rgn \0\0\0\0\0\0\0\0", 20))).get();
         }()},
        {"smpl",
         []
         {
             // Nine 32-bit words. The third is the length of a sample in nanoseconds, 1000000000 /
             // 48000 or about 20833, and the eighth, the number of loops, is 0, so no loop entries
             // follow.
             handmade::Bytes smpl;
             return smpl.le32 (0).le32 (0).le32 (20833).le32 (60).le32 (0).le32 (0).le32 (0).le32 (0).le32 (0).get();
         }()},
        {"iXML", juce::MemoryBlock ("<BWFXML><PROJECT>Album</PROJECT></BWFXML>", 41)},
        {"axml", juce::MemoryBlock ("<ebuCoreMain/>", 14)},
    };

    // The last argument chooses the byte order: false for little-endian here, true where the AIFF
    // test packs its samples. 4800 stereo frames of 16 bits are 19200 bytes.
    const auto pcm = handmade::pack (handmade::randomSamples (2, 4800, 16), 2, false);
    handmade::Bytes body;
    // The format chunk spelled out in little-endian bytes: PCM, 2 channels, 0xbb80 = 48000 frames
    // a second, 0x2ee00 = 192000 bytes a second, 4 bytes a frame, 16 bits.
    body.id ("WAVE").append (text ("fmt ", std::string ("\1\0\2\0\x80\xbb\0\0\0\xee\2\0\4\0\x10\0", 16)));
    body.append (text ("LIST", std::string ((const char*) carried[0].second.getData(), carried[0].second.getSize())));
    body.append (text ("data", std::string ((const char*) pcm.getData(), pcm.getSize())));
    // Starts at 1 because the first LIST already stands ahead of the audio. The file thus holds
    // the chunks in the order of the table, which the checks on the output rely on.
    for (size_t i = 1; i < carried.size(); ++i)
        body.append (text (carried[i].first.c_str(),
                           std::string ((const char*) carried[i].second.getData(), carried[i].second.getSize())));
    const auto bodyBytes = body.get();
    handmade::Bytes file;
    // The size in the RIFF header counts "WAVE" and the chunks, but not "RIFF" or the size field
    // itself, which is why the body is finished first.
    handmade::save (scratch / "in.wav", file.id ("RIFF").le32 ((int64_t) bodyBytes.getSize()).append (bodyBytes).get());

    for (const char* name : {"out.wav", "out.rf64"})
    {
        SCOPED_TRACE (name);
        const auto output = scratch / name;
        const auto result = render ({(scratch / "in.wav").getFullPathName(), output.getFullPathName(), "--air", "1"});
        EXPECT_EQ (result.exitCode, 0) << describe (result);
        EXPECT_TRUE (result.standardError.isEmpty()) << result.standardError;

        // Each in its order, its bytes as they were (libsndfile may pad a chunk to four bytes).
        std::vector<std::pair<std::string, juce::MemoryBlock>> written;
        // Keeps just the kinds of chunk the table has, so the format, the audio and whatever else
        // the writer adds do not disturb the count or the order.
        for (auto& chunk : riffChunks (output))
            if (chunk.first == "LIST" || chunk.first == "cue " || chunk.first == "smpl" || chunk.first == "iXML" ||
                chunk.first == "axml")
                written.push_back (chunk);
        ASSERT_EQ (written.size(), carried.size());
        for (size_t i = 0; i < carried.size(); ++i)
        {
            SCOPED_TRACE (carried[i].first);
            EXPECT_EQ (written[i].first, carried[i].first);
            EXPECT_LE (written[i].second.getSize(), carried[i].second.getSize() + 10);
            // Compares as many bytes as were put in; padding that the writer added at the end is
            // left out of the comparison.
            EXPECT_EQ (juce::MemoryBlock (written[i].second.getData(), carried[i].second.getSize()), carried[i].second);
        }
        // libsndfile gives the INAM entry of the INFO list as the title, so this shows that the
        // copied list can still be read as metadata and not just as bytes.
        EXPECT_EQ (readSoundFile (output).strings[SF_STR_TITLE], "Title");
    }

    // The texts differ because each container holds something else. The title finds a place in
    // AIFF, FLAC and Ogg and is not named there; the ISRC goes into FLAC and Ogg comments, so only
    // ITCH is named for them, while AIFF names both.
    const struct
    {
        const char* name;
        const char* warning;
    } elsewhere[] = {
        {"out.w64", "the W64 output cannot hold the input's text fields, cue points, labels, notes and regions (LIST "
                    "adtl), sampler loops (smpl), iXML, axml; left out"},
        {"out.aiff", "the AIFF output cannot hold the input's LIST INFO ISRC ITCH, cue points, labels, notes and "
                     "regions (LIST adtl), sampler loops (smpl), iXML, axml; left out"},
        {"out.flac", "the FLAC output cannot hold the input's LIST INFO ITCH, cue points, labels, notes and regions "
                     "(LIST adtl), sampler loops (smpl), iXML, axml; left out"},
        {"out.ogg", "the Ogg Vorbis output cannot hold the input's LIST INFO ITCH, cue points, labels, notes and "
                    "regions (LIST adtl), sampler loops (smpl), iXML, axml; left out"},
    };
    for (const auto& c : elsewhere)
    {
        SCOPED_TRACE (c.name);
        const auto output = scratch / c.name;
        const auto result = render ({(scratch / "in.wav").getFullPathName(), output.getFullPathName()});
        EXPECT_EQ (result.exitCode, 0) << describe (result);
        EXPECT_EQ (result.standardError, "vantorel-render: warning: " + juce::String (c.warning) + "\n");

        // The INFO fields with a place among FLAC and Ogg comments go there, after the text fields.
        if (output.hasFileExtension ("flac") || output.hasFileExtension ("ogg"))
        {
            const auto comments =
                output.hasFileExtension ("flac") ? readFlacTags (output).comments : readOggComments (output);
            // Stops here when there are none, because back() on an empty vector is undefined.
            ASSERT_FALSE (comments.empty());
            EXPECT_EQ (comments.back(), "ISRC=GBAYE0000001");
            // Compared without regard to case, since the field names of Vorbis comments may be
            // written in either.
            EXPECT_NE (std::find_if (comments.begin(), comments.end(),
                                     [] (const std::string& entry)
                                     { return juce::String (entry).equalsIgnoreCase ("TITLE=Title"); }),
                       comments.end());
        }
    }
}

/** An AIFF or AIFF-C file's top-level chunks, by name, in order. */
std::vector<std::pair<std::string, juce::MemoryBlock>> aiffChunks (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    const auto* data = static_cast<const unsigned char*> (bytes.getData());
    std::vector<std::pair<std::string, juce::MemoryBlock>> chunks;
    // The same walk as in riffChunks, past "FORM", the size and the form type; the sizes here are
    // big-endian.
    for (size_t position = 12; position + 8 <= bytes.getSize();)
    {
        const auto size = (size_t) juce::ByteOrder::bigEndianInt (data + position + 4);
        const auto length = std::min (size, bytes.getSize() - position - 8);
        chunks.emplace_back (std::string ((const char*) data + position, 4),
                             juce::MemoryBlock (data + position + 8, length));
        position += 8 + size + (size & 1);
    }
    return chunks;
}

TEST_F (RenderTool, AnAiffsChunksGoIntoAnAiffAsTheyWereAndAreNamedWhereTheyCannotGo)
{
    const auto block = [] (const std::string& body) { return juce::MemoryBlock (body.data(), body.size()); };
    const std::vector<std::pair<std::string, juce::MemoryBlock>> carried = {
        {"MARK", block (std::string ("\0\1\0\1\0\0\x5d\xc0\5Verse", 12))},
        {"INST", block (std::string ("\x3c\0\0\x7f\0\x7f\0\0\0\1\0\1\0\2\0\0\0\0\0\0", 20))},
        {"COMT", block (std::string ("\0\1\0\0\0\0\0\1\0\4Nice", 14))},
        {"NAME", block ("Slow Water")},
        {"ANNO", block ("mastered at Quietfield")},
        {"ID3 ", block (std::string ("ID3\4\0\0\0\0\0\x0c"
                                     "TIT2\0\0\0\2\0\0\3A",
                                     22))},
        {"Xtra", block ("odd")},
    };

    // A plain AIFF with the chunks after its audio, as a tagger appends them.
    const auto plain =
        handmade::aiff (2, 16, 4800, 48000, handmade::pack (handmade::randomSamples (2, 4800, 16), 2, true));
    // Drops the eight bytes of "FORM" and its size, which no longer fit once chunks are added, and
    // keeps the form type and the chunks the file already had.
    handmade::Bytes body;
    body.append (juce::MemoryBlock (static_cast<const char*> (plain.getData()) + 8, plain.getSize() - 8));
    for (const auto& [id, bytes] : carried)
    {
        // The size written is the true one, and an odd body gets its extra byte afterwards. The
        // three bytes of the last chunk take that path.
        body.id (id.c_str()).be32 ((int64_t) bytes.getSize()).append (bytes);
        if (bytes.getSize() % 2 != 0)
            body.out.writeByte (0);
    }
    const auto bodyBytes = body.get();
    handmade::Bytes file;
    handmade::save (scratch / "in.aiff",
                    file.id ("FORM").be32 ((int64_t) bodyBytes.getSize()).append (bodyBytes).get());

    for (const char* name : {"out.aiff", "out.aifc"})
    {
        SCOPED_TRACE (name);
        const auto output = scratch / name;
        const auto result = render ({(scratch / "in.aiff").getFullPathName(), output.getFullPathName(), "--air", "1"});
        EXPECT_EQ (result.exitCode, 0) << describe (result);
        EXPECT_TRUE (result.standardError.isEmpty()) << result.standardError;

        // Each in its order, its bytes as they were but for libsndfile's zeros up to four bytes.
        std::vector<std::pair<std::string, juce::MemoryBlock>> written;
        // Leaves out the chunks of the format itself and keeps the rest, so a chunk that the
        // renderer invents or doubles makes the count fail.
        for (auto& chunk : aiffChunks (output))
            if (chunk.first != "COMM" && chunk.first != "SSND" && chunk.first != "FVER")
                written.push_back (chunk);
        ASSERT_EQ (written.size(), carried.size());
        for (size_t i = 0; i < carried.size(); ++i)
        {
            SCOPED_TRACE (carried[i].first);
            EXPECT_EQ (written[i].first, carried[i].first);
            auto padded = carried[i].second;
            // Rounds the length up to a multiple of four and fills with zeros: 22 bytes become 24,
            // 3 become 4, and 12 stay 12.
            padded.setSize ((padded.getSize() + 3) / 4 * 4, true);
            EXPECT_TRUE (written[i].second == carried[i].second || written[i].second == padded);
        }
        EXPECT_EQ (readSoundFile (output).strings[SF_STR_TITLE], "Slow Water");
    }

    // Elsewhere its text goes field by field, and the rest is named.
    for (const char* name : {"out.wav", "out.flac"})
    {
        SCOPED_TRACE (name);
        const auto result = render ({(scratch / "in.aiff").getFullPathName(), (scratch / name).getFullPathName()});
        EXPECT_EQ (result.exitCode, 0) << describe (result);
        // The name, annotation and other text do not appear in this list, since they have fields
        // to go to. The container's name is taken from the extension: "out.wav" gives "WAV".
        EXPECT_EQ (result.standardError,
                   "vantorel-render: warning: the " +
                       juce::String (name).fromFirstOccurrenceOf (".", false, false).toUpperCase() +
                       " output cannot hold the input's markers (MARK), instrument (INST), "
                       "comments (COMT), ID3 tag, Xtra; left out\n");
        EXPECT_EQ (readSoundFile (scratch / name).strings[SF_STR_TITLE], "Slow Water");
    }
}

/** A stereo sine of frequency and peak level, starting at phase, for seconds. */
std::vector<double> stereoSine (double frequency, double decibels, double seconds, double phase = 0.0)
{
    // Decibels to amplitude: -20 gives 0.1, so the level is that of the sine's peak and not of its
    // mean power.
    const auto gain = std::pow (10.0, decibels / 20.0);
    std::vector<double> samples;
    for (int i = 0; i < (int) (48000 * seconds); ++i)
    {
        const auto value = gain * std::sin (2.0 * juce::MathConstants<double>::pi * frequency * i / 48000.0 + phase);
        // The same value on both channels. For loudness this makes up for the sine's mean power
        // lying 3 dB below its peak, which is why a tone of 1 kHz at -23 dBFS reads -23 LUFS.
        samples.insert (samples.end(), {value, value});
    }
    return samples;
}

/** The four numbers of a "--measure" line: LUFS, LU, dBFS, dBTP. */
std::vector<double> readingIn (const juce::String& line)
{
    std::vector<double> values;
    // Cuts twice at ": ", once for the program's name and once for "input" or "output", then
    // splits at the commas. The number at the start of each part is read and its unit ignored, so
    // "-23.0 LUFS integrated, 0.0 LU range" gives -23.0 and 0.0.
    for (const auto& part : juce::StringArray::fromTokens (
             line.fromFirstOccurrenceOf (": ", false, false).fromFirstOccurrenceOf (": ", false, false), ",", ""))
        values.push_back (part.trim().getDoubleValue());
    return values;
}

TEST_F (RenderTool, MeasureReadsLoudnessAndPeaksAsEbuTechDocumentsSay)
{
    // Signals of EBU Tech 3341 and 3342, made here, and the readings those documents give.
    struct Case
    {
        const char* name;
        std::vector<double> samples;
        // The readings in the order in which the line gives them, so that they can be compared by
        // index. NAN marks one that the case does not check.
        double integrated, range, samplePeak, truePeak, tolerance;
    };

    auto louderThenSofter = stereoSine (1000.0, -20.0, 20.0);
    const auto softer = stereoSine (1000.0, -30.0, 20.0);
    louderThenSofter.insert (louderThenSofter.end(), softer.begin(), softer.end());

    // In the second case the samples fall at 45, 135, 225 and 315 degrees, 0.707 of the peak. That
    // is 3 dB less, so the sample peak is -23 while the true peak between the samples is -20. In
    // the third, two levels 10 dB apart give a range of 10.
    const Case cases[] = {
        {"1 kHz at -23 dBFS", stereoSine (1000.0, -23.0, 20.0), -23.0, 0.0, -23.0, -23.0, 0.1},
        // A quarter of the rate, a sample every 90 degrees from 45: the peak falls between samples.
        {"12 kHz at -20 dBFS between samples", stereoSine (12000.0, -20.0, 5.0, juce::MathConstants<double>::pi / 4),
         NAN, NAN, -23.0, -20.0, 0.3},
        {"20 s at -20 then 20 s at -30", louderThenSofter, NAN, 10.0, -20.0, -20.0, 0.1},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto input = scratch / "in.wav";
        ASSERT_TRUE (writeSoundFile (input, {SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 48000, c.samples}));
        const auto result =
            render ({"-q", "--measure", input.getFullPathName(), (scratch / "out.wav").getFullPathName()});
        ASSERT_EQ (result.exitCode, 0) << describe (result);

        const auto lines = juce::StringArray::fromLines (result.standardError.trimEnd());
        ASSERT_EQ (lines.size(), 2) << result.standardError;
        EXPECT_TRUE (lines[0].startsWith ("vantorel-render: input: ")) << lines[0];
        EXPECT_TRUE (lines[1].startsWith ("vantorel-render: output: ")) << lines[1];
        // With no processing option given the samples do not change, so the two lines must agree
        // to the last printed digit once their labels are cut off.
        EXPECT_EQ (lines[0].fromFirstOccurrenceOf ("input: ", false, false),
                   lines[1].fromFirstOccurrenceOf ("output: ", false, false))
            << "at the defaults the output is the input";

        const auto reading = readingIn (lines[0]);
        ASSERT_EQ (reading.size(), 4u) << lines[0];
        const double expected[] = {c.integrated, c.range, c.samplePeak, c.truePeak};
        for (size_t i = 0; i < 4; ++i)
            if (!std::isnan (expected[i]))
            {
                EXPECT_NEAR (reading[i], expected[i], c.tolerance) << lines[0];
            }
    }

    // Non-finite samples replaced by silence are measured as the silence they become.
    auto withNaN = stereoSine (1000.0, -23.0, 20.0);
    // An odd index in interleaved samples is the right channel, here of frame 2400. One silent
    // sample in 20 seconds is too little to move the readings at the one decimal they are printed
    // with.
    withNaN[4801] = NAN;
    ASSERT_TRUE (writeSoundFile (scratch / "nan.wav", {SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 48000, withNaN}));
    const auto replaced = render ({"-q", "--measure", "--replace-non-finite", (scratch / "nan.wav").getFullPathName(),
                                   (scratch / "out.wav").getFullPathName()});
    EXPECT_EQ (replaced.exitCode, 0) << describe (replaced);
    EXPECT_TRUE (replaced.standardError.contains ("vantorel-render: input: -23.0 LUFS integrated, 0.0 LU range, "
                                                  "-23.0 dBFS sample peak, -23.0 dBTP true peak\n"))
        << replaced.standardError;

    // A batch sums its files up in a table, input -> output, after the counts.
    (scratch / "out").createDirectory();
    ASSERT_TRUE (writeSoundFile (scratch / "a.wav",
                                 {SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 48000, stereoSine (1000.0, -23.0, 5.0)}));
    ASSERT_TRUE (writeSoundFile (scratch / "b.wav",
                                 {SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 48000, stereoSine (1000.0, -13.0, 5.0)}));
    // Runs in the scratch folder with relative names, so the table shows the short names that the
    // rows below are compared with.
    const auto batch = render ({"-q", "--measure", "--out-dir", "out", "--air", "1", "a.wav", "b.wav"}, scratch.get());
    EXPECT_EQ (batch.exitCode, 0) << describe (batch);
    const auto table = juce::StringArray::fromLines (batch.standardError.trimEnd());
    // A title, a line of column headings and one row for each of the two files; -q keeps the
    // counts out.
    ASSERT_EQ (table.size(), 4) << batch.standardError;
    EXPECT_EQ (table[0], "vantorel-render: loudness and peaks, input -> output:");
    EXPECT_TRUE (table[1].contains ("integrated LUFS") && table[1].contains ("true peak dBTP")) << table[1];
    EXPECT_TRUE (table[2].startsWith ("  a.wav  -23.0 -> -23.0")) << table[2];
    EXPECT_TRUE (table[3].startsWith ("  b.wav  -13.0 -> -13.0")) << table[3];
}

TEST_F (RenderTool, AFlacsCommentsPictureAndCueSheetGoIntoAFlacAndReplayGainIsDropped)
{
    const auto input = scratch / "in.flac";
    ASSERT_TRUE (handmade::writeFlac (input, 24, handmade::randomSamples (2, 48000, 24), 48000));

    // Tags as a tagger adds them, through libFLAC's own editing.
    auto* chain = FLAC__metadata_chain_new();
    ASSERT_TRUE (FLAC__metadata_chain_read (chain, input.getFullPathName().toRawUTF8()));
    auto* iterator = FLAC__metadata_iterator_new();
    FLAC__metadata_iterator_init (iterator, chain);
    // The empty body is intended: the loop moves the iterator to the last block, so that the new
    // ones are put at the end.
    while (FLAC__metadata_iterator_next (iterator))
    {
    }
    auto* comments = FLAC__metadata_object_new (FLAC__METADATA_TYPE_VORBIS_COMMENT);
    const std::vector<std::string> tags = {"TITLE=Song",        "ARTIST=One",   "ARTIST=Two",
                                           "ISRC=GBAYE0000001", "MASTERED=yes", "REPLAYGAIN_TRACK_GAIN=-3.00 dB"};
    for (const auto& tag : tags)
    {
        // Points into the tag's own bytes without a copy; the last argument of the call below
        // makes libFLAC take its own, so the tags stay usable for the comparison later on.
        FLAC__StreamMetadata_VorbisComment_Entry entry {(FLAC__uint32) tag.size(), (FLAC__byte*) tag.data()};
        ASSERT_TRUE (FLAC__metadata_object_vorbiscomment_append_comment (comments, entry, true));
    }
    // From here on the block belongs to the chain and must not be deleted on its own. The iterator
    // moves on to it, so the picture and the cue sheet end up behind it in that order.
    ASSERT_TRUE (FLAC__metadata_iterator_insert_block_after (iterator, comments));

    auto* cover = FLAC__metadata_object_new (FLAC__METADATA_TYPE_PICTURE);
    std::string art = "\x89PNG not really a picture";
    cover->data.picture.type = FLAC__STREAM_METADATA_PICTURE_TYPE_FRONT_COVER;
    ASSERT_TRUE (FLAC__metadata_object_picture_set_mime_type (cover, const_cast<char*> ("image/png"), true));
    ASSERT_TRUE (
        FLAC__metadata_object_picture_set_data (cover, (FLAC__byte*) art.data(), (FLAC__uint32) art.size(), true));
    ASSERT_TRUE (FLAC__metadata_iterator_insert_block_after (iterator, cover));

    auto* cues = FLAC__metadata_object_new (FLAC__METADATA_TYPE_CUESHEET);
    ASSERT_TRUE (FLAC__metadata_object_cuesheet_insert_blank_track (cues, 0));
    ASSERT_TRUE (FLAC__metadata_object_cuesheet_insert_blank_track (cues, 1));
    // Tracks made blank have neither number nor offset; these are filled in here, and the offsets
    // are what readFlacTags gives back.
    cues->data.cue_sheet.tracks[0].number = 1;
    cues->data.cue_sheet.tracks[0].offset = 0;
    cues->data.cue_sheet.tracks[1].number = 2;
    cues->data.cue_sheet.tracks[1].offset = 24000;
    ASSERT_TRUE (FLAC__metadata_iterator_insert_block_after (iterator, cues));
    FLAC__metadata_iterator_delete (iterator);
    // The first false tells libFLAC not to use padding to keep the file's size, the second not to
    // restore its times and owner. Until this call the file on disk has none of the new blocks.
    ASSERT_TRUE (FLAC__metadata_chain_write (chain, false, false));
    FLAC__metadata_chain_delete (chain);

    const auto result = render ({input.getFullPathName(), (scratch / "out.flac").getFullPathName(), "--air", "1"});
    EXPECT_EQ (result.exitCode, 0) << describe (result);
    EXPECT_EQ (result.standardError,
               "vantorel-render: warning: the input's REPLAYGAIN_* tags are left out: the render changed its gain\n");

    const auto written = readFlacTags (scratch / "out.flac");
    // The gain tag is last in the list, so ending one earlier gives what must remain, including
    // both ARTIST entries in their order.
    EXPECT_EQ (written.comments, std::vector<std::string> (tags.begin(), tags.end() - 1));
    EXPECT_EQ (written.pictures, std::vector<std::string> {art});
    EXPECT_EQ (written.trackOffsets, (std::vector<uint64_t> {0, 24000}));

    // The audio is what a render without the tags makes.
    const auto plain = scratch / "plain.flac";
    // Calls the helper with the same arguments as for the tagged input; the comparison needs it to
    // return the same samples for them.
    ASSERT_TRUE (handmade::writeFlac (plain, 24, handmade::randomSamples (2, 48000, 24), 48000));
    const auto untagged = scratch / "untagged.flac";
    ASSERT_EQ (render ({plain.getFullPathName(), untagged.getFullPathName(), "--air", "1"}).exitCode, 0);
    EXPECT_EQ (readSoundFile (scratch / "out.flac").samples, readSoundFile (untagged).samples);

    // Elsewhere they are named.
    const auto wav = render ({input.getFullPathName(), (scratch / "out.wav").getFullPathName()});
    EXPECT_EQ (wav.exitCode, 0) << describe (wav);
    // The two ARTIST comments are named and the one TITLE is not, as WAV has a text field for it.
    // The gain tags have a line of their own whether or not the output could hold them.
    EXPECT_EQ (wav.standardError,
               "vantorel-render: warning: the WAV output cannot hold the input's FLAC comments beyond the text "
               "fields (ARTIST, ISRC, MASTERED), pictures, cue sheet; left out\n"
               "vantorel-render: warning: the input's REPLAYGAIN_* tags are left out: the render changed its gain\n");
}

TEST_F (RenderTool, AnOggsCommentsGoIntoAnOggAndItsGainsAreDropped)
{
    ASSERT_TRUE (writeSoundFile (scratch / "in.wav",
                                 {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 48000, stereoSine (440.0, -12.0, 1.0)}));

    // Tags as sox writes them; a cover larger than a page moves the audio pages along.
    const std::string cover = "METADATA_BLOCK_PICTURE=" + std::string (70000, 'A');
    const std::vector<std::string> tags = {"TITLE=Song",        "ARTIST=One",   "ARTIST=Two",
                                           "ISRC=GBAYE0000001", "MASTERED=yes", cover};
    juce::String addTags;
    // Single quotes hand the text to the shell as it is, which works because none of the tags
    // contains one.
    for (const auto& tag : tags)
        addTags << " --add-comment '" << tag << "'";
    const auto made = shell ("sox in.wav" + addTags +
                                 " --add-comment 'REPLAYGAIN_TRACK_GAIN=-3.00 dB' --add-comment "
                                 "'R128_TRACK_GAIN=-256' in.ogg && sox in.wav plain.ogg",
                             scratch.get());
    ASSERT_EQ (made.exitCode, 0) << describe (made);
    // Checks the input before the renderer sees it: the six tags and the two gains, eight
    // comments. Otherwise a fault in making the file would look like one in copying it.
    ASSERT_EQ (readOggComments (scratch / "in.ogg").size(), tags.size() + 2);

    const juce::String gains =
        "vantorel-render: warning: the input's REPLAYGAIN_* and R128_*_GAIN tags are left out: the render changed "
        "its gain\n";
    for (const char* name : {"out.ogg", "out.opus"})
    {
        SCOPED_TRACE (name);
        const auto output = scratch / name, untagged = scratch / (juce::String ("plain-") + name);
        const auto result = render ({(scratch / "in.ogg").getFullPathName(), output.getFullPathName(), "--air", "1"});
        EXPECT_EQ (result.exitCode, 0) << describe (result);
        EXPECT_EQ (result.standardError, gains);
        // Equality of the lists covers order, repeated names and the absence of both gains at
        // once.
        EXPECT_EQ (readOggComments (output), tags);

        // The audio is what a render without the tags makes, every page of it.
        ASSERT_EQ (
            render ({(scratch / "plain.ogg").getFullPathName(), untagged.getFullPathName(), "--air", "1"}).exitCode, 0);
        const auto tagged = readSoundFile (output), plain = readSoundFile (untagged);
        // One second at 48 kHz. The exact count shows that neither encoder's start-up samples nor
        // the larger comment pages change the length.
        EXPECT_EQ (tagged.frames(), 48000);
        EXPECT_EQ (tagged.samples, plain.samples);
    }

    // Elsewhere they are named.
    const auto wav = render ({(scratch / "in.ogg").getFullPathName(), (scratch / "out.wav").getFullPathName()});
    EXPECT_EQ (wav.exitCode, 0) << describe (wav);
    EXPECT_EQ (wav.standardError,
               "vantorel-render: warning: the WAV output cannot hold the input's Ogg comments beyond the text fields "
               "(ARTIST, ISRC, MASTERED, METADATA_BLOCK_PICTURE); left out\n" +
                   gains);
}

TEST_F (RenderTool, FlacAndOggTakeEachOthersComments)
{
    ASSERT_TRUE (writeSoundFile (scratch / "in.wav",
                                 {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 48000, stereoSine (440.0, -12.0, 0.5)}));
    const std::vector<std::string> tags = {"TITLE=Song", "ARTIST=One", "ARTIST=Two", "ISRC=GBAYE0000001",
                                           "MASTERED=yes"};
    juce::String addTags;
    for (const auto& tag : tags)
        addTags << " --add-comment '" << tag << "'";
    addTags << " --add-comment 'REPLAYGAIN_TRACK_GAIN=-3.00 dB'";
    // Both inputs get the same tags in the same order, so one list serves as the expectation in
    // both directions.
    const auto made = shell ("sox in.wav" + addTags + " in.ogg && sox in.wav" + addTags + " in.flac", scratch.get());
    ASSERT_EQ (made.exitCode, 0) << describe (made);

    const struct
    {
        // The warning depends on the input: Ogg has a second kind of gain tag, so its text names
        // both kinds, whichever output is written.
        const char *input, *output, *warning;
    } cases[] = {
        {"in.ogg", "out.flac",
         "the input's REPLAYGAIN_* and R128_*_GAIN tags are left out: the render changed its gain"},
        {"in.flac", "out.ogg", "the input's REPLAYGAIN_* tags are left out: the render changed its gain"},
        {"in.flac", "out.opus", "the input's REPLAYGAIN_* tags are left out: the render changed its gain"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.input) + " -> " + c.output);
        const auto output = scratch / c.output;
        const auto result = render ({(scratch / c.input).getFullPathName(), output.getFullPathName(), "--air", "1"});
        EXPECT_EQ (result.exitCode, 0) << describe (result);
        EXPECT_EQ (result.standardError, "vantorel-render: warning: " + juce::String (c.warning) + "\n");
        EXPECT_EQ (output.hasFileExtension ("flac") ? readFlacTags (output).comments : readOggComments (output), tags);
        EXPECT_EQ (readSoundFile (output).frames(), 24000);
    }
}

TEST_F (RenderTool, ABroadcastWavsLoudnessIsLeftOutSayingSo)
{
    struct Case
    {
        const char* name;
        // Loudness and true peak are stored in hundredths: -2300 is -23.00 LUFS and -100 is -1.00
        // dBTP.
        int16_t version, loudness, truePeak;
        bool dropped;
    };
    // Zero in one field does not mean unused: the second row has a true peak of 0 and a real
    // loudness, and must be dropped. Both at zero, or both at 0x7fff, leave nothing to drop and no
    // warning.
    const Case cases[] = {
        {"measured", 2, -2300, -100, true},          {"at full scale, and measured", 2, -900, 0, true},
        {"left unused at zero", 2, 0, 0, false},     {"marked as not measured", 2, 0x7fff, 0x7fff, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto input = scratch / "in.wav", output = scratch / "out.wav";
        // Opened here directly because writeSoundFile fills in neither the version nor the
        // loudness fields.
        SF_INFO format {};
        format.format = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
        format.channels = 2;
        format.samplerate = 48000;
        SNDFILE* file = sf_open (input.getFullPathName().toRawUTF8(), SFM_WRITE, &format);
        ASSERT_NE (file, nullptr);
        BroadcastInfo bwf {};
        std::strncpy (bwf.description, "Album master", sizeof (bwf.description) - 1);
        bwf.version = c.version;
        bwf.loudness_value = c.loudness;
        bwf.max_true_peak_level = c.truePeak;
        ASSERT_EQ (sf_command (file, SFC_SET_BROADCAST_INFO, &bwf, sizeof (bwf)), SF_TRUE);
        const auto samples = stereoSine (1000.0, -20.0, 0.5);
        ASSERT_EQ (sf_writef_double (file, samples.data(), 24000), 24000);
        // Closing completes the file, so this has to come before the renderer opens it.
        sf_close (file);

        const auto result = render ({input.getFullPathName(), output.getFullPathName(), "--air", "1"});
        EXPECT_EQ (result.exitCode, 0) << describe (result);
        EXPECT_EQ (result.standardError,
                   c.dropped ? "vantorel-render: warning: the input's BWF loudness values are left out: the render "
                               "changed its loudness\n"
                             : "");

        SF_INFO readFormat {};
        file = sf_open (output.getFullPathName().toRawUTF8(), SFM_READ, &readFormat);
        ASSERT_NE (file, nullptr);
        BroadcastInfo written {};
        EXPECT_EQ (sf_command (file, SFC_GET_BROADCAST_INFO, &written, sizeof (written)), SF_TRUE);
        sf_close (file);
        EXPECT_STREQ (written.description, "Album master");
        // Dropped values become 0x7fff, the mark for not measured, rather than 0; the rows that
        // were not dropped must come back as they went in.
        EXPECT_EQ (written.loudness_value, c.dropped ? 0x7fff : c.loudness);
        EXPECT_EQ (written.max_true_peak_level, c.dropped ? 0x7fff : c.truePeak);
    }
}

TEST_F (RenderTool, StandardInputAndOutputMakeAPipeline)
{
    for (const char* format : {"wav", "flac", "aiff"})
    {
        SCOPED_TRACE (format);
        const juce::String in = juce::String ("in.") + format, viaFile = juce::String ("file.") + format;
        makeInput (in, format, 24, 2, 48000.0, 0.5);

        // The shell's redirection gives the renderer no file name on either side, so it cannot
        // learn a format from an extension. The checks below then ask for the same format and
        // samples as a render by file name.
        const auto piped = shell ("cat " + in + " | \"$R\" - - --air 1 --box -2 > piped." + format, scratch.get());
        EXPECT_EQ (piped.exitCode, 0) << describe (piped);
        EXPECT_TRUE (piped.standardError.isEmpty()) << piped.standardError;

        const auto expected = renderOk (
            {(scratch / in).getFullPathName(), (scratch / viaFile).getFullPathName(), "--air", "1", "--box", "-2"},
            scratch / viaFile);
        const auto got = testaudio::read (scratch / (juce::String ("piped.") + format));
        EXPECT_EQ (got.formatName, expected.formatName);
        EXPECT_TRUE (testaudio::identical (got.samples, expected.samples));
    }
}

// A sanitizer's runtime opens files of its own: a tight open-file limit starves it first.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VANTOREL_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
// Kept inside its own conditional, because a preprocessor without __has_feature could not parse
// the test as part of one long condition.
#define VANTOREL_SANITIZED 1
#endif
#endif
#ifndef VANTOREL_SANITIZED
// Defined as 0 instead of left undefined, so that the tests can use it in ordinary C++ conditions.
#define VANTOREL_SANITIZED 0
#endif

TEST_F (RenderTool, WhatTheSystemRanShortOfIsNamed)
{
    struct Case
    {
        const char* commandLine;
        const char* messagePart;
        // Set for the row that lowers the descriptor limit, which is passed over in a sanitized
        // build; the other rows still run there.
        bool limitsDescriptors = false;
    };

    const Case cases[] = {
        // What the test runner leaves open is closed first, so the limit leaves the renderer
        // enough to start and too few to render.
        {"for fd in $(ls /proc/$$/fd); do [ \"$fd\" -gt 2 ] && eval \"exec $fd>&-\"; done; "
         "ulimit -n 8 && \"$R\" in.wav out.wav",
         "cannot write output \"out.wav\": too many open files", true},
        {"TMPDIR=/nonexistent \"$R\" in.wav - > /dev/null",
         "(standard output): no scratch file in TMPDIR \"/nonexistent\" (no such file or directory)"},
        {"TMPDIR=/nonexistent \"$R\" - out.wav < in.wav",
         "standard input: no scratch file in TMPDIR \"/nonexistent\" (no such file or directory)"},
    };

    makeInput ("in.wav", "wav", 16, 2, 48000.0, 0.1);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.commandLine);
        if (c.limitsDescriptors && VANTOREL_SANITIZED != 0)
            continue;
        const auto result = shell (c.commandLine, scratch.get());
        EXPECT_EQ (result.exitCode, 1) << describe (result);
        EXPECT_EQ (juce::StringArray::fromLines (result.standardError.trimEnd()).size(), 1) << result.standardError;
        EXPECT_TRUE (result.standardError.contains (c.messagePart)) << result.standardError;
        // The input must be the one file left, so neither a partial output nor a temporary may
        // remain after the failure.
        EXPECT_EQ (scratch.names(), juce::StringArray {"in.wav"});
    }
}

TEST_F (RenderTool, QuietLeavesOutTheProgress)
{
    const auto input = makeInput ("long.wav", "wav", 16, 1, 8000.0, 11.0);
    // renderOk fails on any text on stderr, so a single line of progress during the 11 seconds of
    // audio is enough to fail either spelling.
    for (const char* quiet : {"-q", "--quiet"})
        renderOk ({quiet, input.getFullPathName(), (scratch / "out.wav").getFullPathName()}, scratch / "out.wav");
}

TEST_F (RenderTool, OutputNamesThatAreNotUtf8OrAsLongAsNamesGoAreWritten)
{
    makeInput ("in.wav", "wav", 16, 2, 48000.0, 0.1);
    // 255 bytes is the longest name that Linux file systems commonly take. A temporary named by
    // adding to the output's name would be too long here.
    const auto longest = juce::String::repeatedString ("n", 251) + ".wav"; // 255 bytes

    // The first name is in bash's $'...' form, which turns \xff\xfe into two bytes that are not
    // valid UTF-8. The command line itself stays plain ASCII and can pass through juce::String.
    for (const juce::String& name : {juce::String ("$'out\\xff\\xfe.wav'"), longest})
    {
        SCOPED_TRACE (name);
        // Joined by &&, so exit code 0 means that the render worked, that the file has exactly
        // this name, and that it was removed. What is left in the folder is then the renderer's
        // doing.
        const auto result = shell ("\"$R\" in.wav " + name + " && test -f " + name + " && rm " + name, scratch.get());
        EXPECT_EQ (result.exitCode, 0) << describe (result);
        EXPECT_EQ (scratch.names(), juce::StringArray {"in.wav"}) << "a temporary was left behind";
    }
}

// ---- batches ---------------------------------------------------------------------------------------

TEST_F (RenderTool, ABatchRendersEachFileIntoTheFolderAndSumsUpTheFailures)
{
    (scratch / "album").createDirectory();
    (scratch / "out").createDirectory();
    makeInput ("album/one.wav", "wav", 24, 2, 44100.0, 0.3);
    makeInput ("album/two.flac", "flac", 16, 1, 48000.0, 0.3);
    (scratch / "album/three.wav").replaceWithText ("not audio");
    makeInput ("album/four.aiff", "aiff", 16, 2, 44100.0, 0.3);

    // The weight is given as --weight=-1 here and as two arguments in the single renders below, so
    // both spellings must mean the same.
    const auto result = render ({"--out-dir", "out", "--jobs", "2", "--air", "1.5", "--weight=-1", "album/one.wav",
                                 "album/two.flac", "album/three.wav", "album/four.aiff"},
                                scratch.get());
    EXPECT_EQ (result.exitCode, 1) << describe (result);

    const auto lines = juce::StringArray::fromLines (result.standardError.trimEnd());
    // The summary comes last and names the failed file as it was typed on the command line.
    EXPECT_EQ (lines[lines.size() - 1], "vantorel-render: error: 1 of 4 files failed: \"album/three.wav\"");
    EXPECT_TRUE (lines.contains ("vantorel-render: 4 of 4 files done")) << result.standardError;
    EXPECT_EQ (lines.size(), 6) << result.standardError; // one error, four counts, the summary

    // Every other file is done, each exactly as a render of its own makes it.
    for (const char* name : {"one.wav", "two.flac", "four.aiff"})
    {
        SCOPED_TRACE (name);
        const auto alone = scratch / (juce::String ("alone-") + name);
        const auto expected = renderOk ({(scratch / ("album/" + juce::String (name))).getFullPathName(),
                                         alone.getFullPathName(), "--air", "1.5", "--weight", "-1"},
                                        alone);
        // Compared with a render by itself, so neither the second job nor the failed file beside
        // it may influence the samples.
        EXPECT_TRUE (testaudio::identical (testaudio::read (scratch / ("out/" + juce::String (name))).samples,
                                           expected.samples));
    }
    EXPECT_FALSE ((scratch / "out/three.wav").exists());

    // Quiet: the failure and the summary only.
    const auto quiet = render ({"-q", "--out-dir", "out", "album/one.wav", "album/three.wav"}, scratch.get());
    EXPECT_EQ (juce::StringArray::fromLines (quiet.standardError.trimEnd()).size(), 2) << quiet.standardError;
}

TEST_F (RenderTool, ABatchFitsItsJobsToTheOpenFileLimit)
{
    if (VANTOREL_SANITIZED != 0)
        GTEST_SKIP() << "a sanitizer's runtime needs descriptors of its own";
    (scratch / "out").createDirectory();
    juce::String names;
    for (int i = 0; i < 30; ++i)
    {
        makeInput ("in" + juce::String (i) + ".wav", "wav", 16, 2, 48000.0, 0.05);
        names << " in" << i << ".wav";
    }

    // The limit is set in the shell started for this command and is inherited by the renderer, so
    // the test process keeps its own. 16 descriptors are far too few for 256 jobs, yet the batch
    // must finish by running fewer at a time.
    const auto result = shell ("ulimit -n 16 && \"$R\" -q --jobs 256 --out-dir out --air 1" + names, scratch.get());
    EXPECT_EQ (result.exitCode, 0) << describe (result);
    EXPECT_TRUE (result.standardError.startsWith ("vantorel-render: warning: --jobs 256: ")) << result.standardError;
    EXPECT_TRUE (result.standardError.trimEnd().endsWith ("as many as the open-file limit (ulimit -n) allows"));
    // Counts the results, since a file dropped for want of a descriptor would otherwise go
    // unnoticed behind the warning.
    EXPECT_EQ ((scratch / "out").getNumberOfChildFiles (juce::File::findFiles), 30);
}

TEST_F (RenderTool, ABatchRefusesTwoInputsOfOneNameBeforeWritingAnything)
{
    for (const char* folder : {"a", "b", "out"})
        (scratch / folder).createDirectory();
    makeInput ("a/song.wav", "wav", 16, 2, 48000.0, 0.1);
    makeInput ("b/song.wav", "wav", 16, 2, 48000.0, 0.1);
    makeInput ("a/other.wav", "wav", 16, 2, 48000.0, 0.1);

    // The file without a clash comes first on purpose: a check made file by file would already
    // have written it before reaching the two songs.
    const auto result = render ({"--out-dir", "out", "a/other.wav", "a/song.wav", "b/song.wav"}, scratch.get());
    EXPECT_EQ (result.exitCode, 2) << describe (result);
    EXPECT_TRUE (result.standardError.contains ("would both be written to")) << result.standardError;
    EXPECT_EQ (juce::StringArray::fromLines (result.standardError.trimEnd()).size(), 1);
    // Folders are counted too, so nothing at all may have been created in the output folder.
    EXPECT_EQ ((scratch / "out").getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}
} // namespace
