#include "VantorelEditor.h"

#include "VantorelProcessor.h"

VantorelEditor::VantorelEditor (VantorelProcessor& processorToShow)
    : AudioProcessorEditor (processorToShow)
    , vantorelProcessor (processorToShow)
{
    setSize (520, 416);
}

VantorelEditor::~VantorelEditor() = default;

void VantorelEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff2b2622));
}
