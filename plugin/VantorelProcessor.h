#pragma once

#include "RawParameterValues.h"

#include "EqEngine.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>

/** The object the host creates: the parameter tree, the equaliser engine, and a few values
    published for the face. The audio routine reads parameters only through the tree's atomics
    and writes the published values with relaxed stores; it takes no lock and allocates nothing. */
class VantorelProcessor final : public juce::AudioProcessor
{
public:
    VantorelProcessor();
    ~VantorelProcessor() override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // Hosts with a 64-bit mix engine hand double buffers: the engine works in double anyway.
    bool supportsDoublePrecisionProcessing() const override { return true; }
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    const juce::String getName() const override;
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    // Hosts list the one program by name; Steinberg's validator fails an empty one.
    const juce::String getProgramName (int) override { return "Default"; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    juce::AudioProcessorParameter* getBypassParameter() const override;

    /** Points the audio routine at other plain values than the tree's (our LV2 client's, set
        from its ports); whoever owns them brings the tree up to date. */
    void readParametersFrom (const std::array<std::atomic<float>*, vantorel::parameters::count>& sources) noexcept
    {
        rawValues.values = sources;
    }

    /** Read-only view for tests and tools; only the audio routine and prepare change it. */
    const vantorel::EqEngine& getEngine() const noexcept { return engine; }
    bool isStereoCapable() const noexcept { return stereoCapable; }

    juce::AudioProcessorValueTreeState parameters;

    // Published for the face: written by the audio thread, read on the face's timer, all relaxed.
    std::atomic<double> transportSeconds {0.0};
    std::atomic<bool> transportValid {false};
    std::atomic<int64_t> samplesProcessed {0};
    std::atomic<double> currentSampleRate {48000.0};
    std::atomic<float> outputLevel {0.0f};

private:
    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    template <typename Sample>
    void processAudio (juce::AudioBuffer<Sample>& buffer, bool hostBypassed) noexcept;
    void captureTransport() noexcept;

    template <typename Sample>
    static float measureLevel (const juce::AudioBuffer<Sample>& buffer) noexcept;

    vantorel::RawParameterValues rawValues;
    vantorel::EqEngine engine;
    bool stereoCapable = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VantorelProcessor)
};
