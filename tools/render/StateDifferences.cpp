/*
 * Compares a state block with the parameters as they stand and builds one line naming what was not
 * taken as written. The parameters are only read here, so the block must be restored first, or the
 * comparison means nothing. The block's own attributes are noted first, then its children in
 * order, each child adding at most one note.
 */
#include "StateDifferences.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <set>
#include <vector>

namespace
{
/** The text as a plain finite number, all of it, or nothing. */
std::optional<double> plainNumber (const juce::String& text)
{
    const auto raw = text.toStdString();
    if (raw.empty() || std::isspace ((unsigned char) raw.front()) != 0)
        return std::nullopt;

    // strtod accepts more than is wanted here: it stops quietly at trailing text ("3dB" ends
    // before the "d"), reads "0x10" as 16 and takes "nan" and "inf". It reports overflow through
    // errno, which it never clears itself, so errno is zeroed first.
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod (raw.c_str(), &end);
    const bool whole = end == raw.c_str() + raw.size();
    const bool hexadecimal = raw.find_first_of ("xX") != std::string::npos;
    if (!whole || hexadecimal || errno != 0 || !std::isfinite (value))
        return std::nullopt;
    return value;
}

std::string quotedText (const juce::String& text)
{
    return "\"" + text.toStdString() + "\"";
}
} // namespace

namespace StateDifferences
{
std::string describe (const juce::XmlElement& block, juce::AudioProcessorValueTreeState& parameters)
{
    std::vector<std::string> notTaken;

    for (int i = 0; i < block.getNumAttributes(); ++i)
        notTaken.push_back (block.getAttributeName (i).toStdString() + "=" + quotedText (block.getAttributeValue (i)) +
                            " (unknown, passed over)");

    std::set<juce::String> seen;
    for (const auto* child : block.getChildIterator())
    {
        if (child->getTagName() != "PARAM")
        {
            notTaken.push_back ("<" + child->getTagName().toStdString() + "> (unknown, passed over)");
            continue;
        }

        const auto id = child->getStringAttribute ("id");
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (parameters.getParameter (id));
        if (parameter == nullptr)
        {
            notTaken.push_back ("parameter " + quotedText (id) + " (unknown, passed over)");
            continue;
        }
        // Only known ids reach the set, so an unknown one listed twice is reported as unknown both
        // times.
        if (!seen.insert (id).second)
        {
            notTaken.push_back (id.toStdString() + " listed again (the first is taken)");
            continue;
        }

        const auto taken = " (" + parameter->getCurrentValueAsText().toStdString() + " taken)";
        if (!child->hasAttribute ("value"))
        {
            notTaken.push_back (id.toStdString() + " without a value" + taken);
            continue;
        }

        const auto text = child->getStringAttribute ("value");
        const auto written = plainNumber (text);
        // getValue() is normalised to 0..1, so it is converted back to the plain range that the
        // block is written in.
        const auto value = parameter->convertFrom0to1 (parameter->getValue());
        // The tolerance absorbs float rounding on the way through 0..1. It grows with the value:
        // 0.000001 up to a magnitude of 1, but 0.02 at 20000.
        if (!written.has_value())
            notTaken.push_back (id.toStdString() + " = " + quotedText (text) + ", not a number" + taken);
        else if (std::abs ((float) *written - value) > 1.0e-6f * std::max (1.0f, std::abs (value)))
            notTaken.push_back (id.toStdString() + " = " + text.toStdString() + taken);
    }

    std::string line;
    for (const auto& item : notTaken)
        line += (line.empty() ? "" : "; ") + item;
    return line;
}
} // namespace StateDifferences
