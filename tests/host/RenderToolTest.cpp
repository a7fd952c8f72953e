// vantorel-render as a user runs it: a separate process, files in, files out. What it reads,
// where it writes, and what it refuses.

#include "HandMadeAudio.h"
#include "RenderToolFixture.h"
#include "StateReader.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <tuple>
#include <vector>

namespace
{
using namespace rendertool;

// Runs the tool twice, once for the help and once for the version. Both must exit with 0 and leave
// standard error empty, so the text arrives on standard output, where a pager or a script can take
// it.
TEST_F (RenderTool, HelpDescribesEveryOption)
{
    const auto result = render ({"--help"});

    EXPECT_EQ (result.exitCode, 0);
    EXPECT_TRUE (result.standardError.isEmpty());
    EXPECT_TRUE (result.standardOutput.startsWith ("Usage: vantorel-render INPUT OUTPUT"));

    // The options are spelled out by hand, so a new one is demanded of the help text only once it
    // is added here. The option streamed after the check names the missing one when it fails.
    for (const char* option :
         {"--weight", "--body",      "--box",     "--voice",      "--bite",  "--air",
          "--stereo", "--bypass",    "--state",   "--save-state", "--block", "--replace-non-finite",
          "--bits",   "--no-dither", "--measure", "--out-dir",    "--jobs",  "--quiet",
          "-q",       "--version",   "--help"})
        EXPECT_TRUE (result.standardOutput.contains (option)) << option;

    // What help2man makes the man page's name line of.
    const auto version = render ({"--version"});
    EXPECT_EQ (version.exitCode, 0);
    EXPECT_TRUE (version.standardError.isEmpty());
    // trimEnd takes off the closing newline first. Left on, it would stay attached to the second
    // word, and the test for digits and dots below would fail on a good version.
    const auto words = juce::StringArray::fromTokens (version.standardOutput.trimEnd(), " ", "");
    // Exactly two words are asserted, not just expected, because both are indexed below. On
    // failure the whole output is printed.
    ASSERT_EQ (words.size(), 2) << version.standardOutput;
    EXPECT_EQ (words[0], "vantorel-render");
    // containsOnly is also true of an empty word, so a dot is asked for as well. "1.2" passes,
    // while "12" and "1.2-rc" do not.
    EXPECT_TRUE (words[1].containsOnly ("0123456789.") && words[1].contains (".")) << words[1];
}

// ---- lossless at the defaults, in every format and depth ---------------------------------

struct FileKind
{
    // Serves twice: as the format name handed to makeInput and, behind a dot, as the file
    // extension. An entry therefore has to use a spelling that works as both.
    const char* format;
    int bits; // 32: floating point
    int channels;
    double rate;
};

// GoogleTest finds this overload through the type's own namespace, so it must stay beside
// FileKind. Without it, a failing case would be listed as the raw bytes of the structure.
void PrintTo (const FileKind& kind, std::ostream* out)
{
    *out << kind.format << " " << kind.bits << " bits, " << kind.channels << " ch, " << kind.rate << " Hz";
}

class RenderToolFormats : public RenderTool, public testing::WithParamInterface<FileKind>
{
};

// Each kind is rendered twice, first with no settings and then with bypass on and faders moved.
// Both results must equal the samples read back from the input file, so what the input's own
// encoding did to the signal does not count as a difference.
TEST_P (RenderToolFormats, DefaultsAndBypassGiveTheInputBackBitForBit)
{
    const auto kind = GetParam();
    const juce::String extension = juce::String (".") + kind.format;
    const auto input = makeInput ("in" + extension, kind.format, kind.bits, kind.channels, kind.rate, 0.5);
    const auto original = testaudio::read (input);
    // Stops the case when the input has no usable rate, since comparing two renders with an input
    // that was not read would prove nothing.
    ASSERT_GT (original.sampleRate, 0.0);

    const auto output = scratch / ("out" + extension);
    const auto atDefaults = renderOk ({input.getFullPathName(), output.getFullPathName()}, output);

    EXPECT_TRUE (testaudio::identical (atDefaults.samples, original.samples));
    EXPECT_EQ (atDefaults.formatName, original.formatName);
    EXPECT_EQ (atDefaults.bitsPerSample, original.bitsPerSample);
    EXPECT_EQ (atDefaults.floatingPoint, original.floatingPoint);
    EXPECT_EQ (atDefaults.sampleRate, kind.rate);

    // The ON switch off (bypass on) ignores every fader from the first sample.
    const auto bypassed = renderOk ({input.getFullPathName(), output.getFullPathName(), "--bypass", "on", "--air", "3",
                                     "--weight", "-3", "--stereo", "side"},
                                    output);
    EXPECT_TRUE (testaudio::identical (bypassed.samples, original.samples));
}

INSTANTIATE_TEST_SUITE_P (EveryFormat, RenderToolFormats,
                          testing::Values (FileKind {"wav", 16, 1, 44100.0}, FileKind {"wav", 24, 2, 48000.0},
                                           FileKind {"wav", 32, 2, 96000.0}, FileKind {"aiff", 16, 2, 44100.0},
                                           FileKind {"aiff", 24, 1, 192000.0}, FileKind {"flac", 16, 2, 48000.0},
                                           FileKind {"flac", 24, 2, 88200.0}));

// The format comes from the output's extension, or from the input when there is none. The depth is
// carried over where the target can hold it, and the one case where it cannot must say so in a
// warning.
TEST_F (RenderTool, OutputFormatFollowsTheExtensionAndKeepsTheDepthItCan)
{
    struct Case
    {
        const char* inputFormat;
        int inputBits;
        const char* outputName;
        const char* expectedFormat;
        int expectedBits;
        // Compared with the whole of standard error, so the empty default means that the render
        // must be silent, not merely that no warning is looked for.
        const char* warning = "";
    };

    const Case cases[] = {
        {"wav", 24, "a.flac", "FLAC file", 24},
        {"flac", 16, "b.wav", "WAV file", 16},
        {"wav", 32, "c.aiff", "AIFF file", 32}, // float stays float: AIFF-C's fl32
        // FLAC holds no floats: the deepest integers players read, and a word that says so.
        {"wav", 32, "d.flac", "FLAC file", 24,
         "vantorel-render: warning: the 32-bit float input is written as 24-bit FLAC, the deepest FLAC holds\n"},
        {"aiff", 16, "e", "AIFF file", 16}, // no extension: the input's own format
        {"flac", 24, "f.aif", "AIFF file", 24},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.outputName);
        // The input is made and read back anew in each pass because names repeat with different
        // depths: in.wav holds 24-bit samples for the first case and 32-bit floats for later ones.
        const auto input =
            makeInput (juce::String ("in.") + c.inputFormat, c.inputFormat, c.inputBits, 2, 48000.0, 0.25);
        const auto original = testaudio::read (input);
        const auto output = scratch / c.outputName;
        const auto result = render ({input.getFullPathName(), output.getFullPathName()});
        EXPECT_EQ (result.exitCode, 0) << describe (result);
        EXPECT_EQ (result.standardError, c.warning);
        const auto rendered = testaudio::read (output);

        EXPECT_EQ (rendered.formatName, c.expectedFormat);
        // The expected depth also sets the tolerance below. With full scale at 1.0, 24-bit steps
        // are 2^-23 apart, so 2^-24 is half a step: enough for plain rounding to the nearest
        // value, too little for a sample that lands one step off.
        EXPECT_EQ (rendered.bitsPerSample, c.expectedBits);
        // Where the depth shrinks, only the rounding to it may differ.
        EXPECT_LE (testaudio::maxDifference (rendered.samples, original.samples), std::ldexp (1.0, -c.expectedBits));
    }
}

// ---- settings ------------------------------------------------------------------------------

TEST_F (RenderTool, GainsChangeTheSoundAndNotWithTheBlockSize)
{
    // Floating point input to a .wav output keeps floating point samples, so the comparisons below
    // see what the processing computed without a rounding to integers that could hide small
    // differences.
    const auto input = makeInput ("in.wav", "wav", 32, 2, 48000.0, 0.5);
    const auto original = testaudio::read (input);
    const juce::StringArray gains {"--air", "2", "--weight", "1.5", "--voice", "-2", "--stereo", "mid"};

    // The block size is part of the output's name, so each render has a file of its own and none
    // can be mistaken for an earlier one.
    auto renderWithBlock = [&] (const juce::String& block)
    {
        const auto output = scratch / ("out" + block + ".wav");
        juce::StringArray arguments {input.getFullPathName(), output.getFullPathName(), "--block", block};
        arguments.addArray (gains);
        return renderOk (arguments, output);
    };

    const auto reference = renderWithBlock ("512");
    // Shows that the gains did something. If the settings were ignored, the renders at every block
    // size would still agree with one another and the test would pass for the wrong reason.
    EXPECT_GT (testaudio::maxDifference (reference.samples, original.samples), 0.01);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < reference.samples.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (reference.samples.getSample (channel, i)));

    // The sizes run from the smallest accepted to the largest and mostly leave a short last block.
    // The input has 24000 frames: 333 goes in 72 times with 24 left over, and 8192 goes in twice
    // with 7616 left over. State carried from block to block must not depend on where the cuts
    // fall.
    for (const char* block : {"1", "7", "333", "8192"})
        EXPECT_TRUE (testaudio::identical (renderWithBlock (block).samples, reference.samples)) << "block " << block;
}

// A single channel has no side signal, so taking "side" literally would leave a mono file
// unprocessed. The choice must make no difference at all here, which is why the two renders are
// compared exactly.
TEST_F (RenderTool, MonoFilesTakeEveryBandWhateverTheStereoChoice)
{
    const auto input = makeInput ("mono.wav", "wav", 24, 1, 44100.0, 0.3);
    const auto both = scratch / "both.wav", side = scratch / "side.wav";

    const auto a = renderOk ({input.getFullPathName(), both.getFullPathName(), "--body", "2.5"}, both);
    const auto b =
        renderOk ({input.getFullPathName(), side.getFullPathName(), "--body", "2.5", "--stereo", "side"}, side);

    EXPECT_EQ (a.samples.getNumChannels(), 1);
    EXPECT_TRUE (testaudio::identical (a.samples, b.samples));
    // Guards the comparison above: two renders that both left the input alone would also be
    // identical, so the fader must be seen to have changed the sound.
    EXPECT_GT (testaudio::maxDifference (a.samples, testaudio::read (input).samples), 0.001);
}

// One render saves its settings, and four more show what reading them back means: alone, after an
// option, before an option, and against the same settings given by hand. Options act in the order
// they are written, and the audio is the evidence in each case.
TEST_F (RenderTool, SavedStateBringsTheSettingsBackAndLaterOptionsOverrideIt)
{
    const auto input = makeInput ("in.wav", "wav", 32, 2, 48000.0, 0.3);
    const auto state = scratch / "settings.state";
    auto path = [&] (const char* name) { return (scratch / name).getFullPathName(); };

    // Three parameters are moved off their defaults, one of them to a value with two decimals, so
    // that a state that dropped or rounded a setting would change the sound of the restored
    // render.
    const auto saved = renderOk ({input.getFullPathName(), path ("a.wav"), "--air", "2", "--box", "-1.37", "--stereo",
                                  "side", "--save-state", state.getFullPathName()},
                                 scratch / "a.wav");

    // The block is the processor's own: the "STATE" tree with each parameter's plain value.
    juce::MemoryBlock block;
    ASSERT_TRUE (state.loadFileAsData (block));
    // getXmlFromBinary checks the block's leading mark and length before parsing and gives null
    // when they do not fit. The check for null therefore tests the wrapping as well as the XML
    // inside it.
    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("STATE"));
    // Asserted because the next line dereferences the child; a state without this parameter should
    // fail the test rather than crash it.
    ASSERT_NE (xml->getChildByAttribute ("id", "box"), nullptr);
    // A tolerance is needed because -1.37 has no exact binary form. Single precision values near
    // it lie about 1.2e-7 apart, so 1.0e-6 accepts the nearest one and still notices rounding to a
    // coarser grid.
    EXPECT_NEAR (xml->getChildByAttribute ("id", "box")->getDoubleAttribute ("value"), -1.37, 1.0e-6);
    // The choice is stored as its position counted from 0 in "both, mid, side", which makes side
    // 2. Reordering the choices would change what saved states mean.
    EXPECT_EQ (xml->getChildByAttribute ("id", "stereo")->getIntAttribute ("value"), 2);

    const auto restored =
        renderOk ({input.getFullPathName(), path ("b.wav"), "--state", state.getFullPathName()}, scratch / "b.wav");
    EXPECT_TRUE (testaudio::identical (restored.samples, saved.samples));

    // Options before --state are replaced by it; options after it win.
    const auto before =
        renderOk ({input.getFullPathName(), path ("c.wav"), "--air", "-3", "--state", state.getFullPathName()},
                  scratch / "c.wav");
    EXPECT_TRUE (testaudio::identical (before.samples, saved.samples));

    const auto overridden = renderOk (
        {input.getFullPathName(), path ("d.wav"), "--state", state.getFullPathName(), "--air", "0"}, scratch / "d.wav");
    // The reference for the override: the same settings as the state, given by hand, with air left
    // at its default. Equality shows that --air 0 replaced one value and that box and stereo still
    // came from the state.
    const auto expected =
        renderOk ({input.getFullPathName(), path ("e.wav"), "--box", "-1.37", "--stereo", "side"}, scratch / "e.wav");
    EXPECT_TRUE (testaudio::identical (overridden.samples, expected.samples));
    // Rules out that the late --air was simply ignored, in which case the render would match the
    // one that saved the state.
    EXPECT_FALSE (testaudio::identical (overridden.samples, saved.samples));
}

// A flawed state is still used: each render must exit with 0, and standard error must hold exactly
// one line naming the state file, each item not taken as written and the value used instead. A
// change of wording in the tool has to be repeated in this table.
TEST_F (RenderTool, AStateFileNamesInOneWarningWhatWasNotTakenAsWritten)
{
    struct Case
    {
        const char* name;
        const char* stateXml; // inside <STATE>
        const char* warning;  // after "not taken as written: "; empty: no warning
    };

    // The values taken follow a pattern. Numbers outside the range go to the nearest end, so 100
    // and "inf" give +3.00 dB and a bypass of -1 gives Off. Text with no number in front gives
    // 0.00 dB, while "1.0junk" keeps its leading 1.0. For a repeated id the first entry counts,
    // and several findings are joined by "; " in the order listed.
    const Case cases[] = {
        {"as written", R"(<PARAM id="air" value="1.5"/><PARAM id="stereo" value="2"/>)", ""},
        {"above its range", R"(<PARAM id="air" value="100"/>)", "air = 100 (+3.00 dB taken)"},
        {"infinite", R"(<PARAM id="air" value="inf"/>)", "air = \"inf\", not a number (+3.00 dB taken)"},
        {"NaN", R"(<PARAM id="air" value="nan"/>)", "air = \"nan\", not a number (0.00 dB taken)"},
        {"a word", R"(<PARAM id="air" value="abc"/>)", "air = \"abc\", not a number (0.00 dB taken)"},
        {"a number and more", R"(<PARAM id="air" value="1.0junk"/>)",
         "air = \"1.0junk\", not a number (+1.00 dB taken)"},
        {"no choice", R"(<PARAM id="stereo" value="7"/>)", "stereo = 7 (Side taken)"},
        {"no switch", R"(<PARAM id="bypass" value="5"/>)", "bypass = 5 (On taken)"},
        {"unknown id", R"(<PARAM id="treble" value="1"/>)", "parameter \"treble\" (unknown, passed over)"},
        {"twice", R"(<PARAM id="air" value="1"/><PARAM id="air" value="2"/>)", "air listed again (the first is taken)"},
        {"newer", R"(<PARAM id="air" value="1"/><CURVE shape="4"/>)", "<CURVE> (unknown, passed over)"},
        {"two faults", R"(<PARAM id="air" value="9"/><PARAM id="bypass" value="-1"/>)",
         "air = 9 (+3.00 dB taken); bypass = -1 (Off taken)"},
    };

    const auto input = makeInput ("in.wav", "wav", 16, 2, 48000.0, 0.1);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // parseXML gives null for malformed text, so the check after it catches a slip in the
        // table itself before the tool is blamed for it.
        const auto xml = juce::parseXML (juce::String ("<STATE>") + c.stateXml + "</STATE>");
        ASSERT_NE (xml, nullptr);
        juce::MemoryBlock block;
        // Wraps the XML in the same binary form that a plug-in's saved state has, so the file gets
        // past the outer format check and the tool has to judge the contents.
        juce::AudioProcessor::copyXmlToBinary (*xml, block);
        const auto state = scratch / "odd.state";
        state.replaceWithData (block.getData(), block.getSize());

        const auto result = render (
            {input.getFullPathName(), (scratch / "out.wav").getFullPathName(), "--state", state.getFullPathName()});
        EXPECT_EQ (result.exitCode, 0) << describe (result);
        // A zero first character means an empty warning, and then nothing at all may be printed.
        // Otherwise the full line is built, newline included, so extra text before or after it
        // fails too.
        const juce::String expected = *c.warning == 0 ? juce::String()
                                                      : "vantorel-render: warning: state \"" + state.getFullPathName() +
                                                            "\": not taken as written: " + c.warning + "\n";
        EXPECT_EQ (result.standardError, expected);
    }
}

TEST_F (RenderTool, LongFilesReportProgressShortOnesStayQuiet)
{
    // Eleven seconds at a low rate: long enough to report, quick to process.
    const auto longInput = makeInput ("long.wav", "wav", 16, 1, 8000.0, 11.0);
    const auto result = render ({longInput.getFullPathName(), (scratch / "long-out.wav").getFullPathName()});

    EXPECT_EQ (result.exitCode, 0) << describe (result);
    juce::StringArray expected;
    for (int percent = 10; percent <= 100; percent += 10)
        expected.add ("vantorel-render: " + juce::String (percent) + "%");
    // The whole list is compared, so the ten lines from 10% to 100% must each come once and in
    // order, with nothing else on standard error. A render quick enough to pass several tenths
    // between two reports must still print each of them.
    EXPECT_EQ (juce::StringArray::fromLines (result.standardError.trimEnd()), expected) << result.standardError;

    // Nine seconds against the eleven above: the same rate, format and channel count, so the
    // length is what separates the quiet render from the reporting one.
    const auto shortInput = makeInput ("short.wav", "wav", 16, 1, 8000.0, 9.0);
    renderOk ({shortInput.getFullPathName(), (scratch / "short-out.wav").getFullPathName()}, scratch / "short-out.wav");
}

// Tries six spellings of the input for each of three files. The tool must recognise the file
// itself and not its name, and must do so before it opens the output for writing, since opening
// would already empty the input.
TEST_F (RenderTool, NeverWritesOverItsInputHoweverTheOutputIsNamed)
{
    // The folder has to exist for "folder/../song.wav" to be a usable path: the system looks up
    // each part in turn, and a missing folder would make the name fail for another reason.
    const auto folder = scratch / "folder";
    folder.createDirectory();

    for (const auto& [name, format, bits] : {std::tuple {"song.wav", "wav", 16}, std::tuple {"song.flac", "flac", 24},
                                             std::tuple {"float.wav", "wav", 32}})
    {
        SCOPED_TRACE (name);
        const auto input = makeInput (name, format, bits, 2, 44100.0, 0.2);
        juce::MemoryBlock before;
        input.loadFileAsData (before);

        // Two kinds of alias. A symbolic link can be resolved to the input's path, but a hard link
        // is a second name of equal standing with no path to follow, so it is recognised by the
        // file's identity and not by comparing names.
        const juce::String link = juce::String ("link-") + name, hard = juce::String ("hard-") + name;
        // The link holds the bare name, which the system resolves from the folder the link is in,
        // not from the folder the test runs in.
        ASSERT_EQ (::symlink (name, (scratch / link).getFullPathName().toRawUTF8()), 0);
        ASSERT_EQ (::link (input.getFullPathName().toRawUTF8(), (scratch / hard).getFullPathName().toRawUTF8()), 0);

        for (const auto& output : {juce::String (name), "./" + juce::String (name), "folder/../" + juce::String (name),
                                   link, hard, input.getFullPathName()})
        {
            // Run with the scratch folder as the working directory, because most of these names
            // are relative. The gain matters too: at the defaults a render gives the input back,
            // so an overwritten file could look untouched in the byte comparison below.
            const auto result = render ({name, output, "--air", "2"}, scratch.get());
            EXPECT_EQ (result.exitCode, 1) << output;
            EXPECT_TRUE (result.standardError.contains ("it is the input file")) << result.standardError;
            juce::MemoryBlock after;
            input.loadFileAsData (after);
            EXPECT_EQ (after, before) << output;
        }
    }
}

/** Whether the process holds an unnamed file open in folder (what O_TMPFILE gives). */
bool holdsUnnamedFileIn (pid_t pid, const juce::File& folder)
{
    // Under Linux each entry here is a link named after a descriptor. A file without a name shows
    // a target inside its folder that ends in "(deleted)", which is how the render's hidden output
    // can be seen from outside. If the process has gone, there are no entries and the answer is
    // false.
    const auto descriptors = juce::File ("/proc/" + juce::String (pid) + "/fd");
    for (const auto& entry : juce::RangedDirectoryIterator (descriptors, false, "*", juce::File::findFiles))
    {
        const auto target = entry.getFile().getNativeLinkedTarget();
        // The slash after the folder's path keeps a neighbour from matching: without it, a file in
        // "out2" would count as one in "out".
        if (target.startsWith (folder.getFullPathName() + "/") && target.endsWith ("(deleted)"))
            return true;
    }
    return false;
}

TEST_F (RenderTool, AnInterruptedOrKilledRenderLeavesNothingBehind)
{
    // A minute handed over one sample at a time: long enough to stop midway.
    const auto input = makeInput ("long.wav", "wav", 16, 2, 48000.0, 60.0);
    const auto output = scratch / "out.wav";

    // SIGTERM could be answered by a handler that cleans up, but SIGKILL cannot be caught. Passing
    // both means that the tidiness comes from the unnamed file, which the kernel drops when the
    // process's descriptors close.
    for (const int signalNumber : {SIGTERM, SIGKILL})
    {
        SCOPED_TRACE (signalNumber);
        // 17 is the length of the text in bytes, without its closing zero. The earlier content has
        // to survive, which shows that the output is replaced at the end and not emptied at the
        // start.
        output.replaceWithData ("an earlier render", 17);
        const auto before = scratch.names();

        const auto pid = CommandRunner::start (
            {tool().getFullPathName(), input.getFullPathName(), output.getFullPathName(), "--block", "1"});
        // This must stop the test before kill is reached: a process id of 0 would signal the
        // test's own group, and -1 everything it is allowed to signal.
        ASSERT_GT (pid, 0);

        // Wait until the render is being written beside the output, then stop it. A loaded
        // machine may take seconds to start the process, so the wait goes by the clock.
        bool writing = false;
        const auto giveUp = juce::Time::getMillisecondCounter() + 30000;
        while (!writing && juce::Time::getMillisecondCounter() < giveUp)
        {
            writing = holdsUnnamedFileIn (pid, scratch.get());
            if (!writing)
                juce::Thread::sleep (1);
        }
        ::kill (pid, signalNumber);
        int status = 0;
        // Waiting collects the process and also makes sure that it has ended and its descriptors
        // are closed before the folder is looked at.
        ASSERT_EQ (waitpid (pid, &status, 0), pid);

        // Judged only after the process has been stopped and collected, so a render that never
        // started writing is reported without leaving it running.
        EXPECT_TRUE (writing);
        // The tool must really die of the signal rather than exit with a code of its own, so that
        // a shell or parent process sees an interruption. This holds for SIGTERM as well, which a
        // handler could have turned into a normal exit.
        EXPECT_TRUE (WIFSIGNALED (status) && WTERMSIG (status) == signalNumber);
        EXPECT_EQ (scratch.names(), before);
        EXPECT_EQ (output.loadFileAsString(), "an earlier render");
    }
}

/** The processes whose parent is pid and that have not yet ended. */
std::vector<pid_t> rendersOf (pid_t pid)
{
    std::vector<pid_t> children;
    for (const auto& entry :
         juce::RangedDirectoryIterator (juce::File ("/proc"), false, "*", juce::File::findDirectories))
    {
        // The line has the form "123 (name) S 45 ...". A process may end between the listing and
        // this read, which gives an empty string, then too few fields, and the entry is passed
        // over.
        const auto stat = entry.getFile().getChildFile ("stat").loadFileAsString();
        // The name in parentheses may itself hold spaces and parentheses, so the split starts
        // after the last closing one. What remains, " S 45 ...", begins with a space, which makes
        // fields[0] empty, fields[1] the state and fields[2] the parent's id.
        const auto fields = juce::StringArray::fromTokens (stat.fromLastOccurrenceOf (")", false, false), " ", "");
        // State Z is a process that has ended but has not been collected by its parent. It keeps
        // its parent's id, so without this test finished renders would still be counted.
        if (fields.size() > 2 && fields[1] != "Z" && fields[2].getIntValue() == (int) pid)
            children.push_back ((pid_t) entry.getFile().getFileName().getIntValue());
    }
    return children;
}

bool isRunning (pid_t pid)
{
    // An ended process either has no stat file, which reads as an empty string, or stays listed in
    // state Z until its parent collects it. Both count as not running; otherwise a killed render
    // waiting to be collected would look like a survivor.
    const auto stat = juce::File ("/proc/" + juce::String (pid) + "/stat").loadFileAsString();
    return stat.isNotEmpty() && !stat.fromLastOccurrenceOf (")", false, false).trimStart().startsWith ("Z");
}

/** Starts a batch of three renders into out and waits, by the clock, until all three are
    writing. Returns the batch's process id and its renders'. */
std::pair<pid_t, std::vector<pid_t>> startWritingBatch (const juce::StringArray& command, const juce::File& out,
                                                        const juce::File& errors = juce::File ("/dev/null"))
{
    const auto pid = CommandRunner::start (command, "/dev/null", errors.getFullPathName().toRawUTF8());
    std::vector<pid_t> renders;
    // Gives up after 30 seconds. The pair then returned holds whichever renders were found last,
    // possibly none, so callers assert that there are three before they index or signal them.
    const auto giveUp = juce::Time::getMillisecondCounter() + 30000;
    while (juce::Time::getMillisecondCounter() < giveUp)
    {
        // Asked again in each round because the batch starts its renders one after another, and an
        // early look may find one or two of them.
        renders = rendersOf (pid);
        int writing = 0;
        for (const auto render : renders)
            writing += holdsUnnamedFileIn (render, out) ? 1 : 0;
        // Waiting for three unnamed files, not just three processes, makes sure that the signal
        // sent next hits renders that already have output to leave behind.
        if (writing == 3)
            break;
        juce::Thread::sleep (1);
    }
    return {pid, renders};
}

// Covers three ways for a batch to end early: one of its renders is signalled, the batch is asked
// to stop, and the batch is killed outright. In each case no render may go on and the output
// folder must stay empty.
TEST_F (RenderTool, ABatchStoppedOrKilledTakesItsRendersWithIt)
{
    // Ten silent minutes each that take no disk, rendered a sample at a time: long enough to stop.
    const auto out = scratch / "out";
    out.createDirectory();
    // Three jobs for the three inputs added below, so they all run at once. The order of the words
    // matters: the input names are appended last, after the options.
    juce::StringArray command {tool().getFullPathName(),
                               "-q",
                               "--out-dir",
                               out.getFullPathName(),
                               "--jobs",
                               "3",
                               "--air",
                               "1",
                               "--block",
                               "1"};
    for (const char* name : {"a.wav", "b.wav", "c.wav"})
    {
        // 48000 frames of 4 bytes for 600 seconds make 115,200,000 bytes. A WAV with a plain
        // header has 44 bytes before its samples, and its RIFF size leaves out the first 8, hence
        // 36 plus the data size.
        const int64_t dataBytes = 48000LL * 4 * 600;
        handmade::save (scratch / name,
                        handmade::wav ({1, 2, 48000, 4, 16}, {}, {false, true, 36 + dataBytes, dataBytes}));
        // Lengthens the file from its bare header to the size the header promises. The added part
        // reads as zeros, which is silence, and the file passes the check for inputs that end too
        // early.
        ASSERT_EQ (::truncate ((scratch / name).getFullPathName().toRawUTF8(), 44 + dataBytes), 0);
        command.add ((scratch / name).getFullPathName());
    }

    // One render stopped as a whole group would be: the batch stops all of it and says so.
    {
        const auto [pid, renders] = startWritingBatch (command, out, scratch / "errors.txt");
        // Asserted before renders[1] is used: indexing a shorter list would be undefined, and the
        // wrong process might be signalled.
        ASSERT_EQ (renders.size(), 3u);
        ::kill (renders[1], SIGTERM);
        int status = 0;
        ASSERT_EQ (waitpid (pid, &status, 0), pid);
        // The signal went to a render and not to the batch, so the batch exits normally with the
        // shell's convention for a signal: 128 + 15 = 143 for SIGTERM.
        EXPECT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 128 + SIGTERM) << status;
        // One line for the whole batch. All three files count as not rendered although one render
        // was signalled, because the batch stops the other two itself.
        EXPECT_EQ ((scratch / "errors.txt").loadFileAsString(),
                   "vantorel-render: error: the batch was stopped by SIGTERM: 3 of 3 files not rendered\n");
        // Checked at once, without a grace period: the batch was still in control here, so it has
        // to see its renders end before it exits itself.
        for (const auto render : renders)
            EXPECT_FALSE (isRunning (render)) << "a render outlived its batch";
        EXPECT_EQ (out.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    }

    for (const int signalNumber : {SIGTERM, SIGKILL})
    {
        SCOPED_TRACE (signalNumber);
        // The same command can run again because the output folder was found empty after the
        // previous round, so no earlier output is in the way.
        const auto [pid, renders] = startWritingBatch (command, out);
        ASSERT_EQ (renders.size(), 3u);
        ::kill (pid, signalNumber);
        int status = 0;
        ASSERT_EQ (waitpid (pid, &status, 0), pid);
        EXPECT_TRUE (WIFSIGNALED (status) && WTERMSIG (status) == signalNumber);

        // Its renders end at once, and none of them leaves an output behind.
        const auto giveUp = juce::Time::getMillisecondCounter() + 10000;
        // The renders are children of the batch and not of the test, so waitpid cannot be used on
        // them and their state is polled instead. The three share one deadline of ten seconds, and
        // the checks after the loop report any that passed it.
        for (const auto render : renders)
            while (isRunning (render) && juce::Time::getMillisecondCounter() < giveUp)
                juce::Thread::sleep (5);
        for (const auto render : renders)
            EXPECT_FALSE (isRunning (render)) << "a render outlived its batch";
        EXPECT_EQ (out.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0); // temporaries are hidden
    }
}

// An ignored signal stays ignored across exec, and a program that installs its own handler
// regardless would undo that. The batch has to leave SIGINT as it found it, in itself and in the
// renders it starts.
TEST_F (RenderTool, ABatchStartedIgnoringInterruptsKeepsIgnoringThem)
{
    // A background job of a script: SIGINT ignored from the start, by the batch and its renders.
    const auto out = scratch / "out";
    out.createDirectory();
    // The empty trap makes the shell ignore SIGINT, and exec then puts the tool in the shell's
    // place under the same process id. Without exec, the id would belong to bash and the renders
    // would be its grandchildren, which the search by parent would miss.
    juce::String line =
        "trap '' INT; exec '" + tool().getFullPathName() + "' -q --out-dir out --jobs 3 --air 1 --block 1";
    // Thirty seconds each, not ten minutes as above, because these renders have to run to their
    // end at one sample per block, yet last long enough for the signals to reach them midway.
    for (const char* name : {"a.wav", "b.wav", "c.wav"})
    {
        makeInput (name, "wav", 16, 2, 48000.0, 30.0);
        line << " " << name;
    }

    const auto [pid, renders] =
        startWritingBatch ({"/bin/bash", "-c", "cd '" + scratch.get().getFullPathName() + "' && " + line}, out);
    ASSERT_EQ (renders.size(), 3u);
    ::kill (pid, SIGINT);
    // The renders are signalled one by one as well, as a terminal's interrupt would reach every
    // process of a group. Signalling the batch alone would not show that they ignore it too.
    for (const auto render : renders)
        ::kill (render, SIGINT);
    int status = 0;
    ASSERT_EQ (waitpid (pid, &status, 0), pid);

    EXPECT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0) << status;
    // An exit code of 0 is not enough: each output must hold 48000 * 30 = 1,440,000 frames, so no
    // render was cut short and reported as complete.
    for (const char* name : {"a.wav", "b.wav", "c.wav"})
        EXPECT_EQ (testaudio::read (out.getChildFile (name)).samples.getNumSamples(), 48000 * 30) << name;
}

// ---- the input's own sample format and depth ----------------------------------------------

struct KeptFormat
{
    const char* format; // also the extension
    int bits;
    const char* formatName;
};

void PrintTo (const KeptFormat& kind, std::ostream* out)
{
    *out << kind.format << " " << kind.bits << "-bit integer";
}

// Covers integer depths for which the input has to be built by hand. Samples are compared as
// integers, because a float has 24 significant bits and would hide a loss in the low bits of a
// 32-bit sample.
class RenderToolKeepsTheFormat : public RenderTool, public testing::WithParamInterface<KeptFormat>
{
protected:
    /** Depths JUCE's writers do not write, made by hand; every bit of each sample is used. */
    juce::File makeHandMadeInput (const KeptFormat& kind, const handmade::Samples& samples)
    {
        const auto file = scratch / (juce::String ("in.") + kind.format);
        // Rounds up to whole bytes: 8 bits give 1 and 32 give 4.
        const int bytes = (kind.bits + 7) / 8;
        const auto frames = (int64_t) samples[0].size();
        const auto channels = (int) samples.size();

        // The containers store samples differently. WAV is little-endian with unsigned 8-bit
        // samples, which the last argument of pack asks for, while AIFF is big-endian and signed
        // at 8 bits too. Mixing them up would turn the test signal into noise.
        if (juce::String (kind.format) == "wav")
            handmade::save (file, handmade::wav ({1, channels, 48000, channels * bytes, kind.bits},
                                                 handmade::pack (samples, bytes, false, kind.bits == 8)));
        else if (juce::String (kind.format) == "aiff")
            handmade::save (file,
                            handmade::aiff (channels, kind.bits, frames, 48000, handmade::pack (samples, bytes, true)));
        else
            EXPECT_TRUE (handmade::writeFlac (file, kind.bits, samples, 48000));

        return file;
    }
};

TEST_P (RenderToolKeepsTheFormat, DefaultsGiveEverySampleBackAtTheSameDepth)
{
    const auto kind = GetParam();
    const auto samples = handmade::randomSamples (2, 6000, kind.bits);
    const auto input = makeHandMadeInput (kind, samples);
    // Checks the test's own writer first. If the hand-made file did not read back as intended, a
    // mismatch further down would wrongly point at the tool.
    ASSERT_EQ (testaudio::readIntegers (input), samples) << "the hand-made input reads back as made";

    const auto output = scratch / (juce::String ("out.") + kind.format);
    // With no settings and with bypass on the result must be the same, although the second run
    // also moves a fader that bypass has to make irrelevant.
    for (const juce::StringArray& settings : {juce::StringArray {}, juce::StringArray {"--bypass", "on", "--air", "3"}})
    {
        juce::StringArray arguments {input.getFullPathName(), output.getFullPathName()};
        arguments.addArray (settings);
        const auto rendered = renderOk (arguments, output);

        EXPECT_EQ (rendered.formatName, kind.formatName);
        EXPECT_EQ (rendered.bitsPerSample, kind.bits);
        EXPECT_FALSE (rendered.floatingPoint);
        EXPECT_TRUE (testaudio::readIntegers (output) == samples) << settings.joinIntoString (" ");
    }

    // Processing changes the sound, at the same depth.
    const auto processed = renderOk ({input.getFullPathName(), output.getFullPathName(), "--air", "2"}, output);
    EXPECT_EQ (processed.bitsPerSample, kind.bits);
    // The counterpart of the loop above: with a gain applied the samples have to differ, so
    // equality there cannot come from a tool that copies its input whatever the settings.
    EXPECT_FALSE (testaudio::readIntegers (output) == samples);
}

// Here 32 means integers, unlike the 32 of FileKind, which means floating point. Both kinds of
// 32-bit WAV have to keep their own type.
INSTANTIATE_TEST_SUITE_P (HandMade, RenderToolKeepsTheFormat,
                          testing::Values (KeptFormat {"wav", 8, "WAV file"}, KeptFormat {"wav", 32, "WAV file"},
                                           KeptFormat {"aiff", 8, "AIFF file"}, KeptFormat {"aiff", 32, "AIFF file"},
                                           KeptFormat {"flac", 8, "FLAC file"}));

TEST_F (RenderTool, A32BitFileIsProcessedAtFullPrecision)
{
    // The processing is linear: processed separately, the top 24 bits of each sample and the
    // 8 bits below them must add up to the whole sample processed, to within the rounding of the
    // three results. A float anywhere on the way would lose the low bits (64 steps of 2^-31 and
    // more at this level); double precision keeps them.
    const auto high = handmade::randomSamples (2, 6000, 24);
    auto low = high, whole = high;
    juce::Random random (3);
    for (size_t channel = 0; channel < 2; ++channel)
        for (size_t i = 0; i < high[channel].size(); ++i)
        {
            // nextInt (256) gives 0 to 255, so the low part runs from -128 to 127. The fixed seed
            // gives the same numbers in each run, which makes a failure repeatable.
            low[channel][i] = random.nextInt (256) - 128;
            whole[channel][i] = high[channel][i] + low[channel][i];
        }

    // Renders one of the three signals with the same settings. These must not vary between the
    // calls, since the sum rule holds only for one and the same linear processing.
    const auto render32 = [this] (const handmade::Samples& samples, const char* name)
    {
        const auto input = scratch / (juce::String (name) + ".wav");
        handmade::save (input, handmade::wav ({1, 2, 48000, 8, 32}, handmade::pack (samples, 4, false)));
        const auto output = scratch / (juce::String (name) + "-out.wav");
        renderOk (
            {input.getFullPathName(), output.getFullPathName(), "--air", "2", "--weight", "-1", "--stereo", "mid"},
            output);
        return testaudio::readIntegers (output);
    };

    const auto a = render32 (high, "high"), b = render32 (low, "low"), sum = render32 (whole, "whole");
    ASSERT_EQ (a.size(), 2u);
    ASSERT_EQ (b.size(), 2u);
    ASSERT_EQ (sum.size(), 2u);

    int64_t worst = 0, lowTotal = 0;
    for (size_t channel = 0; channel < 2; ++channel)
        for (size_t i = 0; i < a[channel].size(); ++i)
        {
            // Widening the first operand makes the whole expression 64-bit. The difference of
            // 32-bit samples could otherwise overflow before abs sees it.
            worst = std::max (worst, std::abs ((int64_t) sum[channel][i] - a[channel][i] - b[channel][i]));
            lowTotal += std::abs ((int64_t) b[channel][i]);
        }

    // Without this, a tool that turned the low part into silence could still come close in the
    // sum, and the lost precision would go unnoticed.
    EXPECT_GT (lowTotal, 0) << "the low bits were lost on their own";
    // Each of the three results may be off by half a step, 1.5 steps together, so a limit of 2
    // admits the rounding and hardly anything beyond it.
    EXPECT_LE (worst, 2) << "in steps of 2^-31";
}

TEST_F (RenderTool, UnusualButValidWavLayoutsAreReadRight)
{
    struct Case
    {
        const char* name;
        handmade::WavFormat format;
        handmade::WavLayout layout;
        int bits;
    };

    // The format's fields are the format tag, channels, rate, bytes per frame and bits; the first
    // field of the layout puts the data chunk ahead of the fmt chunk. The slot a sample occupies
    // can be wider than its bits, as in the first case: 4 bytes for 2 channels are 16-bit slots
    // holding 12 bits.
    const Case cases[] = {
        {"12-bit samples in 16-bit slots", {1, 2, 48000, 4, 12}, {}, 12},
        {"8-bit mono", {1, 1, 48000, 1, 8}, {}, 8},
        {"data chunk before the fmt chunk", {1, 2, 48000, 4, 16}, {true}, 16},
        {"data chunk of an odd length before the fmt chunk", {1, 1, 48000, 1, 8}, {true}, 8},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // An odd number of frames on purpose. For 8-bit mono it makes 3001 bytes of data, and RIFF
        // chunks start at even offsets, so a padding byte follows. A reader that forgets it would
        // look for the fmt chunk one byte too early.
        const auto samples = handmade::randomSamples (c.format.channels, 3001, c.bits);
        const int slot = c.format.blockAlign / c.format.channels;
        const auto input = scratch / "in.wav";
        handmade::save (input, handmade::wav (c.format, handmade::pack (samples, slot, false, slot == 1), c.layout));

        const auto output = scratch / "out.wav";
        const auto rendered = renderOk ({input.getFullPathName(), output.getFullPathName()}, output);
        // The output is as deep as the slot, not as the bits the header declares, so the 12-bit
        // input comes back as 16-bit with the same sample values.
        EXPECT_EQ (rendered.bitsPerSample, slot * 8);
        EXPECT_TRUE (testaudio::readIntegers (output) == samples);
    }
}

// ---- where the output goes -----------------------------------------------------------------

/** Renders into a FIFO the test reads from, as a pipeline's next program would. */
struct FifoRender
{
    // Stays -1 when the FIFO cannot be opened, the tool does not start, nothing arrives for too
    // long, or the tool dies of a signal. A check for 0 therefore fails in each of these cases.
    int exitCode = -1;
    juce::MemoryBlock bytes;
    juce::String standardError;
};

FifoRender renderIntoFifo (const juce::StringArray& arguments, const juce::File& fifo)
{
    FifoRender result;
    const juce::TemporaryFile errCapture (".txt");

    // Opened without blocking, so that a tool that never opens the FIFO cannot hang the test.
    const int descriptor = ::open (fifo.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK);
    if (descriptor < 0)
        return result;

    juce::StringArray command {tool().getFullPathName()};
    command.addArray (arguments);
    // Started only once the reading end is open, so the tool's own open for writing finds a reader
    // and does not wait for one.
    const auto pid = CommandRunner::start (command, "/dev/null", errCapture.getFile().getFullPathName().toRawUTF8());

    char buffer[65536];
    // Counts rounds in a row without data, and any data sets the count back to 0. With half a
    // millisecond of sleep in each, 60000 rounds are at least 30 seconds of silence, so a long
    // render is not cut off as long as it keeps writing.
    for (int idle = 0; pid > 0 && idle < 60000;)
    {
        // Gives 0 when no writer has the FIFO open and -1 when one does but has written nothing
        // yet. Neither means that the render is over, so the end is taken from the process and not
        // from the pipe.
        const auto got = ::read (descriptor, buffer, sizeof (buffer));
        if (got > 0)
        {
            result.bytes.append (buffer, (size_t) got);
            idle = 0;
            continue;
        }

        int status = 0;
        // WNOHANG makes this a question rather than a wait. Blocking here would stop the draining,
        // and a tool with more to write than the pipe holds would then wait for the test while the
        // test waits for it.
        if (::waitpid (pid, &status, WNOHANG) == pid)
        {
            // What the tool wrote before it went may still be in the pipe.
            for (ssize_t rest; (rest = ::read (descriptor, buffer, sizeof (buffer))) > 0;)
                result.bytes.append (buffer, (size_t) rest);
            result.exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : -1;
            break;
        }

        ::usleep (500);
        ++idle;
    }

    ::close (descriptor);
    result.standardError = errCapture.getFile().loadFileAsString();
    return result;
}

bool isKind (const juce::File& file, mode_t kind)
{
    // The word struct is needed because stat is also the name of a function, and the empty braces
    // set the fields to zero.
    struct stat info
    {
    };
    // lstat looks at the name itself, where stat would follow a symbolic link and report its
    // target. S_IFMT keeps just the bits for the file's type, so permissions play no part in the
    // comparison.
    return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0 && (info.st_mode & S_IFMT) == kind;
}

// A FIFO cannot be replaced by renaming a finished file onto it without ceasing to be one, and
// nothing written to it can be gone back to. The headers must therefore be right as they pass
// through, which reading the received bytes as a file puts to the test.
TEST_F (RenderTool, AFifoIsWrittenDirectlyInEveryFormatAndStaysAFifo)
{
    for (const char* format : {"wav", "aiff", "flac"})
    {
        SCOPED_TRACE (format);
        const auto input = makeInput (juce::String ("in.") + format, format, 24, 2, 44100.0, 0.4);
        const auto fifo = scratch / (juce::String ("pipe.") + format);
        ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0644), 0);

        const auto result = renderIntoFifo ({input.getFullPathName(), fifo.getFullPathName(), "--body", "1"}, fifo);
        EXPECT_EQ (result.exitCode, 0) << result.standardError;
        EXPECT_TRUE (isKind (fifo, S_IFIFO));

        // What came through the FIFO is the file a regular output gets, sample for sample.
        const auto received = scratch / (juce::String ("received.") + format);
        received.replaceWithData (result.bytes.getData(), result.bytes.getSize());
        const auto regular = scratch / (juce::String ("regular.") + format);
        // An ordinary render with the same settings is the reference. The exact comparison below
        // also requires that two runs over one input give the same samples.
        const auto expected = renderOk ({input.getFullPathName(), regular.getFullPathName(), "--body", "1"}, regular);
        const auto got = testaudio::read (received);
        EXPECT_EQ (got.formatName, expected.formatName);
        EXPECT_EQ (got.bitsPerSample, 24);
        EXPECT_TRUE (testaudio::identical (got.samples, expected.samples));

        for (const auto& name : scratch.names())
            EXPECT_FALSE (name.startsWith (".")) << "temporary left behind: " << name;
    }
}

TEST_F (RenderTool, ADeviceIsWrittenDirectlyAndStaysADevice)
{
    // A null device of the test's own, so that a fault cannot harm the system's /dev/null.
    const auto device = scratch / "null";
    // Character device 1, 3 is the null device on Linux. An ordinary user is not allowed to make
    // one, so the test is skipped there rather than failed.
    if (::mknod (device.getFullPathName().toRawUTF8(), S_IFCHR | 0666, makedev (1, 3)) != 0)
        GTEST_SKIP() << "making a device node needs root";

    const auto input = makeInput ("in.wav", "wav", 16, 2, 48000.0, 0.3);
    const auto result = render ({input.getFullPathName(), device.getFullPathName()});

    EXPECT_EQ (result.exitCode, 0) << describe (result);
    EXPECT_TRUE (isKind (device, S_IFCHR));
    // The exact list shows both that the node was not replaced under another name and that no
    // temporary file was left next to it.
    EXPECT_EQ (scratch.names(), (juce::StringArray {"in.wav", "null"}));
}

TEST_F (RenderTool, DashWritesToStandardOutput)
{
    for (const char* format : {"wav", "flac"})
    {
        SCOPED_TRACE (format);
        const auto input = makeInput (juce::String ("in.") + format, format, 16, 2, 48000.0, 0.3);
        const auto result = render ({input.getFullPathName(), "-"});
        EXPECT_EQ (result.exitCode, 0) << describe (result);
        EXPECT_TRUE (result.standardError.isEmpty()) << result.standardError;

        const auto received = scratch / (juce::String ("received.") + format);
        // Taken from the raw bytes of standard output, since turning audio into text and back
        // would alter it. A dash has no extension, so the output has the input's format and the
        // received file can carry that extension.
        received.replaceWithData (result.standardOutputBytes.getData(), result.standardOutputBytes.getSize());
        EXPECT_TRUE (testaudio::identical (testaudio::read (received).samples, testaudio::read (input).samples));
        EXPECT_FALSE ((scratch / "-").exists());
    }
}

// The audio has to go to the file the link points at. Renaming a finished render onto the link's
// own name would destroy the link and leave the target as it was.
TEST_F (RenderTool, ASymlinkAtTheOutputStaysALinkAndItsTargetGetsTheAudio)
{
    const auto input = makeInput ("in.wav", "wav", 16, 2, 48000.0, 0.3);
    const auto expected = testaudio::read (input);
    const auto folder = scratch / "real";
    folder.createDirectory();
    folder.getChildFile ("old.wav").replaceWithText ("an earlier render");

    // One link to an existing file, one to a name that does not exist yet; both relative.
    for (const char* targetName : {"old.wav", "new.wav"})
    {
        SCOPED_TRACE (targetName);
        const auto link = scratch / (juce::String ("link-") + targetName);
        ASSERT_EQ (::symlink ((juce::String ("real/") + targetName).toRawUTF8(), link.getFullPathName().toRawUTF8()),
                   0);

        const auto result = render ({input.getFullPathName(), link.getFullPathName()});
        EXPECT_EQ (result.exitCode, 0) << describe (result);
        EXPECT_TRUE (isKind (link, S_IFLNK));
        EXPECT_TRUE (
            testaudio::identical (testaudio::read (folder.getChildFile (targetName)).samples, expected.samples));
    }

    // Counts the files without and then with hidden ones. The numbers differ if a temporary whose
    // name starts with a dot was left in the target's folder, where a render replacing that file
    // would put it.
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles, false, "*").size(),
               folder.findChildFiles (juce::File::findFiles, false, "*").size())
        << "temporary left behind";
    for (const auto& name : scratch.names())
        EXPECT_FALSE (name.startsWith (".")) << name;
}

TEST_F (RenderTool, AReplacedOutputKeepsItsPermissions)
{
    const auto input = makeInput ("in.wav", "wav", 16, 1, 48000.0, 0.1);
    const auto output = scratch / "out.wav";

    // The modes are chosen so that a default would not pass by chance. With the common umask of
    // 022 a new file gets 0644, which is none of these: 0664 would lose group write, and 0600
    // would become readable by others.
    for (const mode_t mode : {mode_t {0600}, mode_t {0640}, mode_t {0604}, mode_t {0664}})
    {
        output.replaceWithText ("an earlier render");
        ASSERT_EQ (::chmod (output.getFullPathName().toRawUTF8(), mode), 0);

        renderOk ({input.getFullPathName(), output.getFullPathName()}, output);

        struct stat info
        {
        };
        ASSERT_EQ (::stat (output.getFullPathName().toRawUTF8(), &info), 0);
        // 07777 keeps the permission bits and drops the file type that shares the field, without
        // which no mode would match.
        EXPECT_EQ (info.st_mode & 07777, mode) << std::oct << mode;
    }
}

TEST_F (RenderTool, DoubleDashEndsTheOptions)
{
    makeInput ("-in.wav", "wav", 16, 2, 48000.0, 0.1);
    // The names stay relative and the tool runs in the scratch folder, because a full path starts
    // with a slash and would never be taken for an option. Without the double dash, "-in.wav"
    // would be read as one.
    const auto result =
        CommandRunner::run ({tool().getFullPathName(), "--air", "1", "--", "-in.wav", "-out.wav"}, scratch.get());

    EXPECT_EQ (result.exitCode, 0) << describe (result);
    // A tenth of a second at 48000 Hz is 4800 frames, which shows that the oddly named input was
    // read in full.
    EXPECT_EQ (testaudio::read (scratch / "-out.wav").samples.getNumSamples(), 4800);
}

// ---- non-finite input ------------------------------------------------------------------------

TEST_F (RenderTool, NonFiniteSamplesBecomeSilenceWhenAskedWithAWarningThatCountsThem)
{
    auto samples = testaudio::musicLike (2, 48000.0, 9600);
    // Copied before any damage is done. The loop then writes silence here wherever the other copy
    // gets a NaN, so this becomes the file that the replacement is expected to amount to.
    auto clean = samples;
    // Frames 100 to 123 are 24 samples, and the infinity in the other channel makes 25, the number
    // the warning must give.
    for (int i = 100; i < 124; ++i)
    {
        samples.setSample (0, i, std::numeric_limits<float>::quiet_NaN());
        clean.setSample (0, i, 0.0f);
    }
    samples.setSample (1, 5000, std::numeric_limits<float>::infinity());
    clean.setSample (1, 5000, 0.0f);
    testaudio::write (scratch / "dirty.wav", "wav", 32, samples, 48000.0);
    testaudio::write (scratch / "clean.wav", "wav", 32, clean, 48000.0);

    // Mid/side mixes the channels: a NaN left in would spread into the other one.
    const juce::StringArray settings {"--air", "2", "--stereo", "mid"};
    // --replace-non-finite stands between the file names and the settings and takes no value, so
    // the word after it has to be read as the next option.
    juce::StringArray arguments {(scratch / "dirty.wav").getFullPathName(), (scratch / "a.wav").getFullPathName(),
                                 "--replace-non-finite"};
    arguments.addArray (settings);
    const auto result = render (arguments);

    EXPECT_EQ (result.exitCode, 0) << describe (result);
    const auto lines = juce::StringArray::fromLines (result.standardError.trimEnd());
    ASSERT_EQ (lines.size(), 1) << result.standardError;
    EXPECT_TRUE (lines[0].startsWith ("vantorel-render: warning: replacing 25 non-finite sample(s)")) << lines[0];
    EXPECT_TRUE (lines[0].contains ("frame 100")) << lines[0];

    juce::StringArray cleanArguments {(scratch / "clean.wav").getFullPathName(), (scratch / "b.wav").getFullPathName()};
    cleanArguments.addArray (settings);
    // Renders the copy with silence already in place. An exact match shows that the bad samples
    // are replaced before the processing, since a filter that had seen one NaN would carry it on
    // into later samples.
    const auto expected = renderOk (cleanArguments, scratch / "b.wav");
    EXPECT_TRUE (testaudio::identical (testaudio::read (scratch / "a.wav").samples, expected.samples));
}

// ---- command lines that must fail cleanly --------------------------------------------------

struct BadInvocation
{
    // Becomes part of the test's name through the function given at the instantiation, so it must
    // be unique in the table and hold nothing but letters, digits and underscores.
    const char* name;
    std::vector<const char*> arguments; // {in} {out} {dir} {text} {quad} {other} {lower} {deep} are filled in
    // In the table, 2 goes with command lines that are refused as such, unusable batch folders
    // included, and 1 with an input, output or state that cannot be used.
    int exitCode;
    const char* messagePart;
    bool needsOrdinaryUser = false; // permissions mean nothing to root
};

void PrintTo (const BadInvocation& invocation, std::ostream* out)
{
    *out << invocation.name;
}

class RenderToolErrors : public RenderTool, public testing::WithParamInterface<BadInvocation>
{
protected:
    // Fills in the placeholders. They may be part of a longer word, so "{dir}/missing.wav" becomes
    // a path in the scratch folder, and words without one pass through unchanged. The table can
    // thus be written before any scratch folder exists.
    juce::StringArray argumentsFor (const BadInvocation& invocation)
    {
        juce::StringArray arguments;
        for (const char* word : invocation.arguments)
        {
            juce::String text (word);
            text = text.replace ("{in}", (scratch / "in.wav").getFullPathName())
                       .replace ("{out}", (scratch / "out.wav").getFullPathName())
                       .replace ("{text}", (scratch / "notes.txt").getFullPathName())
                       .replace ("{quad}", (scratch / "quad.wav").getFullPathName())
                       .replace ("{other}", (scratch / "other.state").getFullPathName())
                       .replace ("{lower}", (scratch / "lower.state").getFullPathName())
                       .replace ("{deep}", (scratch / "deep.state").getFullPathName())
                       .replace ("{dir}", scratch.get().getFullPathName());
            arguments.add (text);
        }
        return arguments;
    }

    // Builds the files for the whole table, whichever case is running. A new case that needs a
    // special file gets it here, and it must be made before expectCleanFailure takes its list of
    // names.
    void makeFixtures()
    {
        makeInput ("in.wav", "wav", 16, 2, 48000.0, 0.1);
        testaudio::write (scratch / "quad.wav", "wav", 16, testaudio::musicLike (4, 48000.0, 480), 48000.0);
        (scratch / "notes.txt").replaceWithText ("not audio at all\n");

        // A WAV cut short: its header promises far more than it holds.
        makeInput ("whole.wav", "wav", 16, 2, 48000.0, 0.2);
        // The full file holds 0.2 s * 48000 * 4 = 38400 bytes of samples. Keeping the first 4000
        // bytes leaves the header intact with its promise of the full length, so the shortage
        // shows only when that length is compared with the file.
        juce::MemoryBlock whole;
        (scratch / "whole.wav").loadFileAsData (whole);
        (scratch / "cut.wav").replaceWithData (whole.getData(), 4000);
        (scratch / "whole.wav").deleteFile();
        (scratch / "folder").createDirectory();

        // Saves an empty element of the given name in the proper binary form. The file can be
        // unwrapped and parsed without trouble, so the refusal has to come from the root's name,
        // whose case counts: "state" is not "STATE".
        const auto writeState = [this] (const char* root, const char* file)
        {
            juce::MemoryBlock block;
            juce::AudioProcessor::copyXmlToBinary (juce::XmlElement (root), block);
            (scratch / file).replaceWithData (block.getData(), block.getSize());
        };
        writeState ("OTHER", "other.state");
        writeState ("state", "lower.state");

        // Nested far deeper than any state of ours: JUCE's XML reader would recurse into it
        // until the stack runs out.
        const auto deep = "<STATE>" + juce::String::repeatedString ("<a>", vantorel::maxStateBytes / 4) + "</STATE>";
        // Put together byte by byte because unclosed elements cannot be held in an XmlElement: a
        // mark, the text's length, the text and a closing zero, as copyXmlToBinary lays them out.
        // Each "<a>" has three bytes and there are maxStateBytes / 4 of them, about three quarters
        // of the limit, so the size check lets the file through and the nesting has to be caught.
        juce::MemoryOutputStream deepBlock;
        deepBlock.write ("VC2!", 4);
        deepBlock.writeInt ((int) deep.getNumBytesAsUTF8());
        deepBlock << deep;
        deepBlock.writeByte (0);
        (scratch / "deep.state").replaceWithData (deepBlock.getData(), deepBlock.getDataSize());

        // State files that must be refused unread: one larger than any state, a FIFO no one writes.
        (scratch / "large.state")
            .replaceWithData (juce::MemoryBlock (vantorel::maxStateBytes + 1, true).getData(),
                              (size_t) vantorel::maxStateBytes + 1);
        ::mkfifo ((scratch / "fifo.state").getFullPathName().toRawUTF8(), 0644);

        // The folder is closed to writing last, since the file inside could not be made
        // afterwards. Mode 0555 still lets it be listed and entered, so what fails is creating an
        // output in it.
        const auto locked = scratch / "locked";
        locked.createDirectory();
        locked.getChildFile ("in.wav").replaceWithText ("RIFF");
        (scratch / "unreadable.wav").replaceWithData ("RIFF", 4);
        (scratch / "unreadable.wav").setReadOnly (true);
        ::chmod ((scratch / "unreadable.wav").getFullPathName().toRawUTF8(), 0);
        ::chmod (locked.getFullPathName().toRawUTF8(), 0555);

        // Other names for the input, and for the output (which may not exist yet).
        ASSERT_EQ (::symlink ("in.wav", (scratch / "in-link.wav").getFullPathName().toRawUTF8()), 0);
        ASSERT_EQ (::link ((scratch / "in.wav").getFullPathName().toRawUTF8(),
                           (scratch / "in-hard.wav").getFullPathName().toRawUTF8()),
                   0);
        // With no out.wav yet, this link leads nowhere. Its target must still be recognised as the
        // output, which cannot be done by comparing two existing files.
        ASSERT_EQ (::symlink ("out.wav", (scratch / "out-link.wav").getFullPathName().toRawUTF8()), 0);

        // Headers that lie, and encodings this tool does not read.
        const auto pcm = handmade::pack (handmade::randomSamples (2, 480, 16), 2, false);
        // Here pcm is 480 frames of 4 bytes, 1920 in all, the number one of the messages quotes.
        // The RIFF size of 8 claims that the file ends before those bytes begin.
        handmade::save (scratch / "riff8.wav", handmade::wav ({1, 2, 48000, 4, 16}, pcm, {false, true, 8}));
        handmade::save (scratch / "nodata.wav", handmade::wav ({1, 2, 48000, 4, 16}, pcm, {false, false}));
        // One 16-bit channel takes 2 bytes per frame, but the header says 4.
        handmade::save (scratch / "misaligned.wav", handmade::wav ({1, 1, 48000, 4, 16}, pcm));
        handmade::save (scratch / "empty.wav", handmade::wav ({1, 2, 48000, 4, 16}, {}));
        handmade::save (scratch / "unsized.wav", handmade::wav ({1, 2, 48000, 4, 16}, pcm, {false, true, -1, 0}));
        handmade::save (scratch / "rate0.wav", handmade::wav ({1, 2, 0, 4, 16}, pcm));
        handmade::save (scratch / "mute.wav", handmade::wav ({1, 0, 48000, 4, 16}, pcm));
        makeInput ("fast.wav", "wav", 16, 2, 256000.0, 0.01);
        handmade::save (scratch / "adpcm.wav", handmade::wav ({2, 2, 48000, 2048, 4}, pcm));
        // 32768 is one more than a signed 16-bit number can hold, so a reader that stores the
        // channel count in one would see a negative number.
        handmade::save (scratch / "many.wav", handmade::wav ({1, 32768, 48000, 0, 16}, pcm));
        handmade::save (scratch / "many.aiff", handmade::aiff (40000, 16, 0, 48000, {}));
        EXPECT_TRUE (handmade::writeFlac (scratch / "twelve.flac", 12, handmade::randomSamples (2, 480, 12), 48000));
        // The header announces 4800 frames, but pcm holds a tenth of that.
        handmade::save (scratch / "cut.aiff", handmade::aiff (2, 16, 4800, 48000, pcm));

        // A WAV of nearly 4 GB that takes no disk (sparse); as AIFF it would pass the format's limit.
        const int64_t hugeData = 4294967256;
        // The RIFF size is 36 + 4294967256 = 4294967292, three short of the largest 32-bit number,
        // so the WAV is valid. An AIFF needs at least 46 bytes around its samples within the size
        // it states, which makes 4294967302, too much for its 32-bit field.
        const auto huge = scratch / "huge.wav";
        handmade::save (huge, handmade::wav ({1, 2, 48000, 4, 16}, {}, {false, true, 36 + hugeData, hugeData}));
        ASSERT_EQ (::truncate (huge.getFullPathName().toRawUTF8(), 44 + hugeData), 0);

        // The later fault is put in first and in the other channel, so the message has to follow
        // the order of the frames: the NaN at frame 100, which is 100 / 48000 = 0.002 s, in the
        // channel with index 0, reported as channel 1.
        auto withNonFinite = testaudio::musicLike (2, 48000.0, 4800);
        withNonFinite.setSample (1, 2000, std::numeric_limits<float>::infinity());
        withNonFinite.setSample (0, 100, std::numeric_limits<float>::quiet_NaN());
        testaudio::write (scratch / "nan.wav", "wav", 32, withNonFinite, 48000.0);

        // FLAC files cut short or damaged midway.
        makeInput ("whole.flac", "flac", 16, 2, 48000.0, 1.0);
        juce::MemoryBlock flac;
        (scratch / "whole.flac").loadFileAsData (flac);
        (scratch / "whole.flac").deleteFile();
        (scratch / "cut100.flac").replaceWithData (flac.getData(), 100);
        (scratch / "half.flac").replaceWithData (flac.getData(), flac.getSize() / 2);
        // Inverting each bit guarantees that all 16 bytes change, whatever they held. The start of
        // the file stays intact, so it opens normally and the damage is met only while decoding.
        for (size_t i = flac.getSize() / 2; i < flac.getSize() / 2 + 16; ++i)
            flac[i] = (char) ~flac[i];
        (scratch / "flipped.flac").replaceWithData (flac.getData(), flac.getSize());
    }

    // The checks shared by both tests of a bad command line. The input must keep its bytes,
    // standard error must be one error line with the expected words, and the scratch folder must
    // list the same names as before.
    void expectCleanFailure (const BadInvocation& invocation)
    {
        // Taken after the fixtures and any earlier output are in place, so whatever is new
        // afterwards was made by the tool.
        const auto before = scratch.names();
        juce::MemoryBlock inputBefore, inputAfter;
        (scratch / "in.wav").loadFileAsData (inputBefore);
        const auto result = render (argumentsFor (invocation));
        (scratch / "in.wav").loadFileAsData (inputAfter);
        EXPECT_EQ (inputAfter, inputBefore) << "the input changed";

        EXPECT_EQ (result.exitCode, invocation.exitCode) << describe (result);
        // Standard output may be carrying audio to another program, so an error message must not
        // appear there.
        EXPECT_TRUE (result.standardOutput.isEmpty()) << result.standardOutput;

        const auto lines = juce::StringArray::fromLines (result.standardError.trimEnd());
        // Asserted because lines[0] is read next, and an empty output would have no such line.
        ASSERT_EQ (lines.size(), 1) << result.standardError;
        EXPECT_TRUE (lines[0].startsWith ("vantorel-render: error: ")) << lines[0];
        EXPECT_TRUE (lines[0].contains (juce::String::fromUTF8 (invocation.messagePart))) << lines[0];
        // The trimming above hides whether the line was finished, so the newline is looked for in
        // the untrimmed text.
        EXPECT_TRUE (result.standardError.endsWith ("\n"));

        // Nothing new appears: no output, no temporary left behind.
        EXPECT_EQ (scratch.names(), before);
    }
};

TEST_P (RenderToolErrors, FailsWithOneLineAndLeavesNoOutput)
{
    const auto& invocation = GetParam();
    // Asked before the fixtures are built: root can read a file of mode 0 and write into a
    // read-only folder, so these commands would succeed instead of failing.
    if (invocation.needsOrdinaryUser && isRoot())
        GTEST_SKIP() << "permissions do not stop root";

    makeFixtures();
    expectCleanFailure (invocation);
    EXPECT_FALSE ((scratch / "out.wav").exists());
}

TEST_P (RenderToolErrors, FailsWithOneLineAndLeavesAnExistingOutputAlone)
{
    const auto& invocation = GetParam();
    if (invocation.needsOrdinaryUser && isRoot())
        GTEST_SKIP() << "permissions do not stop root";

    makeFixtures();
    // Created after the fixtures, so out-link.wav now leads to a real file. The cases that name
    // the output through that link are thus tried both with and without an existing target.
    const auto existing = scratch / "out.wav";
    existing.replaceWithData ("an earlier render", 17);

    expectCleanFailure (invocation);
    // The tool must not empty or replace the output before it knows that the render will succeed,
    // not even when the input turns out to be damaged halfway through.
    EXPECT_EQ (existing.loadFileAsString(), "an earlier render");
}

// Each entry runs in both tests above. Many values sit just past a limit, such as 3.01 for a fader
// that ends at 3, or 0 and 8193 for a block of 1 to 8192. The message parts leave out what varies,
// above all the scratch folder's path. The array has to stand before the instantiation that reads
// it.
const BadInvocation badInvocations[] = {
    {"NoArguments", {}, 2, "missing INPUT and OUTPUT"},
    {"NoOutput", {"{in}"}, 2, "missing OUTPUT"},
    {"ExtraArgument", {"{in}", "{out}", "again.wav"}, 2, "unexpected argument"},
    {"UnknownOption", {"{in}", "{out}", "--treble", "1"}, 2, "unknown option --treble"},
    {"UnknownShortOption", {"{in}", "{out}", "-x"}, 2, "unknown option -x"},
    {"MissingValue", {"{in}", "{out}", "--air"}, 2, "--air needs a value"},
    {"EmptyValue", {"{in}", "{out}", "--air="}, 2, "--air needs a value"},
    {"NotANumber", {"{in}", "{out}", "--body", "loud"}, 2, "--body needs a number"},
    {"NumberWithUnit", {"{in}", "{out}", "--body", "1.5dB"}, 2, "--body needs a number"},
    {"NotANumberSpelledNan", {"{in}", "{out}", "--body", "nan"}, 2, "--body needs a number"},
    {"Infinity", {"{in}", "{out}", "--bite", "inf"}, 2, "--bite needs a number"},
    {"Hexadecimal", {"{in}", "{out}", "--box", "0x1"}, 2, "--box needs a number"},
    {"AboveRange", {"{in}", "{out}", "--air", "3.01"}, 2, "out of range"},
    {"BelowRange", {"{in}", "{out}", "--weight=-4"}, 2, "out of range"},
    {"VoiceBelowRange", {"{in}", "{out}", "--voice", "-3.5"}, 2, "out of range"},
    {"StereoWord", {"{in}", "{out}", "--stereo", "wide"}, 2, "both, mid or side"},
    {"BypassWord", {"{in}", "{out}", "--bypass", "yes"}, 2, "on or off"},
    {"BlockZero", {"{in}", "{out}", "--block", "0"}, 2, "--block 0 must be a whole number from 1 to 8192"},
    {"BlockTooLarge", {"{in}", "{out}", "--block", "8193"}, 2, "from 1 to 8192"},
    {"BlockFraction", {"{in}", "{out}", "--block", "1.5"}, 2, "from 1 to 8192"},
    {"MissingInput", {"{dir}/missing.wav", "{out}"}, 1, "no such file"},
    {"InputIsAFolder", {"{dir}/folder", "{out}"}, 1, "it is a folder"},
    {"InputIsNotAudio", {"{text}", "{out}"}, 1, "format not recognised"},
    {"InputIsADevice", {"/dev/zero", "{out}"}, 1, "it is not a regular file"},
    {"FourChannels", {"{quad}", "{out}"}, 1, "mono or stereo only"},
    {"InputCutShort", {"{dir}/cut.wav", "{out}"}, 1, "ends before the length its header gives"},
    {"OutputFolderMissing", {"{in}", "{dir}/nowhere/out.wav"}, 1, "its folder does not exist"},
    {"OutputIsAFolder", {"{in}", "{dir}/folder"}, 1, "it is a folder"},
    {"OutputExtensionUnknown", {"{in}", "{dir}/out.mp3"}, 1, "unknown audio file extension"},
    {"StateMissing", {"{in}", "{out}", "--state", "{dir}/none.state"}, 1, "no such file"},
    {"StateIsAFolder", {"{in}", "{out}", "--state", "{dir}/folder"}, 1, "it is a folder"},
    {"StateIsADevice", {"{in}", "{out}", "--state", "/dev/zero"}, 1, "it is not a regular file"},
    {"StateIsAFifo", {"{in}", "{out}", "--state", "{dir}/fifo.state"}, 1, "it is not a regular file"},
    {"StateLargerThanAnyState", {"{in}", "{out}", "--state", "{dir}/large.state"}, 1, "larger than any saved state"},
    {"StateIsNotAState", {"{in}", "{out}", "--state", "{text}"}, 1, "not a saved Vantorel KS-250 state"},
    {"StateOfAnotherTree", {"{in}", "{out}", "--state", "{other}"}, 1, "not a saved Vantorel KS-250 state"},
    {"StateRootInOtherCase", {"{in}", "{out}", "--state", "{lower}"}, 1, "not a saved Vantorel KS-250 state"},
    {"StateNestedTooDeep", {"{in}", "{out}", "--state", "{deep}"}, 1, "not a saved Vantorel KS-250 state"},
    {"SaveStateFolderMissing",
     {"{in}", "{out}", "--save-state", "{dir}/nowhere/s.state"},
     1,
     "its folder does not exist"},
    {"SaveStateOverInput", {"{in}", "{out}", "--save-state", "{dir}/./in.wav"}, 1, "it is the input file"},
    {"SaveStateOverInputDotDot",
     {"{in}", "{out}", "--save-state", "{dir}/folder/../in.wav"},
     1,
     "it is the input file"},
    {"SaveStateOverInputSymlink", {"{in}", "{out}", "--save-state", "{dir}/in-link.wav"}, 1, "it is the input file"},
    {"SaveStateOverInputHardLink", {"{in}", "{out}", "--save-state", "{dir}/in-hard.wav"}, 1, "it is the input file"},
    {"SaveStateOverOutput", {"{in}", "{out}", "--save-state", "{dir}/./out.wav"}, 1, "it is the output file"},
    {"SaveStateOverOutputSymlink", {"{in}", "{out}", "--save-state", "{dir}/out-link.wav"}, 1, "it is the output file"},
    {"SaveStateOverOutputOnStdout", {"{in}", "-", "--save-state", "-"}, 1, "it is the output file"},
    {"RiffSizeEight", {"{dir}/riff8.wav", "{out}"}, 1, "its RIFF size of 8 bytes ends before its audio data"},
    {"NoDataChunk", {"{dir}/nodata.wav", "{out}"}, 1, "No 'data' chunk"},
    {"InputHoldsNoAudio", {"{dir}/empty.wav", "{out}"}, 1, "it holds no audio"},
    {"DataSizeNeverFilledIn",
     {"{dir}/unsized.wav", "{out}"},
     1,
     "its data chunk gives a size of 0, yet 1920 bytes follow it"},
    {"SampleRateZero", {"{dir}/rate0.wav", "{out}"}, 1, "its header gives a sample rate of 0: the file is damaged"},
    {"NoChannels", {"{dir}/mute.wav", "{out}"}, 1, "its header gives 0 channels"},
    {"VorbisAboveItsHighestRate", {"{dir}/fast.wav", "{dir}/out.ogg"}, 1, "Ogg Vorbis is encoded at up to 200000 Hz"},
    {"BlockAlignTooWide", {"{dir}/misaligned.wav", "{out}"}, 1, "block align of 4 bytes does not fit"},
    {"AdpcmWavWithoutItsCoefficients", {"{dir}/adpcm.wav", "{out}"}, 1, "Malformed 'fmt ' chunk"},
    {"ChannelsPastAShort", {"{dir}/many.wav", "{out}"}, 1, "too many channels"},
    {"AiffChannelsPastAShort", {"{dir}/many.aiff", "{out}"}, 1, "bad channel count"},
    {"FlacOf12Bits", {"{dir}/twelve.flac", "{out}"}, 1, "it is a 12-bit FLAC, which libsndfile does not read"},
    {"AiffCutShort", {"{dir}/cut.aiff", "{out}"}, 1, "ends before the length its header gives"},
    {"AiffOverFourGigabytes", {"{dir}/huge.wav", "{dir}/out.aiff"}, 1, "an AIFF file holds at most 4 GB"},
    {"NonFiniteSample",
     {"{dir}/nan.wav", "{out}"},
     1,
     "2 non-finite sample(s), the first (NaN) at frame 100 (0.002 s), channel 1 (left)"},
    {"ReplaceNonFiniteTakesNoValue", {"{in}", "{out}", "--replace-non-finite=yes"}, 2, "takes no value"},
    {"BitsWord", {"{in}", "{out}", "--bits", "20"}, 2, "--bits takes 16, 24, 32 or float"},
    {"BitsFlacCannotHold", {"{in}", "{dir}/out.flac", "--bits", "float"}, 2, "a FLAC file holds 8, 16 or 24-bit"},
    {"BitsForALossyCodec", {"{in}", "{dir}/out.ogg", "--bits", "16"}, 2, "--bits does not apply to Ogg Vorbis"},
    {"JobsWithoutABatch", {"{in}", "{out}", "--jobs", "2"}, 2, "give it with --out-dir"},
    {"JobsZero", {"--out-dir", "{dir}", "--jobs", "0", "{in}"}, 2, "from 1 to 256"},
    {"BatchWithoutInput", {"--out-dir", "{dir}"}, 2, "missing INPUT"},
    {"BatchFromStandardInput", {"--out-dir", "{dir}/folder", "-"}, 2, "cannot be one of a batch's inputs"},
    {"BatchWithSaveState", {"--out-dir", "{dir}/folder", "--save-state", "{dir}/s.state", "{in}"}, 2, "one render"},
    {"BatchIntoNoFolder", {"--out-dir", "{dir}/nowhere", "{in}"}, 2, "nowhere\": no such folder"},
    {"BatchIntoAFile", {"--out-dir", "{text}", "{in}"}, 2, "notes.txt\": it is not a folder"},
    {"BatchOverItsInput", {"--out-dir", "{dir}", "{in}"}, 2, "would be written over the input"},
    {"StandardInputEmpty", {"-", "{out}"}, 1, "cannot read standard input"},
    {"OutputOverInput", {"{in}", "{in}"}, 1, "it is the input file"},
    {"OutputOverInputDotSlash", {"{in}", "{dir}/./in.wav"}, 1, "it is the input file"},
    {"OutputOverInputDotDot", {"{in}", "{dir}/folder/../in.wav"}, 1, "it is the input file"},
    {"OutputOverInputSymlink", {"{in}", "{dir}/in-link.wav"}, 1, "it is the input file"},
    {"OutputOverInputHardLink", {"{in}", "{dir}/in-hard.wav"}, 1, "it is the input file"},
    {"FlacCutTo100Bytes", {"{dir}/cut100.flac", "{out}"}, 1, "the file is damaged or ends early"},
    {"FlacCutInHalf", {"{dir}/half.flac", "{out}"}, 1, "the file is damaged or ends early: decoding stopped after"},
    {"FlacDamagedMidway", {"{dir}/flipped.flac", "{out}"}, 1, "the file is damaged"},
    {"InputUnreadable", {"{dir}/unreadable.wav", "{out}"}, 1, "permission denied", true},
    {"OutputFolderReadOnly", {"{in}", "{dir}/locked/out.wav"}, 1, "cannot write output", true},
};

// The function replaces the default numbering, so a failure is reported under the entry's own name
// and one case can be picked with a filter. Adding or moving entries then does not rename the
// others.
INSTANTIATE_TEST_SUITE_P (Table, RenderToolErrors, testing::ValuesIn (badInvocations),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

} // namespace
