#include "StateReader.h"

#include "Parameters.h"
#include "StoredNumber.h"
#include "XmlNesting.h"

#include <cmath>
#include <string_view>

namespace vantorel
{
namespace
{
constexpr juce::uint32 binaryXmlMagic = 0x21324356; // "VC2!"

/** True when "<?" appears anywhere after the optional leading "<?...?>" prolog: the
    framework's reader never returns from an instruction inside an element. */
bool holdsLaterProcessingInstruction (std::string_view text)
{
    auto start = text.find_first_not_of (" \t\n\v\f\r");

    if (start != std::string_view::npos && text.compare (start, 2, "<?") == 0)
    {
        const auto close = text.find ("?>", start + 2);
        start = close == std::string_view::npos ? text.size() : close + 2;
    }

    return start < text.size() && text.find ("<?", start) != std::string_view::npos;
}

/** True when the framework's XML reader may be handed the text: see readStateXml. */
bool readsSafely (std::string_view text)
{
    // A document type can define entities that the reader expands into elements the text
    // does not show. Ours have none.
    return text.find ("<!DOCTYPE") == std::string_view::npos && !holdsLaterProcessingInstruction (text) &&
           xmlNestingDepth (text) <= deepestStateNesting;
}

/** The block's "PARAM" child for a parameter, the first if it lists it twice. */
const juce::XmlElement* findStored (const juce::XmlElement& state, const char* id)
{
    for (const auto* child : state.getChildWithTagNameIterator ("PARAM"))
        if (child->getStringAttribute ("id") == id)
            return child;

    return nullptr;
}
} // namespace

std::unique_ptr<juce::XmlElement> readStateXml (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8 || sizeInBytes > maxStateBytes ||
        juce::ByteOrder::littleEndianInt (data) != binaryXmlMagic)
        return {};

    const auto storedLength = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));

    if (storedLength <= 0)
        return {};

    const auto* bytes = static_cast<const char*> (data) + 8;
    const int length = juce::jmin (sizeInBytes - 8, storedLength);

    if (!juce::CharPointer_UTF8::isValidString (bytes, length))
        return {};

    // The text as the reader sees it: up to a zero byte, if there is one.
    const auto text = juce::String::fromUTF8 (bytes, length);

    if (!readsSafely ({text.toRawUTF8(), text.getNumBytesAsUTF8()}))
        return {};

    return juce::parseXML (text);
}

bool restoreState (juce::AudioProcessorValueTreeState& tree, const void* data, int sizeInBytes)
{
    const auto xml = readStateXml (data, sizeInBytes);

    // Exact match: XmlElement::hasTagName would also take "state".
    if (xml == nullptr || xml->getTagName() != tree.state.getType().toString())
        return false;

    // Each listed parameter is set through the parameter itself, as the framework's own
    // restore does, rather than by replacing the tree: JUCE's replaceState resets what a
    // block does not list, and a merged copy of the tree would write stale values over
    // automation that lands meanwhile. The tree then takes the applied value, limited to
    // the range, not the stored text. Anything else the block holds (unknown children, or
    // what a later version nests inside) is ignored and never saved.
    for (const auto* id : parameters::ids)
    {
        const auto* stored = findStored (*xml, id);

        if (stored == nullptr)
            continue;

        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (tree.getParameter (id));
        jassert (parameter != nullptr);

        // No value gives the default; so does a "nan", which the range limit would let
        // through and which would silence a band for good.
        auto value = parameter->convertFrom0to1 (parameter->getDefaultValue());

        if (stored->hasAttribute ("value"))
        {
            const auto storedValue = (float) readStoredNumber (stored->getStringAttribute ("value"));
            if (!std::isnan (storedValue))
                value = storedValue;
        }

        const auto normalised = parameter->convertTo0to1 (value);

        if (normalised != parameter->getValue())
            parameter->setValueNotifyingHost (normalised);
    }

    return true;
}
} // namespace vantorel
