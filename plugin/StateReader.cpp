#include "StateReader.h"

#include "Parameters.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

namespace vantorel
{
namespace
{
constexpr juce::uint32 binaryXmlMagic = 0x21324356; // "VC2!"

// Ours nest two deep: STATE and its PARAM children.
constexpr int deepestNesting = 2;

/** True when "<?" appears anywhere after the optional leading "<?...?>" prolog. */
bool holdsLaterProcessingInstruction (const juce::String& text)
{
    const char* p = text.toRawUTF8();
    const char* const end = p + text.getNumBytesAsUTF8();

    while (p < end && juce::CharacterFunctions::isWhitespace ((juce::juce_wchar) (unsigned char) *p))
        ++p;

    if (end - p >= 2 && p[0] == '<' && p[1] == '?')
    {
        p += 2;
        while (end - p >= 2 && !(p[0] == '?' && p[1] == '>'))
            ++p;
        p = juce::jmin (p + 2, end);
    }

    for (; end - p >= 2; ++p)
        if (p[0] == '<' && p[1] == '?')
            return true;

    return false;
}

bool isNameCharacter (char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == ':' ||
           c == '.' || c == '-';
}

/** How many levels deep the framework's XML reader would go into this text, or more. It
    recurses once per level, so a block nested some thousands deep overflows the stack.
    The scan reads tags as the reader does, so that a "/>" or "</" inside a quoted value
    hides no level. Wherever the text leaves the plain form of our own blocks and of
    hand-written ones (at an entity, a CDATA section or unusual spacing) the scan cannot be
    sure what the reader makes of it, and counts every '<' still ahead as one more level. */
int nestingDepth (const juce::String& text)
{
    // A document type can define entities that the reader expands into elements the text
    // does not show. Ours have none.
    if (text.contains ("<!DOCTYPE"))
        return std::numeric_limits<int>::max();

    const char* p = text.toRawUTF8();
    const char* const end = p + text.getNumBytesAsUTF8();
    int depth = 0;
    int deepest = 0;

    const auto at = [&] (std::string_view word)
    { return end - p >= (std::ptrdiff_t) word.size() && std::equal (word.begin(), word.end(), p); };
    // Past an opening word (at p) and the first closing word after it, as the reader does.
    const auto skipPast = [&] (std::string_view opening, std::string_view closing)
    {
        const auto* found = std::search (p + opening.size(), end, closing.begin(), closing.end());
        if (found == end)
            return false;
        p = found + closing.size();
        return true;
    };
    const auto skipSpace = [&]
    {
        while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r'))
            ++p;
    };
    const auto skipName = [&]
    {
        const auto* start = p;
        while (p < end && isNameCharacter (*p))
            ++p;
        return p != start;
    };
    const auto anyDepthAhead = [&] { return std::max (deepest, depth + (int) std::count (p, end, '<')); };

    skipSpace();
    if (at ("<?") && !skipPast ("<?", "?>"))
        return anyDepthAhead();

    for (;;)
    {
        if (depth > 0) // the text of an element
            p = std::find_if (p, end, [] (char c) { return c == '<' || c == '&'; });
        else
            skipSpace();

        if (p == end)
            return deepest;

        if (at ("<!--"))
        {
            if (!skipPast ("<!--", "-->"))
                return anyDepthAhead();
            continue;
        }

        if (depth > 0 && at ("</"))
        {
            p = std::find (p, end, '>');
            if (p == end)
                return anyDepthAhead();
            ++p;
            if (--depth == 0)
                return deepest; // the reader stops after the root
            continue;
        }

        if (!at ("<") || end - p < 2 || !isNameCharacter (p[1]))
            return anyDepthAhead();

        ++p;
        skipName();
        deepest = std::max (deepest, ++depth);

        for (;;) // the attributes, up to the end of the tag
        {
            skipSpace();

            if (at ("/>"))
            {
                p += 2;
                if (--depth == 0)
                    return deepest;
                break;
            }

            if (at (">"))
            {
                ++p;
                break;
            }

            if (!skipName())
                return anyDepthAhead();
            skipSpace();
            if (!at ("="))
                return anyDepthAhead();
            ++p;
            skipSpace();
            if (!at ("\"") && !at ("'"))
                return anyDepthAhead();

            const char quote = *p++;
            p = std::find_if (p, end, [quote] (char c) { return c == quote || c == '&'; });
            if (p == end || *p == '&')
                return anyDepthAhead();
            ++p;
        }
    }
}

/** Reads a stored value text as juce::String::getDoubleValue does, except that an exponent
    too long for an int (which JUCE's parser overflows) reads as the largest one it takes,
    so the value comes out as infinity or zero, as it should. */
double readStoredNumber (const juce::String& text)
{
    // JUCE gathers an exponent's digits in an int; past nine (after leading zeros) they
    // may overflow it, and any nine already mean infinity or zero.
    constexpr int longestExponent = 9;
    juce::String safe;
    bool shortened = false;

    for (auto p = text.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        safe += c;

        if (c != 'e' && c != 'E')
            continue;

        if (*p == '-' || *p == '+')
            safe += p.getAndAdvance();

        while (*p == '0')
            safe += p.getAndAdvance();

        juce::String digits;
        while (p.isDigit())
            digits += p.getAndAdvance();

        if (digits.length() > longestExponent)
        {
            digits = juce::String::repeatedString ("9", longestExponent);
            shortened = true;
        }

        safe += digits;
    }

    return (shortened ? safe : text).getDoubleValue();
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
    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != binaryXmlMagic)
        return {};

    const auto storedLength = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));

    if (storedLength <= 0)
        return {};

    const auto* bytes = static_cast<const char*> (data) + 8;
    const int length = juce::jmin (sizeInBytes - 8, storedLength);

    if (!juce::CharPointer_UTF8::isValidString (bytes, length))
        return {};

    const auto text = juce::String::fromUTF8 (bytes, length);

    if (holdsLaterProcessingInstruction (text) || nestingDepth (text) > deepestNesting)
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
    // the range, not the stored text. Unknown children are ignored and never saved.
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
