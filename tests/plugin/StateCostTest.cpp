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
#include <cstring>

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
    const auto run = [] (const char* piece, int length)
    { return juce::String::repeatedString (piece, length / (int) std::strlen (piece)); };
    // Reading the text makes a few copies of it; growing a value a few bytes at a time, as a
    // reader appending one character at a time does, would come to thousands of times the block.
    constexpr std::size_t linear = 32;
    // Each escape that the reader appends to a value copies the value so far: the escapes
    // that fit behind a long value cost the block times a few hundred, and no more.
    constexpr std::size_t escapes = 1024;
    // Each attribute name new to the process joins the framework's shared pool of names.
    juce::String newNames;
    for (int i = 0; newNames.length() < room - 20; ++i)
        newNames << "<a n" << i << "='' />";

    struct Case
    {
        const char* what;
        juce::String xml;
        float weight;
        std::size_t timesTheBlock;
    };
    const Case cases[] = {
        {"a value as long as the block", "<STATE><PARAM id=\"weight\" value=\"2." + run ("0", room) + "\"/></STATE>",
         2.0f, linear},
        {"an exponent as long", "<STATE><PARAM id=\"weight\" value=\"1e" + run ("1", room) + "\"/></STATE>", 3.0f,
         linear},
        {"text inside a parameter", "<STATE><PARAM id=\"weight\" value=\"1.5\">" + run ("x", room) + "</PARAM></STATE>",
         1.5f, linear},
        {"a later version's long name around a parameter",
         "<STATE><PRESET name=\"" + run ("n", room) +
             "\"><PARAM id=\"weight\" value=\"-3\"/></PRESET>"
             "<PARAM id=\"weight\" value=\"0.5\"/></STATE>",
         0.5f, linear},
        {"as many new names as fit", "<STATE><PARAM id=\"weight\" value=\"0.25\"/>" + newNames + "</STATE>", 0.25f,
         linear},
        {"as many escapes as fit, late in a long value",
         "<STATE><PARAM id=\"weight\" value=\"-1." + run ("0", room / 2) + run ("&amp;", room / 2) + "\"/></STATE>",
         -1.0f, escapes},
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
        EXPECT_LT (bytesAllocated, c.timesTheBlock * block.getSize()) << c.what;
    }
}
} // namespace
