// Restoring a block takes work in proportion to its size, whatever it holds: a host hands
// over whatever a project file says, on a thread it may be waiting on. Nothing is timed.
// The framework's strings grow a few bytes at a time when they are appended to piece by
// piece, so work that grows with the square of a value's length shows as bytes allocated
// that grow with it too; this executable replaces the global allocation functions and
// counts the bytes that its test's thread asks for.

#include "ProcessorTestUtils.h"
#include "ReplacedAllocation.h"
#include "StateReader.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
thread_local bool counting = false;
thread_local std::size_t bytesAllocated = 0;
} // namespace

void vantorel::test::onReplacedAllocate (std::size_t size) noexcept
{
    if (counting)
        bytesAllocated += size;
}

void vantorel::test::onReplacedRelease (void*) noexcept {}

namespace
{
using vantorel::test::getPlain;

/** A block of the given XML text, written as the framework writes one. */
juce::MemoryBlock blockOf (const juce::String& text)
{
    juce::MemoryOutputStream out;
    out.write ("VC2!", 4);
    out.writeInt ((int) text.getNumBytesAsUTF8());
    out << text;
    out.writeByte (0);
    return out.getMemoryBlock();
}

TEST (StateCost, RestoringTakesWorkInProportionToTheBlock)
{
    // Each fills a block to nearly the largest that is read, and each is read: the whole
    // way through the reader, the framework's XML reader and the number reader.
    constexpr auto room = vantorel::maxStateBytes - 200;
    const auto run = [] (const char* piece) { return juce::String::repeatedString (piece, room); };
    struct Case
    {
        const char* what;
        juce::String xml;
        float weight;
    };
    const Case cases[] = {
        {"a value of a quarter of a million digits",
         "<STATE><PARAM id=\"weight\" value=\"2." + run ("0") + "\"/></STATE>", 2.0f},
        {"an exponent as long", "<STATE><PARAM id=\"weight\" value=\"1e" + run ("1") + "\"/></STATE>", 3.0f},
        {"as many escapes as are read, late in a long value",
         "<STATE><PARAM id=\"weight\" value=\"-1." + run ("0").dropLastCharacters (400) +
             juce::String::repeatedString ("&amp;", 64) + "\"/></STATE>",
         -1.0f},
        {"text inside a parameter", "<STATE><PARAM id=\"weight\" value=\"1.5\">" + run ("x") + "</PARAM></STATE>",
         1.5f},
        {"a later version's long name around a parameter",
         "<STATE><PRESET name=\"" + run ("n") +
             "\"><PARAM id=\"weight\" value=\"-3\"/></PRESET>"
             "<PARAM id=\"weight\" value=\"0.5\"/></STATE>",
         0.5f},
    };

    for (const auto& c : cases)
    {
        const auto block = blockOf (c.xml);
        ASSERT_LE (block.getSize(), (size_t) vantorel::maxStateBytes) << c.what;
        VantorelProcessor processor;

        bytesAllocated = 0;
        counting = true;
        processor.setStateInformation (block.getData(), (int) block.getSize());
        counting = false;

        EXPECT_EQ (getPlain (processor, "weight"), c.weight) << c.what << ": the block was not read";
        // Reading the text makes a few copies of it, and each escape that the reader appends
        // to a value may copy the value once more; growing a value a few bytes at a time, as
        // a reader appending one character at a time does, comes to some ten thousand times
        // the block.
        EXPECT_LT (bytesAllocated, 32 * block.getSize()) << c.what;
    }
}
} // namespace
