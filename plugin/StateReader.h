#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace vantorel
{
/** No block we write comes near this; anything larger is refused unread. */
inline constexpr int maxStateBytes = 256 * 1024;

/** Reads a saved state block written by the framework's binary XML writer, as
    juce::AudioProcessor::getXmlFromBinary does, but refuses first what would make the
    framework's XML reader misbehave on a damaged block: text that is not valid UTF-8
    (it reads past the end of it), a processing instruction anywhere but in the leading
    prolog (it never returns), and elements nested deeper than ours (it recurses once per
    level, and some thousands overflow the stack). Returns nullptr for any block that
    cannot be read. */
std::unique_ptr<juce::XmlElement> readStateXml (const void* data, int sizeInBytes);

/** Restores a saved block into the parameter tree: reads it as readStateXml does and, when
    its root is the tree's own type, sets each parameter that it lists through the parameter
    itself (with the host told), leaving the others as they are. Returns false, and changes
    nothing, for a block that it refuses. */
bool restoreState (juce::AudioProcessorValueTreeState& tree, const void* data, int sizeInBytes);
} // namespace vantorel
