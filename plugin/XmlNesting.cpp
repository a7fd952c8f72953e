#include "XmlNesting.h"

#include <juce_core/juce_core.h>

#include <algorithm>

namespace vantorel
{
namespace
{
bool isNameCharacter (char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == ':' ||
           c == '.' || c == '-';
}

/** Reads the text's tags as the framework's XML reader does, far enough to tell how deep it
    nests. A "/>" or "</" inside a quoted value hides no level. Wherever the text leaves the
    plain form of our own blocks and of hand-written ones (at a CDATA section or unusual
    spacing, say) the scan cannot be sure what the reader makes of it, and counts every '<'
    still ahead as one more level. */
class NestingScan
{
public:
    explicit NestingScan (std::string_view text)
        : p (text.data())
        , end (text.data() + text.size())
    {
    }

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

    int result (Step step) const
    {
        return step == Step::foreign ? xmlEscapeRefused : step == Step::unsure ? unsure() : deepest;
    }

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
} // namespace

int xmlNestingDepth (std::string_view text)
{
    return NestingScan (text).depth();
}
} // namespace vantorel
