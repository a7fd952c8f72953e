#include "StateReader.h"

namespace vantorel
{
namespace
{
constexpr juce::uint32 binaryXmlMagic = 0x21324356; // "VC2!"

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
} // namespace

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

    if (holdsLaterProcessingInstruction (text))
        return {};

    return juce::parseXML (text);
}
} // namespace vantorel
