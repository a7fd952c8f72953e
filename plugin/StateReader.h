#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace vantorel
{
/** Reads a saved state block written by the framework's binary XML writer, as
    juce::AudioProcessor::getXmlFromBinary does, but refuses first what would make the
    framework's XML reader misbehave on a damaged block: text that is not valid UTF-8
    (it reads past the end of it), a processing instruction anywhere but in the leading
    prolog (it never returns), and elements nested deeper than ours (it recurses once per
    level, and some thousands overflow the stack). Returns nullptr for any block that
    cannot be read. */
std::unique_ptr<juce::XmlElement> readStateXml (const void* data, int sizeInBytes);

/** Reads a stored value text as juce::String::getDoubleValue does, except that an exponent
    too long for an int (which JUCE's parser overflows) reads as the largest one it takes,
    so the value comes out as infinity or zero, as it should. */
double readStoredNumber (const juce::String& text);
} // namespace vantorel
