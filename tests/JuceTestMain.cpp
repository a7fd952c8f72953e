// GoogleTest main with JUCE's message manager and singletons set up, as a host would have them.
// Every test executable that uses JUCE's message thread, components or fonts links this.

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
