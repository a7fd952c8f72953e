/*
 * Joins the host's calls to the parameter tree and the equaliser engine. The constructor builds
 * the tree and keeps pointers to its raw values; prepareToPlay sets up the engine from them. Audio
 * blocks, float or double, bypassed or not, go through one template that reads those values
 * afresh, runs the engine in place and publishes the transport, sample count and output level for
 * the face. Saving and restoring work on the tree alone. prepareToPlay has to run before the first
 * block and after a layout change, since it fixes whether a right channel is processed.
 */
#include "VantorelProcessor.h"

#include "PluginIdentity.h"
#include "StateReader.h"
#include "VantorelEditor.h"

#include <algorithm>
#include <cmath>

namespace
{
using namespace vantorel;
namespace params = vantorel::parameters;

// Enough because each published value stands alone: seeing one of them change promises nothing
// about the others.
constexpr auto relaxed = std::memory_order_relaxed;
} // namespace

VantorelProcessor::VantorelProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    , parameters (*this, nullptr, "STATE", createParameterLayout())
{
    // Looked up by id once here, so the audio routine needs no search by string. The pointers lead
    // into the tree and are good only while it lives.
    for (int i = 0; i < params::count; ++i)
        rawValues.values[(size_t) i] = parameters.getRawParameterValue (params::ids[(size_t) i]);

    // The tree's own timer (a base it keeps private) copies the parameters' values into its
    // ValueTree up to twice a second at rest, waking the host's process each time. Nothing
    // listens to that tree, and copyState, which saving goes through, copies them itself.
    ((juce::Timer&) parameters).stopTimer();
}

VantorelProcessor::~VantorelProcessor() = default;

juce::AudioProcessorValueTreeState::ParameterLayout VantorelProcessor::createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    // An interval of 0 means no snapping to steps, and a skew of 1 keeps the scale linear.
    const juce::NormalisableRange<float> decibels {params::minDecibels, params::maxDecibels, 0.0f, 1.0f, false};

    // The band number also indexes ids and names, so the bands must fill the first numBands
    // entries of both.
    for (int band = 0; band < numBands; ++band)
        layout.add (std::make_unique<juce::AudioParameterFloat> (
            juce::ParameterID {params::ids[(size_t) band], params::versionHint}, params::names[(size_t) band], decibels,
            0.0f,
            juce::AudioParameterFloatAttributes().withLabel ("dB").withStringFromValueFunction (
                params::formatDecibels)));

    // The plain value is the choice's index, and that is what a saved block holds: reordering the
    // choices would change what old blocks mean.
    layout.add (std::make_unique<juce::AudioParameterChoice> (
        juce::ParameterID {params::ids[params::stereo], params::versionHint}, params::names[params::stereo],
        juce::StringArray (params::stereoChoices.data(), (int) params::stereoChoices.size()), 0));

    layout.add (std::make_unique<juce::AudioParameterBool> (
        juce::ParameterID {params::ids[params::bypass], params::versionHint}, params::names[params::bypass], false));

    return layout;
}

const juce::String VantorelProcessor::getName() const
{
    return identity::productName;
}

bool VantorelProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto& output = layouts.getMainOutputChannelSet();

    // A disabled output has an empty channel set, which is neither of these, so it is refused too.
    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;

    return layouts.getMainInputChannelSet() == output;
}

void VantorelProcessor::prepareToPlay (double sampleRate, int /*maximumExpectedSamplesPerBlock*/)
{
    // Set before the engine is prepared, which takes it as an argument; processAudio later uses it
    // to decide on a right channel.
    stereoCapable = getTotalNumOutputChannels() > 1;

    // The face's clock and the transport divide by the published rate: keep the last usable one.
    if (EqEngine::isUsableRate (sampleRate))
        currentSampleRate.store (sampleRate, relaxed);

    engine.prepare (sampleRate, stereoCapable, rawValues.readGains(), rawValues.readStereoMode(),
                    rawValues.readBypass());
}

void VantorelProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    processAudio (buffer, false);
}

void VantorelProcessor::processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&)
{
    processAudio (buffer, false);
}

// The host's bypass is passed along for this block only and leaves the bypass parameter, and so
// the saved state, unchanged.
void VantorelProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    processAudio (buffer, true);
}

void VantorelProcessor::processBlockBypassed (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&)
{
    processAudio (buffer, true);
}

template <typename Sample>
void VantorelProcessor::processAudio (juce::AudioBuffer<Sample>& buffer, bool hostBypassed) noexcept
{
    const juce::ScopedNoDenormals noDenormals;

    const int numSamples = buffer.getNumSamples();
    const int numChannels = buffer.getNumChannels();
    // Counted before the early return below, and for bypassed blocks as well.
    samplesProcessed.fetch_add (numSamples, relaxed);

    captureTransport();

    // A host may hand fewer channels than the layout has, so stay inside the buffer.
    for (int channel = getTotalNumInputChannels(); channel < std::min (getTotalNumOutputChannels(), numChannels);
         ++channel)
        buffer.clear (channel, 0, numSamples);

    // The transport has been published by now, but outputLevel keeps the last block's value.
    if (numChannels == 0 || numSamples == 0)
        return;

    engine.setGains (rawValues.readGains(), rawValues.readStereoMode());
    // Either source is enough to bypass. The engine is still called, with the flag set, rather
    // than skipped.
    engine.setBypassed (hostBypassed || rawValues.readBypass());

    Sample* left = buffer.getWritePointer (0);
    // Null for a mono layout, and also when a stereo layout is handed a one-channel buffer.
    Sample* right = stereoCapable && numChannels > 1 ? buffer.getWritePointer (1) : nullptr;
    engine.process (left, right, numSamples);

    outputLevel.store (measureLevel (buffer), relaxed);
}

// Called from within the audio callback, the only place where JUCE lets a play head be asked for
// its position. Seconds are preferred; otherwise they come from the sample position, so 96000
// samples at 48000 Hz give 2.0.
void VantorelProcessor::captureTransport() noexcept
{
    if (auto* head = getPlayHead())
    {
        if (const auto position = head->getPosition())
        {
            transportValid.store (true, relaxed);

            if (const auto seconds = position->getTimeInSeconds())
                transportSeconds.store (*seconds, relaxed);
            else if (const auto samples = position->getTimeInSamples())
                transportSeconds.store ((double) *samples / std::max (currentSampleRate.load (relaxed), 1.0), relaxed);

            return;
        }
    }

    transportValid.store (false, relaxed);
}

// Root of the mean of the channels' squared RMS values, so channels add by power: 0.6 and 0.8 give
// sqrt ((0.36 + 0.64) / 2), about 0.71.
template <typename Sample>
float VantorelProcessor::measureLevel (const juce::AudioBuffer<Sample>& buffer) noexcept
{
    // JUCE's per-channel RMS squares in the buffer's precision and sums in double.
    const int numChannels = buffer.getNumChannels();
    float sumOfSquares = 0.0f;

    for (int channel = 0; channel < numChannels; ++channel)
    {
        const auto rms = (float) buffer.getRMSLevel (channel, 0, buffer.getNumSamples());
        sumOfSquares += rms * rms;
    }

    return std::sqrt (sumOfSquares / (float) std::max (numChannels, 1));
}

juce::AudioProcessorEditor* VantorelProcessor::createEditor()
{
    // The caller owns the editor, which refers back to this processor and so must be deleted
    // first.
    return new VantorelEditor (*this);
}

// Saves what the tree holds, even when readParametersFrom has pointed the audio elsewhere; the
// owner of those values must have updated the tree by then.
void VantorelProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const auto state = parameters.copyState();

    if (const auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void VantorelProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // The result is dropped because this callback has no way to report it; a refused block leaves
    // the parameters as they were.
    restoreState (parameters, data, sizeInBytes);
}

juce::AudioProcessorParameter* VantorelProcessor::getBypassParameter() const
{
    // Our LV2 client drives it from its `enabled` port, the inverse.
    return parameters.getParameter (params::ids[params::bypass]);
}
