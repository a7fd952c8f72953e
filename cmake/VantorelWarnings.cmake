# JUCE's recommended warnings for our own code, as an interface target.
add_library(vantorel_warnings INTERFACE)
target_link_libraries(vantorel_warnings INTERFACE juce::juce_recommended_warning_flags)
