// The whole processor under the host's worst habits: bus layouts, prepares at any rate,
// parameter moves through the host's path, both bypass paths, blocks of any size and
// input full of NaN, infinities and subnormals.

#include "AudioScenario.h"
#include "Parameters.h"
#include "VantorelProcessor.h"

extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv);

namespace
{
namespace params = vantorel::parameters;

struct ProcessorTarget
{
    VantorelProcessor processor;
    bool hostBypass = false;
    juce::MidiBuffer midi;

    void set (int index, float plain)
    {
        auto* p = processor.parameters.getParameter (params::ids[(size_t) index]);
        p->setValueNotifyingHost (p->convertTo0to1 (plain));
    }

    void prepare (double rate, bool stereo, int maxBlock)
    {
        const auto set = stereo ? juce::AudioChannelSet::stereo() : juce::AudioChannelSet::mono();
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (set);
        layout.outputBuses.add (set);
        processor.setBusesLayout (layout);
        processor.setRateAndBufferSizeDetails (rate, maxBlock);
        processor.prepareToPlay (rate, maxBlock);
    }

    void setGain (int band, float dB) { set (band, dB); }
    void setStereoMode (int mode) { set (params::stereo, (float) mode); }
    void setBypassParameter (bool on) { set (params::bypass, on ? 1.0f : 0.0f); }
    void setHostBypass (bool on) { hostBypass = on; }

    void process (float* left, float* right, int n)
    {
        float* channels[] = {left, right};
        juce::AudioBuffer<float> buffer (channels, right != nullptr ? 2 : 1, n);

        if (hostBypass)
            processor.processBlockBypassed (buffer, midi);
        else
            processor.processBlock (buffer, midi);
    }
};
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // Parameters and their tree expect JUCE's message manager, as in any host. It stays
    // up until the process ends: shutting JUCE down from a static destructor would run
    // after JUCE's own statics are gone.
    juce::initialiseJuce_GUI();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    ProcessorTarget target;
    vantorel::fuzz::AudioScenario<ProcessorTarget> scenario (target);
    vantorel::fuzz::FuzzInput in (data, size);
    scenario.run (in);
    return 0;
}
