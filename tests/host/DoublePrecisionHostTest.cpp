// The built VST3 in a host with a 64-bit mix engine: JUCE's hosting asked for double
// precision hands the plug-in double buffers, which must come back untouched at defaults
// and, with the bands moved, exactly as the float path and the engine itself make them.

#include "EqEngine.h"
#include "HostedPlugin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace
{
const int schedule[] = {512, 1, 17, 4096, 3, 333, 1000, 64, 2048};
constexpr double rate = 44100.0;
constexpr int maxBlock = 4096;
constexpr int length = 3 * 44100;

// The bands' gains here; the host lists the bands by their names.
const vantorel::BandGains movedGains {1.5, -2.25, 0.75, -3.0, 2.5, 3.0};

std::unique_ptr<juce::AudioPluginInstance> openVst3 (bool doublePrecision, const vantorel::BandGains& gains)
{
    juce::String error;
    auto instance = HostedPlugin {HostedPlugin::Format::vst3}.instantiate (rate, maxBlock, error);
    EXPECT_NE (instance, nullptr) << error;

    if (instance == nullptr)
        return nullptr;

    for (std::size_t band = 0; band < gains.size(); ++band)
        for (auto* parameter : instance->getParameters())
            if (parameter->getName (64) == vantorel::bandTable[band].name)
                parameter->setValueNotifyingHost (
                    juce::NormalisableRange<float> (-3.0f, 3.0f).convertTo0to1 ((float) gains[band]));

    if (doublePrecision)
    {
        EXPECT_TRUE (instance->supportsDoublePrecisionProcessing());
        instance->setProcessingPrecision (juce::AudioProcessor::doublePrecision);
    }

    instance->setRateAndBufferSizeDetails (rate, maxBlock);
    instance->prepareToPlay (rate, maxBlock);
    return instance;
}

/** Stereo programme-like material: two tones and noise, at most about -3 dBFS. */
template <typename Sample>
juce::AudioBuffer<Sample> material (bool belowSinglePrecision)
{
    juce::AudioBuffer<Sample> buffer (2, length);
    juce::Random random (7);

    for (int i = 0; i < length; ++i)
    {
        const double t = i / rate;
        const double l =
            0.3 * std::sin (2.0 * juce::MathConstants<double>::pi * 97.0 * t) + 0.2 * (random.nextDouble() - 0.5);
        const double r =
            0.3 * std::sin (2.0 * juce::MathConstants<double>::pi * 5003.0 * t) + 0.2 * (random.nextDouble() - 0.5);

        // Float values unless asked for the bits below single precision that only the
        // double path keeps.
        buffer.setSample (0, i, belowSinglePrecision ? (Sample) l : (Sample) (float) l);
        buffer.setSample (1, i, belowSinglePrecision ? (Sample) r : (Sample) (float) r);
    }

    return buffer;
}

template <typename Sample>
void processInBlocks (juce::AudioPluginInstance& instance, juce::AudioBuffer<Sample>& audio)
{
    juce::MidiBuffer midi;
    std::size_t next = 0;

    for (int position = 0; position < audio.getNumSamples();)
    {
        const int count = std::min (schedule[next++ % std::size (schedule)], audio.getNumSamples() - position);
        Sample* channels[] = {audio.getWritePointer (0, position), audio.getWritePointer (1, position)};
        juce::AudioBuffer<Sample> block (channels, 2, count);
        instance.processBlock (block, midi);
        position += count;
    }
}
} // namespace

TEST (HostedDoublePrecision, Vst3AtDefaultsGivesBackEveryBit)
{
    auto instance = openVst3 (true, {});
    ASSERT_NE (instance, nullptr);

    auto audio = material<double> (true);
    const auto dry = audio;
    processInBlocks (*instance, audio);

    for (int channel = 0; channel < 2; ++channel)
        EXPECT_EQ (std::memcmp (audio.getReadPointer (channel), dry.getReadPointer (channel), sizeof (double) * length),
                   0)
            << "channel " << channel;
}

TEST (HostedDoublePrecision, Vst3WithMovedBandsMatchesTheFloatPathAndTheEngine)
{
    auto doubles = openVst3 (true, movedGains);
    auto floats = openVst3 (false, movedGains);
    ASSERT_TRUE (doubles != nullptr && floats != nullptr);

    auto wide = material<double> (false);
    auto narrow = material<float> (false);
    auto expected = wide;

    // The parameters were set before the prepare, which takes them without a ramp.
    vantorel::EqEngine engine;
    engine.prepare (rate, true, movedGains, vantorel::StereoMode::both, false);
    engine.process (expected.getWritePointer (0), expected.getWritePointer (1), length);

    processInBlocks (*doubles, wide);
    processInBlocks (*floats, narrow);

    int differentFromFloat = 0;

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < length; ++i)
        {
            const double got = wide.getSample (channel, i);
            ASSERT_EQ (got, expected.getSample (channel, i)) << "channel " << channel << ", sample " << i;
            ASSERT_EQ ((float) got, narrow.getSample (channel, i)) << "channel " << channel << ", sample " << i;
            differentFromFloat += got != (double) (float) got ? 1 : 0;
        }

    EXPECT_GT (differentFromFloat, length) << "the double path keeps what float rounds away";
}
