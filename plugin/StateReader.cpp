#include "StateReader.h"

#include "Parameters.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

namespace vantorel
{
namespace
{
constexpr juce::uint32 binaryXmlMagic = 0x21324356; // "VC2!"

bool isNameCharacter (char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == ':' ||
           c == '.' || c == '-';
}

/** Reads the text's tags as the framework's XML reader does, far enough to tell how many
    levels deep it would go, or more; `refused` where an escape is not one of XML's own
    (the reader takes any other as a document type's entity and looks for it in the text
    that follows, hiding whatever nests there). The reader recurses once per level, so a
    block nested some thousands deep overflows the stack. A "/>" or "</" inside a quoted
    value hides no level. Wherever the text leaves the plain form of our own blocks and of
    hand-written ones (at a CDATA section or unusual spacing, say) the scan cannot be sure
    what the reader makes of it, and counts every '<' still ahead as one more level. */
class NestingScan
{
public:
    explicit NestingScan (std::string_view text)
        : p (text.data())
        , end (text.data() + text.size())
    {
    }

    static constexpr int refused = std::numeric_limits<int>::max();

    int depth()
    {
        skipSpace();
        if (at ("<?") && !skipPast ("<?", "?>"))
            return unsure();

        for (;;)
        {
            if (level == 0)
                skipSpace();
            else if (const auto step = readText(); step != Step::go)
                return result (step);

            if (p == end)
                return deepest;

            if (at ("<!--"))
            {
                if (!skipPast ("<!--", "-->"))
                    return unsure();
            }
            else if (const auto step = level > 0 && at ("</") ? readClosingTag() : readOpeningTag(); step != Step::go)
            {
                return result (step);
            }
        }
    }

private:
    enum class Step
    {
        go,      // read on
        done,    // the root is closed, and the reader stops there
        unsure,  // not the plain form
        foreign, // an escape that is not XML's own
    };

    const char* p;
    const char* const end;
    int level = 0;
    int deepest = 0;

    int unsure() const { return std::max (deepest, level + (int) std::count (p, end, '<')); }

    int result (Step step) const { return step == Step::foreign ? refused : step == Step::unsure ? unsure() : deepest; }

    bool at (std::string_view word) const
    {
        return end - p >= (std::ptrdiff_t) word.size() && std::equal (word.begin(), word.end(), p);
    }

    // Past an opening word (at p) and the first closing word after it, as the reader does.
    bool skipPast (std::string_view opening, std::string_view closing)
    {
        const auto* found = std::search (p + opening.size(), end, closing.begin(), closing.end());
        if (found == end)
            return false;
        p = found + closing.size();
        return true;
    }

    void skipSpace()
    {
        while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r'))
            ++p;
    }

    bool skipName()
    {
        const auto* start = p;
        while (p < end && isNameCharacter (*p))
            ++p;
        return p != start;
    }

    // Past the escape at p (its '&'): one of XML's five named ones in any case, or a
    // character by its number, as the reader takes them.
    bool skipEscape()
    {
        const std::string_view rest (p + 1, (size_t) (end - p - 1));
        const auto lower = [] (char a, char b) { return a == (b >= 'A' && b <= 'Z' ? b - 'A' + 'a' : b); };

        for (const std::string_view name : {"amp;", "quot;", "apos;", "lt;", "gt;"})
            if (rest.size() >= name.size() && std::equal (name.begin(), name.end(), rest.begin(), lower))
            {
                p += 1 + name.size();
                return true;
            }

        if (rest.empty() || rest[0] != '#')
            return false;

        // The reader takes up to 8 hexadecimal or 12 decimal digits.
        const bool hexadecimal = rest.size() > 1 && (rest[1] == 'x' || rest[1] == 'X');
        const size_t first = hexadecimal ? 2 : 1;
        const size_t longest = hexadecimal ? 8 : 12;
        size_t i = first;
        juce::int64 code = 0;

        for (; i < rest.size() && i - first < longest; ++i)
        {
            const auto c = (juce::juce_wchar) (unsigned char) rest[i];
            const int digit = hexadecimal ? juce::CharacterFunctions::getHexDigitValue (c)
                                          : (c >= '0' && c <= '9' ? (int) (c - '0') : -1);
            if (digit < 0)
                break;
            code = code * (hexadecimal ? 16 : 10) + digit;
        }

        const bool isCharacter = code > 0 && code <= 0x10ffff && !(code >= 0xd800 && code <= 0xdfff);

        if (i == first || i == rest.size() || rest[i] != ';' || !isCharacter)
            return false;

        p += 1 + i + 1;
        return true;
    }

    // An element's text, up to its next tag.
    Step readText()
    {
        for (;;)
        {
            p = std::find_if (p, end, [] (char c) { return c == '<' || c == '&'; });

            if (p == end || *p == '<')
                return Step::go;

            if (!skipEscape())
                return Step::foreign;
        }
    }

    Step readClosingTag()
    {
        p = std::find (p, end, '>');
        if (p == end)
            return Step::unsure;
        ++p;
        return --level == 0 ? Step::done : Step::go;
    }

    // A tag's name and attributes, up to its end.
    Step readOpeningTag()
    {
        if (!at ("<") || end - p < 2 || !isNameCharacter (p[1]))
            return Step::unsure;

        ++p;
        skipName();
        deepest = std::max (deepest, ++level);

        for (;;)
        {
            skipSpace();

            if (at ("/>"))
            {
                p += 2;
                return --level == 0 ? Step::done : Step::go;
            }

            if (at (">"))
            {
                ++p;
                return Step::go;
            }

            if (const auto step = readAttribute(); step != Step::go)
                return step;
        }
    }

    Step readAttribute()
    {
        if (!skipName())
            return Step::unsure;
        skipSpace();
        if (!at ("="))
            return Step::unsure;
        ++p;
        skipSpace();
        if (!at ("\"") && !at ("'"))
            return Step::unsure;

        const char quote = *p++;

        for (;;)
        {
            p = std::find_if (p, end, [quote] (char c) { return c == quote || c == '&'; });
            if (p == end)
                return Step::unsure;
            if (*p == quote)
                break;
            if (!skipEscape())
                return Step::foreign;
        }

        ++p;
        return Step::go;
    }
};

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
           NestingScan (text).depth() <= deepestStateNesting;
}

/** Reads a stored value text as juce::String::getDoubleValue does, except that an exponent
    too long for an int (which JUCE's parser overflows) reads as the largest one it takes,
    so the value comes out as infinity or zero, as it should. In one pass: a value may be as
    long as the block. */
double readStoredNumber (const juce::String& text)
{
    // JUCE gathers an exponent's digits in an int; past nine (after leading zeros) they
    // may overflow it, and any nine already mean infinity or zero.
    constexpr size_t longestExponent = 9;
    const std::string_view in (text.toRawUTF8(), text.getNumBytesAsUTF8());
    const auto isDigit = [&in] (size_t i) { return i < in.size() && in[i] >= '0' && in[i] <= '9'; };
    std::string safe;
    size_t copied = 0; // how much of `in` is already in `safe`

    for (size_t i = 0; i < in.size(); ++i)
    {
        if (in[i] != 'e' && in[i] != 'E')
            continue;

        auto digits = i + 1;
        if (digits < in.size() && (in[digits] == '-' || in[digits] == '+'))
            ++digits;
        while (digits < in.size() && in[digits] == '0')
            ++digits;

        auto last = digits;
        while (isDigit (last))
            ++last;

        if (last - digits > longestExponent)
        {
            safe.append (in, copied, digits - copied).append (longestExponent, '9');
            copied = last;
        }

        i = last - 1;
    }

    if (copied == 0)
        return text.getDoubleValue();

    safe.append (in, copied);
    return juce::String::fromUTF8 (safe.data(), (int) safe.size()).getDoubleValue();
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
