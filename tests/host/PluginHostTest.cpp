// The built VST3 and LV2 as JUCE's plug-in hosting sees them: identity, parameters, buses,
// state, audio and the editor, through the host-side interfaces only.

#include "ArtefactPath.h"
#include "BandTable.h"
#include "CommandRunner.h"
#include "HostedPlugin.h"
#include "ScratchFolder.h"
#include "TestAudio.h"

#include <gtest/gtest.h>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wshadow", "-Wnon-virtual-dtor", "-Wzero-as-null-pointer-constant")
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstunits.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "OpenDisplay.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{
using Format = HostedPlugin::Format;
using Schedule = std::vector<int>;

// The bands as the band table names them, then stereo and bypass.
const juce::StringArray parameterNames = []
{
    juce::StringArray names;
    for (const auto& band : vantorel::bandTable)
        names.add (band.name);
    names.addArray ({"Stereo", "Bypass"});
    return names;
}();

/** Normalised value of a band at a gain in dB: the plug-in's own range arithmetic. */
float normalisedDecibels (float decibels)
{
    return juce::NormalisableRange<float> (-3.0f, 3.0f).convertTo0to1 (decibels);
}

bool hasDisplay()
{
    return std::getenv ("DISPLAY") != nullptr || std::getenv ("WAYLAND_DISPLAY") != nullptr;
}

/** Block sizes a host might hand over, cycled through the whole signal. */
const Schedule varyingBlocks {1, 17, 512, 3, 4096, 64, 1000, 2, 333};

void prepare (juce::AudioPluginInstance& instance, double rate, const Schedule& schedule)
{
    // JUCE's LV2 host hands parameter changes to the ports only when it processes, and makes
    // the plug-in anew in prepareToPlay from the ports' values: a host runs before it restarts.
    if (instance.getPluginDescription().pluginFormatName == "LV2")
    {
        juce::AudioBuffer<float> none (std::max (instance.getTotalNumInputChannels(), 1), 0);
        juce::MidiBuffer midi;
        instance.processBlock (none, midi);
    }

    const int maxBlock = *std::max_element (schedule.begin(), schedule.end());
    instance.releaseResources();
    instance.setRateAndBufferSizeDetails (rate, maxBlock);
    instance.prepareToPlay (rate, maxBlock);
}

/** Hands a whole signal to a running instance, block by block as the schedule says. */
juce::AudioBuffer<float> process (juce::AudioPluginInstance& instance, const juce::AudioBuffer<float>& input,
                                  const Schedule& schedule, bool hostBypassed = false)
{
    const int maxBlock = *std::max_element (schedule.begin(), schedule.end());
    const int channels = std::max (instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels());
    juce::AudioBuffer<float> output (input.getNumChannels(), input.getNumSamples());
    juce::AudioBuffer<float> block (channels, maxBlock);
    juce::MidiBuffer midi;
    size_t next = 0;

    for (int position = 0; position < input.getNumSamples();)
    {
        const int count = std::min (schedule[next++ % schedule.size()], input.getNumSamples() - position);
        block.setSize (channels, count, false, false, true);
        block.clear();
        for (int channel = 0; channel < input.getNumChannels(); ++channel)
            block.copyFrom (channel, 0, input, channel, position, count);

        if (hostBypassed)
            instance.processBlockBypassed (block, midi);
        else
            instance.processBlock (block, midi);

        for (int channel = 0; channel < input.getNumChannels(); ++channel)
            output.copyFrom (channel, position, block, channel, 0, count);
        position += count;
    }

    return output;
}

/** Prepares afresh (as a host does on a restart) and runs a whole signal through. */
juce::AudioBuffer<float> runThrough (juce::AudioPluginInstance& instance, const juce::AudioBuffer<float>& input,
                                     double rate, const Schedule& schedule, bool hostBypassed = false)
{
    prepare (instance, rate, schedule);
    return process (instance, input, schedule, hostBypassed);
}

bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (!std::isfinite (buffer.getSample (channel, i)))
                return false;
    return true;
}

juce::AudioBuffer<float> tail (const juce::AudioBuffer<float>& buffer, int fromSample)
{
    juce::AudioBuffer<float> result (buffer.getNumChannels(), buffer.getNumSamples() - fromSample);
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        result.copyFrom (channel, 0, buffer, channel, fromSample, result.getNumSamples());
    return result;
}

/** The program names in a VST3's program lists, as Steinberg's validator reads them. JUCE's
    hosting shows programs only behind a program-change parameter, which one program lacks. */
juce::StringArray vst3ProgramNames (const juce::AudioPluginInstance& instance)
{
    struct Reader : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override
        {
            namespace vst = Steinberg::Vst;
            vst::IUnitInfo* units = nullptr;

            if (client.getIComponentPtr()->queryInterface (vst::IUnitInfo_iid, (void**) &units) != Steinberg::kResultOk)
                return;

            for (Steinberg::int32 list = 0; list < units->getProgramListCount(); ++list)
            {
                vst::ProgramListInfo info {};
                if (units->getProgramListInfo (list, info) != Steinberg::kResultOk)
                    continue;

                for (Steinberg::int32 program = 0; program < info.programCount; ++program)
                {
                    vst::String128 name {};
                    if (units->getProgramName (info.id, program, name) == Steinberg::kResultOk)
                        names.add (juce::CharPointer_UTF16 (
                            reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (name)));
                }
            }

            units->release();
        }

        juce::StringArray names;
    } reader;

    instance.getExtensions (reader);
    return reader.names;
}

class PluginHost : public testing::TestWithParam<HostedPlugin>
{
protected:
    bool isVst3() const { return GetParam().format == Format::vst3; }

    std::unique_ptr<juce::AudioPluginInstance> open (double rate = 48000.0, int block = 512)
    {
        juce::String error;
        auto instance = GetParam().instantiate (rate, block, error);
        EXPECT_NE (instance, nullptr) << error;
        return instance;
    }

    /** One of the plug-in's own parameters, found by its name as the host lists it. "Bypass"
        is the host's bypass: the VST3's own parameter, the LV2's `enabled` port inverted. */
    static juce::AudioProcessorParameter* parameterNamed (juce::AudioPluginInstance& instance, const juce::String& name)
    {
        for (auto* parameter : instance.getParameters())
            if (parameter->getName (64) == name && parameter != instance.getBypassParameter())
                return parameter;

        if (name == "Bypass")
            return instance.getBypassParameter();

        return nullptr;
    }

    static void set (juce::AudioPluginInstance& instance, const juce::String& name, float normalised)
    {
        auto* parameter = parameterNamed (instance, name);
        ASSERT_NE (parameter, nullptr) << name;
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (normalised);
        parameter->endChangeGesture();
    }

    /** A setting that moves every kind of parameter off its default. */
    static void setAudibleGains (juce::AudioPluginInstance& instance)
    {
        set (instance, "Air", normalisedDecibels (2.0f));
        set (instance, "Weight", normalisedDecibels (1.5f));
        set (instance, "Voice", normalisedDecibels (-2.0f));
        set (instance, "Stereo", 0.5f); // Mid
    }
};

std::string formatName (const testing::TestParamInfo<HostedPlugin>& info)
{
    return info.param.formatName();
}

// ---- identity ------------------------------------------------------------------------------

TEST_P (PluginHost, FindsExactlyOnePluginWithTheProductsIdentity)
{
    const auto types = GetParam().findTypes();
    ASSERT_EQ (types.size(), 1);
    const auto& type = *types[0];

    EXPECT_EQ (type.name, "Vantorel KS-250");
    EXPECT_EQ (type.manufacturerName, "Quietfield Audio");
    EXPECT_EQ (type.pluginFormatName, GetParam().formatName());
    EXPECT_FALSE (type.isInstrument);
    EXPECT_EQ (type.numInputChannels, 2);
    EXPECT_EQ (type.numOutputChannels, 2);

    if (isVst3())
    {
        // JUCE's LV2 host reads neither a version nor a class it can name from the bundle;
        // the lilv check looks at those there.
        EXPECT_EQ (type.version, "0.1.3");
        EXPECT_EQ (type.category, "Fx|EQ");
    }
}

TEST_P (PluginHost, InstanceAnswersLikeAnEffectWithOneProgramNamedDefault)
{
    auto instance = open();
    ASSERT_NE (instance, nullptr);

    EXPECT_EQ (instance->getName(), "Vantorel KS-250");
    EXPECT_FALSE (instance->acceptsMidi());
    EXPECT_FALSE (instance->producesMidi());
    EXPECT_EQ (instance->getTailLengthSeconds(), 0.0);
    EXPECT_EQ (instance->getLatencySamples(), 0);
    EXPECT_EQ (instance->hasEditor(), GetParam().hasEditorBinary());

    EXPECT_EQ (instance->getCurrentProgram(), 0);

    if (isVst3())
    {
        EXPECT_EQ (instance->getNumPrograms(), 0);
        EXPECT_EQ (vst3ProgramNames (*instance).joinIntoString ("|").toStdString(), "Default");
    }
    else
    {
        // An LV2 host's programs are the bundle's presets, and the bundle declares none: a
        // preset of the one program would set nothing.
        EXPECT_EQ (instance->getNumPrograms(), 0);
    }
}

// ---- parameters ----------------------------------------------------------------------------

TEST_P (PluginHost, ListsItsParametersAndNoSecondBypass)
{
    auto instance = open();
    ASSERT_NE (instance, nullptr);
    const auto& parameters = instance->getParameters();
    auto* hostBypass = instance->getBypassParameter();
    ASSERT_NE (hostBypass, nullptr);

    juce::StringArray listed;
    for (auto* parameter : parameters)
        if (parameter != hostBypass || isVst3())
            listed.add (parameter->getName (64));

    if (isVst3())
    {
        // In order, and the host's bypass is the plug-in's own `bypass`, not an extra one.
        EXPECT_EQ (listed, parameterNames);
        EXPECT_EQ (hostBypass->getParameterIndex(), parameterNames.size() - 1);
        EXPECT_EQ (hostBypass->getName (64), "Bypass");
    }
    else
    {
        // The LV2's control ports in order, the last the `enabled` port that is the host's
        // bypass (the plug-in's `bypass` inverted), not an extra one.
        auto withoutBypass = parameterNames;
        withoutBypass.removeString ("Bypass");
        EXPECT_EQ (listed, withoutBypass);
        EXPECT_EQ (parameters.size(), parameterNames.size());
        ASSERT_NE (hostBypass, nullptr);
        EXPECT_EQ (hostBypass->getParameterIndex(), parameterNames.size() - 1);
    }

    for (auto* parameter : parameters)
        EXPECT_TRUE (parameter->isAutomatable()) << parameter->getName (64);
}

TEST_P (PluginHost, ParametersShowTheirRangesAndValueTexts)
{
    auto instance = open();
    ASSERT_NE (instance, nullptr);

    for (const auto& entry : vantorel::bandTable)
    {
        const auto* band = entry.name;
        SCOPED_TRACE (band);
        auto* parameter = parameterNamed (*instance, band);
        ASSERT_NE (parameter, nullptr);
        EXPECT_FLOAT_EQ (parameter->getDefaultValue(), 0.5f); // 0 dB in the middle
        EXPECT_FLOAT_EQ (parameter->getValue(), 0.5f);
        EXPECT_FALSE (parameter->isDiscrete());

        if (!isVst3())
            continue; // JUCE's LV2 host prints plain numbers and has no labels

        EXPECT_EQ (parameter->getLabel(), "dB");
        const std::pair<float, const char*> texts[] = {
            {0.5f, "0.00 dB"},
            {0.75f, "+1.50 dB"},
            {0.0f, "-3.00 dB"},
            {1.0f, "+3.00 dB"},
            {normalisedDecibels (-2.25f), "-2.25 dB"},
            {normalisedDecibels (0.004f), "0.00 dB"},
            {normalisedDecibels (-0.004f), "0.00 dB"},
        };
        for (const auto& [value, text] : texts)
            EXPECT_EQ (parameter->getText (value, 64), text) << value;

        // What a host does with typed text.
        EXPECT_NEAR (parameter->getValueForText ("+1.5 dB"), 0.75f, 1.0e-6f);
        EXPECT_NEAR (parameter->getValueForText ("-2 dB"), normalisedDecibels (-2.0f), 1.0e-6f);
        EXPECT_NEAR (parameter->getValueForText ("9"), 1.0f, 1.0e-6f);
    }

    auto* stereo = parameterNamed (*instance, "Stereo");
    ASSERT_NE (stereo, nullptr);
    EXPECT_EQ (stereo->getNumSteps(), 3);
    EXPECT_FLOAT_EQ (stereo->getDefaultValue(), 0.0f);
    EXPECT_EQ (stereo->getText (0.0f, 64), "Both");
    EXPECT_EQ (stereo->getText (1.0f, 64), "Side");
    if (isVst3())
    {
        EXPECT_EQ (stereo->getText (0.5f, 64), "Mid");
    }

    auto* bypass = parameterNamed (*instance, "Bypass");
    ASSERT_NE (bypass, nullptr);
    EXPECT_EQ (bypass->getNumSteps(), 2);
    EXPECT_FLOAT_EQ (bypass->getDefaultValue(), 0.0f);
    EXPECT_EQ (bypass->getText (0.0f, 64), "Off");
    EXPECT_EQ (bypass->getText (1.0f, 64), "On");
}

// ---- buses ---------------------------------------------------------------------------------

TEST_P (PluginHost, AcceptsMatchingMonoOrStereoAndRefusesTheRest)
{
    auto instance = open();
    ASSERT_NE (instance, nullptr);

    using Set = juce::AudioChannelSet;
    struct Case
    {
        const char* name;
        Set input, output;
        bool acceptedByVst3, acceptedByLv2;
    };
    // An LV2 plug-in has fixed ports: only the stereo pair it declares.
    const Case cases[] = {
        {"stereo", Set::stereo(), Set::stereo(), true, true},
        {"mono", Set::mono(), Set::mono(), true, false},
        {"mono to stereo", Set::mono(), Set::stereo(), false, false},
        {"stereo to mono", Set::stereo(), Set::mono(), false, false},
        {"5.1", Set::create5point1(), Set::create5point1(), false, false},
        {"LCR", Set::createLCR(), Set::createLCR(), false, false},
        // VST3 lets a host switch any bus off (JUCE's wrapper then feeds silence); LV2 cannot.
        {"no input", Set::disabled(), Set::stereo(), true, false},
    };

    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.input);
        layout.outputBuses.add (c.output);
        EXPECT_EQ (instance->checkBusesLayoutSupported (layout), isVst3() ? c.acceptedByVst3 : c.acceptedByLv2)
            << c.name;
    }

    // The layout a host settles on stays stereo after all that asking.
    EXPECT_EQ (instance->getMainBusNumInputChannels(), 2);
    EXPECT_EQ (instance->getMainBusNumOutputChannels(), 2);
}

TEST_P (PluginHost, MonoLayoutProcessesTheOneChannel)
{
    if (!isVst3())
        GTEST_SKIP() << "the LV2 has stereo ports only";

    auto instance = open();
    ASSERT_NE (instance, nullptr);
    ASSERT_TRUE (instance->setBusesLayout ({{juce::AudioChannelSet::mono()}, {juce::AudioChannelSet::mono()}}));
    EXPECT_EQ (instance->getTotalNumInputChannels(), 1);
    EXPECT_EQ (instance->getTotalNumOutputChannels(), 1);

    const auto input = testaudio::musicLike (1, 48000.0, 9600);
    EXPECT_TRUE (testaudio::identical (runThrough (*instance, input, 48000.0, {512}), input));

    // Side only, yet a mono bus takes every band.
    set (*instance, "Body", normalisedDecibels (3.0f));
    set (*instance, "Stereo", 1.0f);
    const auto processed = runThrough (*instance, input, 48000.0, {512});
    EXPECT_TRUE (allFinite (processed));
    EXPECT_GT (testaudio::maxDifference (processed, input), 0.005);
}

TEST_P (PluginHost, SwitchedOffInputGivesSilence)
{
    if (!isVst3())
        GTEST_SKIP() << "an LV2 host cannot switch its ports off";

    // VST3 lets a host switch the input bus off; the output is then silence, not noise.
    auto instance = open();
    ASSERT_NE (instance, nullptr);
    ASSERT_TRUE (instance->setBusesLayout ({{juce::AudioChannelSet::disabled()}, {juce::AudioChannelSet::stereo()}}));
    set (*instance, "Air", normalisedDecibels (3.0f));

    const auto input = testaudio::musicLike (2, 48000.0, 4800);
    const auto output = runThrough (*instance, input, 48000.0, {512});
    EXPECT_EQ (output.getMagnitude (0, output.getNumSamples()), 0.0f);
}

// ---- state ---------------------------------------------------------------------------------

TEST_P (PluginHost, StateRoundTripsThroughTheHost)
{
    auto original = open();
    ASSERT_NE (original, nullptr);
    set (*original, "Weight", normalisedDecibels (1.37f));
    set (*original, "Box", normalisedDecibels (-2.25f));
    set (*original, "Air", normalisedDecibels (3.0f));
    set (*original, "Stereo", 1.0f); // Side

    // Let the settings reach the plug-in as they would while a host runs.
    const auto input = testaudio::musicLike (2, 48000.0, 4800);
    const auto expected = runThrough (*original, input, 48000.0, {256});

    juce::MemoryBlock state;
    original->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    auto restored = open();
    ASSERT_NE (restored, nullptr);
    restored->setStateInformation (state.getData(), (int) state.getSize());
    const auto output = runThrough (*restored, input, 48000.0, {256});

    for (const auto& name : parameterNames)
        EXPECT_NEAR (parameterNamed (*restored, name)->getValue(), parameterNamed (*original, name)->getValue(),
                     1.0e-6f)
            << name;

    EXPECT_TRUE (testaudio::identical (output, expected));
    EXPECT_GT (testaudio::maxDifference (output, input), 0.005);
}

// ---- audio ---------------------------------------------------------------------------------

struct AudioCase
{
    HostedPlugin plugin;
    double rate;
};

void PrintTo (const AudioCase& c, std::ostream* out)
{
    *out << c.plugin.formatName() << " at " << c.rate << " Hz";
}

class PluginHostAtRate : public testing::TestWithParam<AudioCase>
{
protected:
    std::unique_ptr<juce::AudioPluginInstance> open()
    {
        juce::String error;
        auto instance = GetParam().plugin.instantiate (GetParam().rate, 512, error);
        EXPECT_NE (instance, nullptr) << error;
        return instance;
    }
};

TEST_P (PluginHostAtRate, DefaultsGiveTheInputBackBitForBitWhateverTheBlocks)
{
    const double rate = GetParam().rate;
    auto instance = open();
    ASSERT_NE (instance, nullptr);
    const auto input = testaudio::musicLike (2, rate, (int) (rate * 0.1));

    for (const auto& schedule : {Schedule {1}, Schedule {64}, Schedule {4096}, varyingBlocks})
        EXPECT_TRUE (testaudio::identical (runThrough (*instance, input, rate, schedule), input))
            << "first block " << schedule[0];
}

TEST_P (PluginHostAtRate, GainsGiveTheSameOutputWhateverTheBlocks)
{
    const double rate = GetParam().rate;
    auto instance = open();
    ASSERT_NE (instance, nullptr);
    for (auto* parameter : instance->getParameters())
    {
        const auto name = parameter->getName (64);
        if (parameter == instance->getBypassParameter())
            continue;
        if (name == "Air")
            parameter->setValueNotifyingHost (normalisedDecibels (2.0f));
        else if (name == "Weight")
            parameter->setValueNotifyingHost (normalisedDecibels (1.5f));
        else if (name == "Voice")
            parameter->setValueNotifyingHost (normalisedDecibels (-2.0f));
        else if (name == "Stereo")
            parameter->setValueNotifyingHost (0.5f);
    }

    const auto input = testaudio::musicLike (2, rate, (int) (rate * 0.1));
    const auto reference = runThrough (*instance, input, rate, {512});
    EXPECT_TRUE (allFinite (reference));
    EXPECT_GT (testaudio::maxDifference (reference, input), 0.005);

    for (const auto& schedule : {Schedule {1}, Schedule {4096}, varyingBlocks})
        EXPECT_TRUE (testaudio::identical (runThrough (*instance, input, rate, schedule), reference))
            << "first block " << schedule[0];
}

std::string audioCaseName (const testing::TestParamInfo<AudioCase>& info)
{
    return std::string (info.param.plugin.formatName()) + "_" + std::to_string ((int) info.param.rate);
}

std::vector<AudioCase> audioCases()
{
    std::vector<AudioCase> cases;
    for (auto format : {Format::vst3, Format::lv2})
        for (double rate : {44100.0, 48000.0, 96000.0, 192000.0})
            cases.push_back ({HostedPlugin {format}, rate});
    return cases;
}

INSTANTIATE_TEST_SUITE_P (Built, PluginHostAtRate, testing::ValuesIn (audioCases()), audioCaseName);

TEST_P (PluginHost, HostBypassFadesToTheDrySignalAndMovesTheBypassParameter)
{
    auto instance = open();
    ASSERT_NE (instance, nullptr);
    setAudibleGains (*instance);
    auto* hostBypass = instance->getBypassParameter();
    ASSERT_NE (hostBypass, nullptr);

    const double rate = 48000.0;
    const auto input = testaudio::musicLike (2, rate, 4800);
    const int settled = (int) (rate * 0.02) + 512; // the 20 ms fade, and a block for the host to pass it on

    const auto running = runThrough (*instance, input, rate, {256});
    EXPECT_GT (testaudio::maxDifference (running, input), 0.005);

    // Switched by the host's bypass control while running.
    hostBypass->setValueNotifyingHost (1.0f);
    const auto bypassed = process (*instance, input, {256});
    EXPECT_TRUE (testaudio::identical (tail (bypassed, settled), tail (input, settled)));
    EXPECT_GT (testaudio::maxDifference (bypassed, input), 0.0); // it faded, it did not jump
    EXPECT_FLOAT_EQ (hostBypass->getValue(), 1.0f);

    hostBypass->setValueNotifyingHost (0.0f);
    const auto back = process (*instance, input, {256});
    EXPECT_GT (testaudio::maxDifference (tail (back, settled), tail (input, settled)), 0.005);
    EXPECT_FLOAT_EQ (hostBypass->getValue(), 0.0f);
}

TEST_P (PluginHost, ProcessBlockBypassedFadesToTheDrySignal)
{
    if (!isVst3())
        GTEST_SKIP() << "JUCE's LV2 host processes as usual here and bypasses only through its bypass parameter";

    auto instance = open();
    ASSERT_NE (instance, nullptr);
    setAudibleGains (*instance);

    const double rate = 48000.0;
    const auto input = testaudio::musicLike (2, rate, 4800);
    const auto bypassed = runThrough (*instance, input, rate, {256}, true);
    const int settled = (int) (rate * 0.02) + 512;
    EXPECT_TRUE (testaudio::identical (tail (bypassed, settled), tail (input, settled)));
}

TEST_P (PluginHost, OwnBypassParameterBypassesLikeTheOnSwitch)
{
    // The face's ON switch sets the plug-in's `bypass`; so may a host's generic controls.
    auto instance = open();
    ASSERT_NE (instance, nullptr);
    setAudibleGains (*instance);
    const double rate = 48000.0;
    const auto input = testaudio::musicLike (2, rate, 4800);
    runThrough (*instance, input, rate, {256});

    set (*instance, "Bypass", 1.0f);
    const auto bypassed = process (*instance, input, {256});
    const int settled = (int) (rate * 0.02) + 512;
    EXPECT_TRUE (testaudio::identical (tail (bypassed, settled), tail (input, settled)));
}

// Stereo's scale points are its plain values (0, 1, 2), so a host that offers the labels sends
// the mode it names.
TEST (Lv2Host, StereoLabelsNameTheModesTheyChoose)
{
    juce::String error;
    auto instance = HostedPlugin {Format::lv2}.instantiate (48000.0, 256, error);
    ASSERT_NE (instance, nullptr) << error;

    for (auto* parameter : instance->getParameters())
        if (parameter->getName (64) == "Stereo")
        {
            EXPECT_EQ (parameter->getText (0.0f, 64), "Both");
            EXPECT_EQ (parameter->getText (0.5f, 64), "Mid");
            EXPECT_EQ (parameter->getText (1.0f, 64), "Side");
            return;
        }

    FAIL() << "no Stereo parameter";
}

// ---- the same file through the renderer and the hosted plug-in ----------------------------

TEST_P (PluginHost, AgreesWithTheRendererSampleForSample)
{
    ScratchFolder scratch;
    const double rate = 48000.0;
    const auto input = testaudio::musicLike (2, rate, (int) (rate * 0.5));
    const auto inputFile = scratch / "in.wav", outputFile = scratch / "out.wav";
    testaudio::write (inputFile, "wav", 32, input, rate);

    // Hosted before the renderer is spawned: the other way round, LeakSanitizer's scan at exit
    // crashes in this process.
    auto instance = open (rate, 512);
    ASSERT_NE (instance, nullptr);
    setAudibleGains (*instance);
    set (*instance, "Box", normalisedDecibels (-1.37f));
    const auto hosted = runThrough (*instance, input, rate, {512});

    const auto result = CommandRunner::run ({VANTOREL_ARTEFACT (VANTOREL_RENDER_TOOL), inputFile.getFullPathName(),
                                             outputFile.getFullPathName(), "--air", "2", "--weight", "1.5", "--voice",
                                             "-2", "--box", "-1.37", "--stereo", "mid", "--block", "512"});
    ASSERT_EQ (result.exitCode, 0) << result.standardError;
    const auto rendered = testaudio::read (outputFile);

    EXPECT_TRUE (testaudio::identical (rendered.samples, hosted));
    EXPECT_GT (testaudio::maxDifference (hosted, input), 0.005);
}

// ---- editor --------------------------------------------------------------------------------

TEST_P (PluginHost, EditorOpensAndClosesRepeatedly)
{
    if (!hasDisplay())
        GTEST_SKIP() << "no display";
    if (!GetParam().hasEditorBinary())
        GTEST_SKIP() << "the bundle holds no UI binary";

    auto instance = open();
    ASSERT_NE (instance, nullptr);

    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE (round);
        std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (instance->getActiveEditor(), editor.get());

        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        editor->setVisible (true);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100);

        // Some size of the 520 x 416 design.
        EXPECT_GE (editor->getWidth(), 520);
        EXPECT_EQ (editor->getWidth() * 416, editor->getHeight() * 520);

        // Processing goes on beside an open editor.
        const auto input = testaudio::musicLike (2, 48000.0, 2048);
        EXPECT_TRUE (allFinite (runThrough (*instance, input, 48000.0, {512})));

        editor.reset();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        EXPECT_EQ (instance->getActiveEditor(), nullptr);
    }
}

/** Whether a window below `window` (itself included) is shown at least this large: the plug-in's own. */
bool showsViewOfSize (::Display* display, ::Window window, int width, int height)
{
    XWindowAttributes attributes;
    if (XGetWindowAttributes (display, window, &attributes) != 0 && attributes.map_state == IsViewable &&
        attributes.width >= width && attributes.height >= height && attributes.c_class == InputOutput)
    {
        ::Window root, parent, *children = nullptr;
        unsigned count = 0;
        if (XQueryTree (display, window, &root, &parent, &children, &count) == 0)
            return false;

        bool shown = count == 0;
        for (unsigned i = 0; i < count && !shown; ++i)
            shown = showsViewOfSize (display, children[i], width, height);

        XFree (children);
        return shown;
    }
    return false;
}

/** Runs the message loop until the editor's deepest window (an LV2 UI's own, in the host's embedding
    windows) is shown, then until what its showing queued is handled. JUCE's XEmbed host posts calls to
    itself that outlive a view deleted before they run; a host waits for its views this way. */
bool waitUntilShown (juce::Component& editor, int timeoutMs)
{
    auto* display = openDisplay();
    if (display == nullptr || editor.getPeer() == nullptr)
        return false;

    const auto window = (::Window) editor.getPeer()->getNativeHandle();
    bool shown = false;
    for (auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
         !shown && juce::Time::getMillisecondCounter() < end;)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
        shown = showsViewOfSize (display, window, 520, 416);
    }
    XCloseDisplay (display);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    return shown;
}

// Views closed again as soon as they are shown, as a user clicking through a host's plug-ins does.
// VANTOREL_EDITOR_SOAK_RUNS sets the count (1,000 by hand).
TEST_P (PluginHost, EditorSurvivesBeingClosedAsSoonAsItShows)
{
    if (!hasDisplay())
        GTEST_SKIP() << "no display";

    auto instance = open();
    ASSERT_NE (instance, nullptr);
    const char* runs = std::getenv ("VANTOREL_EDITOR_SOAK_RUNS");
    const int count = runs != nullptr ? std::atoi (runs) : 40;

    for (int run = 0; run < count; ++run)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr) << "run " << run;
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        editor->setVisible (true);
        ASSERT_TRUE (waitUntilShown (*editor, 10000)) << "run " << run << ": the face never showed";
        editor.reset();
    }

    EXPECT_EQ (instance->getActiveEditor(), nullptr);
}

/** The pixels of a shown window as the X server has them, the plug-in's own child window included. */
juce::Image grabWindow (juce::Component& window)
{
    auto* peer = window.getPeer();
    auto* display = openDisplay();
    if (peer == nullptr || display == nullptr)
        return {};

    const auto w = window.getWidth(), h = window.getHeight();
    juce::Image image (juce::Image::RGB, w, h, true);
    if (auto* grabbed = XGetImage (display, (::Window) peer->getNativeHandle(), 0, 0, (unsigned) w, (unsigned) h,
                                   AllPlanes, ZPixmap))
    {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const auto pixel = XGetPixel (grabbed, x, y);
                image.setPixelAt (x, y,
                                  juce::Colour ((juce::uint8) ((pixel >> 16) & 0xff),
                                                (juce::uint8) ((pixel >> 8) & 0xff), (juce::uint8) (pixel & 0xff)));
            }
        XDestroyImage (grabbed);
    }
    XCloseDisplay (display);
    return image;
}

/** Wakes this process's X connection, as a host's own traffic (input, its painting) keeps doing. JUCE
    reads X events only when the connection's socket wakes it, so events that Xlib took in during JUCE's
    own round trips (the LV2 view's XEmbed setup makes many) would wait there, leaving the plug-in's
    window in an embedding window of 1 x 1 pixels. The message is one JUCE ignores. */
void wakeHostDisplay (juce::Component& window)
{
    auto* peer = window.getPeer();
    auto* display = openDisplay();
    if (display == nullptr)
        return;

    if (peer != nullptr)
    {
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = (::Window) peer->getNativeHandle();
        event.xclient.message_type = XInternAtom (display, "VANTOREL_TEST_WAKE", False);
        event.xclient.format = 32;
        XSendEvent (display, event.xclient.window, False, NoEventMask, &event);
    }
    XCloseDisplay (display);
}

/** Runs the message loop for a while, its X connection woken first as a host's own traffic would. */
void runHostFor (juce::Component& window, int milliseconds)
{
    wakeHostDisplay (window);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

/** Summed channel differences of two grabs inside an area given in design pixels of the 520-wide face. */
int64_t differenceIn (const juce::Image& a, const juce::Image& b, juce::Rectangle<float> design)
{
    const auto area =
        (design * ((float) a.getWidth() / 520.0f)).getSmallestIntegerContainer().getIntersection (a.getBounds());
    int64_t sum = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            sum += std::abs (p.getRed() - q.getRed()) + std::abs (p.getGreen() - q.getGreen()) +
                   std::abs (p.getBlue() - q.getBlue());
        }
    return sum;
}

TEST_P (PluginHost, AParameterSetByTheHostMovesItsControlOnTheOpenEditor)
{
    if (!hasDisplay())
        GTEST_SKIP() << "no display";
    if (!GetParam().hasEditorBinary())
        GTEST_SKIP() << "the bundle holds no UI binary";

    // Running before its editor opens, as in a host: JUCE's LV2 host makes the plug-in and its view
    // anew on every prepare, which would show a new view instead of the open one following the host.
    auto instance = open();
    ASSERT_NE (instance, nullptr);
    const Schedule blocks {512};
    prepare (*instance, 48000.0, blocks);
    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor->setVisible (true);

    // The plug-in paints on its own schedule: wait for two grabs in a row that agree.
    const juce::Rectangle<float> wholeFace {0.0f, 0.0f, 520.0f, 416.0f};
    juce::Image before;
    for (int tries = 0; tries < 50; ++tries)
    {
        runHostFor (*editor, 100);
        auto now = grabWindow (*editor);
        ASSERT_TRUE (now.isValid());
        const bool steady = before.isValid() && differenceIn (before, now, wholeFace) == 0 &&
                            now.getPixelAt (now.getWidth() / 2, now.getHeight() / 2) != juce::Colours::black;
        before = now;
        if (steady)
            break;
    }

    // +3 dB; an LV2 plug-in reads its control ports when it next runs, so audio goes on meanwhile.
    set (*instance, "Weight", 1.0f);
    process (*instance, testaudio::musicLike (2, 48000.0, 2048), blocks);

    const juce::Rectangle<float> weightColumn {96.0f, 175.0f, 36.0f, 82.0f};
    const juce::Rectangle<float> otherColumns {140.0f, 175.0f, 230.0f, 110.0f};
    juce::Image after;
    for (int tries = 0; tries < 50; ++tries)
    {
        runHostFor (*editor, 100);
        after = grabWindow (*editor);
        if (differenceIn (before, after, weightColumn) > 36 * 82 * 20)
            break;
    }

    // The weight cap leaves its 0 dB place and shows at the top of its travel; the other caps stay.
    EXPECT_GT (differenceIn (before, after, weightColumn), 36 * 82 * 20);
    EXPECT_EQ (0, differenceIn (before, after, otherColumns));

    editor.reset();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}

} // namespace

INSTANTIATE_TEST_SUITE_P (Built, PluginHost, testing::Values (HostedPlugin {Format::vst3}, HostedPlugin {Format::lv2}),
                          formatName);
