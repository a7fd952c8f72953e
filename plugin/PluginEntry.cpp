// The plug-in client's entry point; only the plug-in target compiles this file.

#include "VantorelProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VantorelProcessor();
}
