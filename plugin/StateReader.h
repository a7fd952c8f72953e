#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace vantorel
{
/** Reads a saved state block written by the framework's binary XML writer, as
    juce::AudioProcessor::getXmlFromBinary does, but refuses first what would make the
    framework's XML reader misbehave on a damaged block: text that is not valid UTF-8
    (it reads past the end of it) and a processing instruction anywhere but in the
    leading prolog (it never returns). Our own blocks hold neither. Returns nullptr for
    any block that cannot be read. */
std::unique_ptr<juce::XmlElement> readStateXml (const void* data, int sizeInBytes);
} // namespace vantorel
