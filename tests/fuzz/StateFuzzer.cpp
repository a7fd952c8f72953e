// Saved state from a damaged project, a foreign plug-in or a hostile file goes straight
// into setStateInformation. Whatever the bytes:
// - nothing crashes and no sanitizer reports;
// - a block the reader rejects leaves all eight parameters exactly as they were;
// - an accepted block is no larger and nests no deeper than the reader takes, leaves every
//   parameter inside its range, and changes only parameters that its root lists as direct
//   PARAM children (whatever else it nests is passed over);
// - the block that getStateInformation then writes restores to the very same values.

#include "FuzzInput.h"
#include "Parameters.h"
#include "StateReader.h"
#include "VantorelProcessor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv);
extern "C" size_t LLVMFuzzerMutate (uint8_t* data, size_t size, size_t maxSize);
extern "C" size_t LLVMFuzzerCustomMutator (uint8_t* data, size_t size, size_t maxSize, unsigned int seed);

namespace
{
namespace params = vantorel::parameters;
using Values = std::array<float, params::count>;

[[noreturn]] void fail (const char* what, int index, float before, float after)
{
    std::fprintf (stderr, "%s: %s was %g, is %g\n", what, index >= 0 ? params::ids[(size_t) index] : "-",
                  (double) before, (double) after);
    std::abort();
}

Values valuesOf (const VantorelProcessor& processor)
{
    Values values {};
    for (int i = 0; i < params::count; ++i)
        values[(size_t) i] = processor.parameters.getRawParameterValue (params::ids[(size_t) i])->load();
    return values;
}

bool sameBits (float a, float b)
{
    return std::memcmp (&a, &b, sizeof a) == 0;
}

bool inRange (int index, float value)
{
    if (index < params::stereo)
        return value >= params::minDecibels && value <= params::maxDecibels;
    if (index == params::stereo)
        return value == 0.0f || value == 1.0f || value == 2.0f;
    return value == 0.0f || value == 1.0f;
}

/** A start that differs from the defaults, so a block that wrongly resets parameters
    shows up as a change. */
void setStart (VantorelProcessor& processor)
{
    static const Values start {1.25f, -0.5f, 2.0f, -2.75f, 0.125f, -3.0f, 2.0f, 1.0f};
    for (int i = 0; i < params::count; ++i)
    {
        auto* p = processor.parameters.getParameter (params::ids[(size_t) i]);
        p->setValueNotifyingHost (p->convertTo0to1 (start[(size_t) i]));
    }
}

/** Levels of elements, text not counted. */
int depthOf (const juce::XmlElement& element)
{
    int deepest = 0;
    for (const auto* child : element.getChildIterator())
        if (!child->isTextElement())
            deepest = std::max (deepest, depthOf (*child));
    return deepest + 1;
}

/** What the processor's reader accepts: the framework's binary XML of a "STATE" tree,
    less what would trip the framework's XML reader; nullptr when it refuses the block. */
std::unique_ptr<juce::XmlElement> acceptedState (const uint8_t* data, size_t size)
{
    auto xml = vantorel::readStateXml (data, (int) size);

    if (xml != nullptr && depthOf (*xml) > vantorel::deepestStateNesting)
    {
        std::fprintf (stderr, "accepted a block %d levels deep\n", depthOf (*xml));
        std::abort();
    }

    if (xml != nullptr && size > (size_t) vantorel::maxStateBytes)
    {
        std::fprintf (stderr, "accepted a block of %zu bytes\n", size);
        std::abort();
    }

    return xml != nullptr && xml->getTagName() == "STATE" ? std::move (xml) : nullptr;
}

/** Whether the root lists the parameter as one of its own PARAM children. */
bool listsDirectly (const juce::XmlElement& state, const char* id)
{
    for (const auto* child : state.getChildWithTagNameIterator ("PARAM"))
        if (child->getStringAttribute ("id") == id)
            return true;
    return false;
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // Parameters and their tree expect JUCE's message manager, as in any host. It stays
    // up until the process ends: shutting JUCE down from a static destructor would run
    // after JUCE's own statics are gone.
    juce::initialiseJuce_GUI();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size > (size_t) std::numeric_limits<int>::max())
        return 0;

    VantorelProcessor processor;
    setStart (processor);
    const auto before = valuesOf (processor);

    processor.setStateInformation (data, (int) size);
    const auto after = valuesOf (processor);

    const auto state = acceptedState (data, size);

    if (state == nullptr)
    {
        for (int i = 0; i < params::count; ++i)
            if (!sameBits (before[(size_t) i], after[(size_t) i]))
                fail ("rejected block changed a parameter", i, before[(size_t) i], after[(size_t) i]);
    }
    else
    {
        for (int i = 0; i < params::count; ++i)
        {
            if (!inRange (i, after[(size_t) i]))
                fail ("accepted block left a parameter out of range", i, before[(size_t) i], after[(size_t) i]);

            if (!sameBits (before[(size_t) i], after[(size_t) i]) && !listsDirectly (*state, params::ids[(size_t) i]))
                fail ("accepted block changed a parameter its root does not list", i, before[(size_t) i],
                      after[(size_t) i]);
        }
    }

    // Whatever state we are in now, saving it and restoring that block elsewhere gives
    // the same values. (The block itself may still carry a value text that was out of
    // range in the input; restoring limits it again.)
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);

    VantorelProcessor restored;
    restored.setStateInformation (saved.getData(), (int) saved.getSize());
    const auto again = valuesOf (restored);

    for (int i = 0; i < params::count; ++i)
        if (!sameBits (after[(size_t) i], again[(size_t) i]))
        {
            std::fprintf (stderr, "saved block:\n%s\n", saved.toString().toRawUTF8() + 8);
            fail ("saved block restored differently", i, after[(size_t) i], again[(size_t) i]);
        }

    return 0;
}

// Most random changes to a block break its header (magic number and byte count) and are
// rejected at once. Half of the time, change only the XML text and write a header that
// fits, so that the XML reader and the restore behind it get the mutations.
extern "C" size_t LLVMFuzzerCustomMutator (uint8_t* data, size_t size, size_t maxSize, unsigned int seed)
{
    constexpr size_t header = 8;
    static constexpr uint8_t magic[4] = {0x56, 0x43, 0x32, 0x21}; // "VC2!"

    if ((seed & 1u) == 0 || maxSize <= header + 1 || size < header || std::memcmp (data, magic, 4) != 0)
        return LLVMFuzzerMutate (data, size, maxSize);

    const size_t text = LLVMFuzzerMutate (data + header, size - header, maxSize - header);
    const auto count = (uint32_t) text;
    for (int i = 0; i < 4; ++i)
        data[4 + i] = (uint8_t) (count >> (8 * i));
    return header + text;
}
