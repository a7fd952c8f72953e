#include "StoredNumber.h"

#include <string>
#include <string_view>

namespace vantorel
{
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
} // namespace vantorel
