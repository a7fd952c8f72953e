// vantorel-render as a user runs it: a separate process, files in, files out.

#include "ArtefactPath.h"
#include "CommandRunner.h"
#include "ScratchFolder.h"
#include "TestAudio.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <ostream>
#include <vector>

namespace
{
const juce::File renderTool {VANTOREL_ARTEFACT (VANTOREL_RENDER_TOOL)};

CommandRunner::Result render (const juce::StringArray& arguments)
{
    juce::StringArray command {renderTool.getFullPathName()};
    command.addArray (arguments);
    return CommandRunner::run (command);
}

juce::String describe (const CommandRunner::Result& result)
{
    return "exit " + juce::String (result.exitCode) + ", stderr: " + result.standardError;
}

bool isRoot()
{
    return geteuid() == 0;
}

class RenderTool : public testing::Test
{
protected:
    ScratchFolder scratch;

    juce::File makeInput (const juce::String& name, const juce::String& format, int bits, int channels, double rate,
                          double seconds)
    {
        auto samples = testaudio::musicLike (channels, rate, (int) std::lround (rate * seconds));
        testaudio::quantise (samples, bits == 32 ? 0 : bits);
        const auto file = scratch / name;
        testaudio::write (file, format, bits, samples, rate);
        return file;
    }

    /** Renders and expects success with nothing on stdout or stderr. */
    testaudio::FileContents renderOk (const juce::StringArray& arguments, const juce::File& output)
    {
        const auto result = render (arguments);
        EXPECT_EQ (result.exitCode, 0) << describe (result);
        EXPECT_TRUE (result.standardError.isEmpty()) << result.standardError;
        EXPECT_TRUE (result.standardOutput.isEmpty()) << result.standardOutput;
        return testaudio::read (output);
    }
};

TEST_F (RenderTool, HelpDescribesEveryOption)
{
    const auto result = render ({"--help"});

    EXPECT_EQ (result.exitCode, 0);
    EXPECT_TRUE (result.standardError.isEmpty());
    EXPECT_TRUE (result.standardOutput.startsWith ("Usage: vantorel-render INPUT OUTPUT"));

    for (const char* option : {"--weight", "--body", "--box", "--voice", "--bite", "--air", "--stereo", "--bypass",
                               "--state", "--save-state", "--block", "--help"})
        EXPECT_TRUE (result.standardOutput.contains (option)) << option;
}

// ---- lossless at the defaults, in every format and depth ---------------------------------

struct FileKind
{
    const char* format;
    int bits; // 32: floating point
    int channels;
    double rate;
};

void PrintTo (const FileKind& kind, std::ostream* out)
{
    *out << kind.format << " " << kind.bits << " bits, " << kind.channels << " ch, " << kind.rate << " Hz";
}

class RenderToolFormats : public RenderTool, public testing::WithParamInterface<FileKind>
{
};

TEST_P (RenderToolFormats, DefaultsAndBypassGiveTheInputBackBitForBit)
{
    const auto kind = GetParam();
    const juce::String extension = juce::String (".") + kind.format;
    const auto input = makeInput ("in" + extension, kind.format, kind.bits, kind.channels, kind.rate, 0.5);
    const auto original = testaudio::read (input);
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

TEST_F (RenderTool, OutputFormatFollowsTheExtensionAndKeepsTheDepthItCan)
{
    struct Case
    {
        const char* inputFormat;
        int inputBits;
        const char* outputName;
        const char* expectedFormat;
        int expectedBits;
    };

    const Case cases[] = {
        {"wav", 24, "a.flac", "FLAC file", 24},
        {"flac", 16, "b.wav", "WAV file", 16},
        {"wav", 32, "c.aiff", "AIFF file", 24}, // AIFF holds no floats here: the deepest it has
        {"wav", 32, "d.flac", "FLAC file", 24},
        {"aiff", 16, "e", "AIFF file", 16}, // no extension: the input's own format
        {"flac", 24, "f.aif", "AIFF file", 24},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.outputName);
        const auto input =
            makeInput (juce::String ("in.") + c.inputFormat, c.inputFormat, c.inputBits, 2, 48000.0, 0.25);
        const auto original = testaudio::read (input);
        const auto output = scratch / c.outputName;
        const auto rendered = renderOk ({input.getFullPathName(), output.getFullPathName()}, output);

        EXPECT_EQ (rendered.formatName, c.expectedFormat);
        EXPECT_EQ (rendered.bitsPerSample, c.expectedBits);
        // Where the depth shrinks, only the rounding to it may differ.
        EXPECT_LE (testaudio::maxDifference (rendered.samples, original.samples), std::ldexp (1.0, -c.expectedBits));
    }
}

// ---- settings ------------------------------------------------------------------------------

TEST_F (RenderTool, GainsChangeTheSoundAndNotWithTheBlockSize)
{
    const auto input = makeInput ("in.wav", "wav", 32, 2, 48000.0, 0.5);
    const auto original = testaudio::read (input);
    const juce::StringArray gains {"--air", "2", "--weight", "1.5", "--voice", "-2", "--stereo", "mid"};

    auto renderWithBlock = [&] (const juce::String& block)
    {
        const auto output = scratch / ("out" + block + ".wav");
        juce::StringArray arguments {input.getFullPathName(), output.getFullPathName(), "--block", block};
        arguments.addArray (gains);
        return renderOk (arguments, output);
    };

    const auto reference = renderWithBlock ("512");
    EXPECT_GT (testaudio::maxDifference (reference.samples, original.samples), 0.01);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < reference.samples.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (reference.samples.getSample (channel, i)));

    for (const char* block : {"1", "7", "333", "8192"})
        EXPECT_TRUE (testaudio::identical (renderWithBlock (block).samples, reference.samples)) << "block " << block;
}

TEST_F (RenderTool, MonoFilesTakeEveryBandWhateverTheStereoChoice)
{
    const auto input = makeInput ("mono.wav", "wav", 24, 1, 44100.0, 0.3);
    const auto both = scratch / "both.wav", side = scratch / "side.wav";

    const auto a = renderOk ({input.getFullPathName(), both.getFullPathName(), "--body", "2.5"}, both);
    const auto b =
        renderOk ({input.getFullPathName(), side.getFullPathName(), "--body", "2.5", "--stereo", "side"}, side);

    EXPECT_EQ (a.samples.getNumChannels(), 1);
    EXPECT_TRUE (testaudio::identical (a.samples, b.samples));
    EXPECT_GT (testaudio::maxDifference (a.samples, testaudio::read (input).samples), 0.001);
}

TEST_F (RenderTool, SavedStateBringsTheSettingsBackAndLaterOptionsOverrideIt)
{
    const auto input = makeInput ("in.wav", "wav", 32, 2, 48000.0, 0.3);
    const auto state = scratch / "settings.state";
    auto path = [&] (const char* name) { return (scratch / name).getFullPathName(); };

    const auto saved = renderOk ({input.getFullPathName(), path ("a.wav"), "--air", "2", "--box", "-1.37", "--stereo",
                                  "side", "--save-state", state.getFullPathName()},
                                 scratch / "a.wav");

    // The block is the processor's own: the "STATE" tree with each parameter's plain value.
    juce::MemoryBlock block;
    ASSERT_TRUE (state.loadFileAsData (block));
    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("STATE"));
    ASSERT_NE (xml->getChildByAttribute ("id", "box"), nullptr);
    EXPECT_NEAR (xml->getChildByAttribute ("id", "box")->getDoubleAttribute ("value"), -1.37, 1.0e-6);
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
    const auto expected =
        renderOk ({input.getFullPathName(), path ("e.wav"), "--box", "-1.37", "--stereo", "side"}, scratch / "e.wav");
    EXPECT_TRUE (testaudio::identical (overridden.samples, expected.samples));
    EXPECT_FALSE (testaudio::identical (overridden.samples, saved.samples));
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
    EXPECT_EQ (juce::StringArray::fromLines (result.standardError.trimEnd()), expected) << result.standardError;

    const auto shortInput = makeInput ("short.wav", "wav", 16, 1, 8000.0, 9.0);
    renderOk ({shortInput.getFullPathName(), (scratch / "short-out.wav").getFullPathName()}, scratch / "short-out.wav");
}

TEST_F (RenderTool, OutputMayReplaceItsOwnInput)
{
    const auto file = makeInput ("song.flac", "flac", 24, 2, 44100.0, 0.3);
    const auto original = testaudio::read (file);

    const auto result = render ({file.getFullPathName(), file.getFullPathName(), "--bite", "1"});
    ASSERT_EQ (result.exitCode, 0) << describe (result);

    const auto replaced = testaudio::read (file);
    EXPECT_EQ (replaced.samples.getNumSamples(), original.samples.getNumSamples());
    EXPECT_GT (testaudio::maxDifference (replaced.samples, original.samples), 0.0001);
    EXPECT_EQ (scratch.names(), juce::StringArray {"song.flac"});
}

TEST_F (RenderTool, InterruptedRenderLeavesNothingBehind)
{
    // Twenty seconds handed over one sample at a time: long enough to interrupt midway.
    const auto input = makeInput ("long.wav", "wav", 16, 2, 48000.0, 20.0);
    const auto output = scratch / "out.wav";
    output.replaceWithData ("an earlier render", 17);
    const auto before = scratch.names();

    const auto pid = CommandRunner::start (
        {renderTool.getFullPathName(), input.getFullPathName(), output.getFullPathName(), "--block", "1"});
    ASSERT_GT (pid, 0);

    // Wait for the temporary to appear beside the output, then stop the render.
    bool sawTemporary = false;
    for (int attempt = 0; attempt < 5000 && !sawTemporary; ++attempt)
    {
        sawTemporary = scratch.names().size() > before.size();
        if (!sawTemporary)
            juce::Thread::sleep (1);
    }
    ::kill (pid, SIGTERM);
    int status = 0;
    ASSERT_EQ (waitpid (pid, &status, 0), pid);

    EXPECT_TRUE (sawTemporary);
    EXPECT_TRUE (WIFSIGNALED (status) && WTERMSIG (status) == SIGTERM);
    EXPECT_EQ (scratch.names(), before);
    EXPECT_EQ (output.loadFileAsString(), "an earlier render");
}

// ---- command lines that must fail cleanly --------------------------------------------------

struct BadInvocation
{
    const char* name;
    std::vector<const char*> arguments; // {in} {out} {dir} {text} {quad} {other} {lower} {deep} are filled in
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

    void makeFixtures()
    {
        makeInput ("in.wav", "wav", 16, 2, 48000.0, 0.1);
        testaudio::write (scratch / "quad.wav", "wav", 16, testaudio::musicLike (4, 48000.0, 480), 48000.0);
        (scratch / "notes.txt").replaceWithText ("not audio at all\n");

        // A WAV cut short: its header promises far more than it holds.
        makeInput ("whole.wav", "wav", 16, 2, 48000.0, 0.2);
        juce::MemoryBlock whole;
        (scratch / "whole.wav").loadFileAsData (whole);
        (scratch / "cut.wav").replaceWithData (whole.getData(), 4000);
        (scratch / "whole.wav").deleteFile();
        (scratch / "folder").createDirectory();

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
        const auto deep = "<STATE>" + juce::String::repeatedString ("<a>", 50000) + "</STATE>";
        juce::MemoryOutputStream deepBlock;
        deepBlock.write ("VC2!", 4);
        deepBlock.writeInt ((int) deep.getNumBytesAsUTF8());
        deepBlock << deep;
        deepBlock.writeByte (0);
        (scratch / "deep.state").replaceWithData (deepBlock.getData(), deepBlock.getDataSize());

        const auto locked = scratch / "locked";
        locked.createDirectory();
        locked.getChildFile ("in.wav").replaceWithText ("RIFF");
        (scratch / "unreadable.wav").replaceWithData ("RIFF", 4);
        (scratch / "unreadable.wav").setReadOnly (true);
        ::chmod ((scratch / "unreadable.wav").getFullPathName().toRawUTF8(), 0);
        ::chmod (locked.getFullPathName().toRawUTF8(), 0555);
    }

    void expectCleanFailure (const BadInvocation& invocation)
    {
        const auto before = scratch.names();
        const auto result = render (argumentsFor (invocation));

        EXPECT_EQ (result.exitCode, invocation.exitCode) << describe (result);
        EXPECT_TRUE (result.standardOutput.isEmpty()) << result.standardOutput;

        const auto lines = juce::StringArray::fromLines (result.standardError.trimEnd());
        ASSERT_EQ (lines.size(), 1) << result.standardError;
        EXPECT_TRUE (lines[0].startsWith ("vantorel-render: error: ")) << lines[0];
        EXPECT_TRUE (lines[0].contains (invocation.messagePart)) << lines[0];
        EXPECT_TRUE (result.standardError.endsWith ("\n"));

        // Nothing new appears: no output, no temporary left behind.
        EXPECT_EQ (scratch.names(), before);
    }
};

TEST_P (RenderToolErrors, FailsWithOneLineAndLeavesNoOutput)
{
    const auto& invocation = GetParam();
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
    const auto existing = scratch / "out.wav";
    existing.replaceWithData ("an earlier render", 17);

    expectCleanFailure (invocation);
    EXPECT_EQ (existing.loadFileAsString(), "an earlier render");
}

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
    {"InputIsNotAudio", {"{text}", "{out}"}, 1, "not a WAV, AIFF or FLAC file"},
    {"FourChannels", {"{quad}", "{out}"}, 1, "mono or stereo only"},
    {"InputCutShort", {"{dir}/cut.wav", "{out}"}, 1, "ends before the length its header gives"},
    {"OutputFolderMissing", {"{in}", "{dir}/nowhere/out.wav"}, 1, "its folder does not exist"},
    {"OutputIsAFolder", {"{in}", "{dir}/folder"}, 1, "it is a folder"},
    {"OutputExtensionUnknown", {"{in}", "{dir}/out.mp3"}, 1, "unknown audio file extension"},
    {"StateMissing", {"{in}", "{out}", "--state", "{dir}/none.state"}, 1, "no such file"},
    {"StateIsNotAState", {"{in}", "{out}", "--state", "{text}"}, 1, "not a saved Vantorel KS-250 state"},
    {"StateOfAnotherTree", {"{in}", "{out}", "--state", "{other}"}, 1, "not a saved Vantorel KS-250 state"},
    {"StateRootInOtherCase", {"{in}", "{out}", "--state", "{lower}"}, 1, "not a saved Vantorel KS-250 state"},
    {"StateNestedTooDeep", {"{in}", "{out}", "--state", "{deep}"}, 1, "not a saved Vantorel KS-250 state"},
    {"SaveStateFolderMissing",
     {"{in}", "{out}", "--save-state", "{dir}/nowhere/s.state"},
     1,
     "its folder does not exist"},
    {"InputUnreadable", {"{dir}/unreadable.wav", "{out}"}, 1, "permission denied", true},
    {"OutputFolderReadOnly", {"{in}", "{dir}/locked/out.wav"}, 1, "cannot write output", true},
};

INSTANTIATE_TEST_SUITE_P (Table, RenderToolErrors, testing::ValuesIn (badInvocations),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

} // namespace
