#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class VantorelProcessor;

/** The product's face. */
class VantorelEditor final : public juce::AudioProcessorEditor
{
public:
    explicit VantorelEditor (VantorelProcessor& processorToShow);
    ~VantorelEditor() override;

    void paint (juce::Graphics& g) override;

private:
    VantorelProcessor& vantorelProcessor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VantorelEditor)
};
