#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace vantorel
{
/** Some fifty times the blocks we write; anything larger is refused unread. */
inline constexpr int maxStateBytes = 16 * 1024;

/** Ours nest two deep: STATE and its PARAM children. A later version may add a level or
    two, which a restore reads past; anything nested deeper than this is refused unread. */
inline constexpr int deepestStateNesting = 32;

/** Reads a saved state block written by the framework's binary XML writer, as
    juce::AudioProcessor::getXmlFromBinary does, but first refuses what would make the
    framework's XML reader misbehave on a damaged or hostile block: more than maxStateBytes;
    text that is not valid UTF-8 (it reads past the end of it); a processing instruction
    anywhere but in the leading prolog (it never returns); a document type or an escape other
    than the XML ones (it expands entities into more text); and nesting deeper than
    deepestStateNesting (it recurses once per level, and some thousands overflow the stack).
    Returns nullptr for any block that cannot be read. */
std::unique_ptr<juce::XmlElement> readStateXml (const void* data, int sizeInBytes);

/** Restores a saved block into the parameter tree: reads it as readStateXml does and, when
    its root is the tree's own type, sets each parameter that its root lists as a direct
    PARAM child through the parameter itself (with the host told), leaving the others as
    they are; whatever else the block holds is ignored. Returns false, and changes nothing,
    for a block that it refuses. */
bool restoreState (juce::AudioProcessorValueTreeState& tree, const void* data, int sizeInBytes);
} // namespace vantorel
