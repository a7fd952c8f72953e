/*
 * Builds saved-state blocks by hand, through the framework or from a processor, hands them to
 * setStateInformation and checks which parameters moved. Most tests start from nonDefault, set
 * with setAll, so that a value taken from the block, a reset to the default and an untouched value
 * can be told apart. Well-formed XML goes through binaryOf, while rawBlock, rawBytes, nested and
 * ofSize write the header themselves so that the count, text or size can be wrong or extreme.
 * Results are read back with readAll or getPlain, and several tests save again to see what a
 * restored processor writes out.
 */
#include "ProcessorTestUtils.h"
#include "StateReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace
{
using namespace vantorel;
using test::getPlain;
using test::setPlain;

using Values = std::array<float, parameters::count>;

// Index i of the result belongs to parameters::ids[i], so two results compare whole with a single
// exact ==, and an index into nonDefault names the same parameter.
Values readAll (const VantorelProcessor& processor)
{
    Values values {};

    for (int i = 0; i < parameters::count; ++i)
        values[(size_t) i] = getPlain (processor, parameters::ids[(size_t) i]);

    return values;
}

// Setting a value may round it. Tests that compare every parameter therefore take their reference
// from readAll afterwards, not from the array given here.
void setAll (VantorelProcessor& processor, const Values& values)
{
    for (int i = 0; i < parameters::count; ++i)
        setPlain (processor, parameters::ids[(size_t) i], values[(size_t) i]);
}

// The text must be well-formed, because the parsed element is dereferenced at once. Malformed text
// has to go through rawBlock or rawBytes instead. Attribute values stay text on the way through,
// so an odd number reaches the reader as it was written.
juce::MemoryBlock binaryOf (const juce::String& xmlText)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (xmlText), block);
    return block;
}

// The count is written as given and never compared with the text, which lets a case claim zero or
// a negative length. The magic must have at least four bytes. The header, the count and the
// closing zero add 4 + 4 + 1 = 9 bytes to the text.
juce::MemoryBlock rawBlock (const char* magic, uint32_t count, const juce::String& text)
{
    juce::MemoryOutputStream out;
    out.write (magic, 4);
    out.writeInt ((int) count);
    out << text;
    out.writeByte (0);
    return out.getMemoryBlock();
}

/** A well-formed header followed by bytes that need not be valid UTF-8. */
juce::MemoryBlock rawBytes (const char* text)
{
    // The bytes never pass through a juce::String, which expects valid UTF-8. The length ends at
    // the first zero byte, so the text cannot contain one.
    const auto length = std::strlen (text);
    juce::MemoryOutputStream out;
    out.write ("VC2!", 4);
    out.writeInt ((int) length);
    out.write (text, length);
    out.writeByte (0);
    return out.getMemoryBlock();
}

/** A block that lists weight and then opens `levels` more levels inside its root, each
    written as `level` (closed again by `closing`, if given). */
juce::MemoryBlock nested (int levels, const char* level, const char* closing = "", const char* before = "",
                          const char* after = "")
{
    // With levels 2, "<a>" and "</a>", the text is the root, the weight parameter, <a><a></a></a>
    // and the root's end. `before` lands ahead of the first opened level and `after` between the
    // last opening and the first closing, so "&" and ";" wrap all the levels in one entity. Weight
    // comes first, so a reader that applied values before it had checked the depth would already
    // have changed it.
    const auto text = "<STATE><PARAM id=\"weight\" value=\"2\"/>" + juce::String (before) +
                      juce::String::repeatedString (level, levels) + after +
                      juce::String::repeatedString (closing, levels) + "</STATE>";
    return rawBlock ("VC2!", (uint32_t) text.getNumBytesAsUTF8(), text);
}

// Levels past the root, to one more than the reader takes.
constexpr int tooDeep = deepestStateNesting;

/** A readable block that lists weight, made `size` bytes long with a comment. */
juce::MemoryBlock ofSize (int size)
{
    const juce::String start ("<STATE><PARAM id=\"weight\" value=\"2\"/><!-- ");
    const juce::String end (" --></STATE>");
    // The 9 is the magic, count and closing zero. Start and end take 42 and 12 characters, so a
    // size of 1000 leaves 937 spaces, and sizes below 63 leave no room for the fill. The text is
    // plain ASCII, so characters and bytes agree.
    const auto fill = size - 9 - start.length() - end.length();
    const auto text = start + juce::String::repeatedString (" ", fill) + end;
    return rawBlock ("VC2!", (uint32_t) text.length(), text);
}

// Distinct from every default, so an unwanted reset shows.
const Values nonDefault = []
{
    // Bands come first in the parameter order, so weight gets 1.37 and body -2.5. Weight must
    // differ from the 2 that the unreadable blocks list, or a block applied by mistake would go
    // unseen. The values include both ends of the range, 3 and -3.
    const float bands[] = {1.37f, -2.5f, 3.0f, -3.0f, 0.5f, -0.01f};
    Values values {};
    for (int band = 0; band < numBands; ++band)
        values[(size_t) band] = bands[band % 6];
    values[parameters::stereo] = 2.0f;
    values[parameters::bypass] = 1.0f;
    return values;
}();

TEST (State, SaveThenRestoreGivesBackEveryValue)
{
    VantorelProcessor saved;
    setAll (saved, nonDefault);
    juce::MemoryBlock block;
    saved.getStateInformation (block);

    VantorelProcessor restored;
    restored.setStateInformation (block.getData(), (int) block.getSize());

    // Both sides are read from processors, so rounding while setting does not matter, but the trip
    // through text must lose nothing.
    EXPECT_EQ (readAll (restored), readAll (saved));
    // Two processors that both still held their defaults would pass the comparison above. These
    // checks pin the values to the ones that were set.
    EXPECT_NEAR (getPlain (restored, "weight"), 1.37f, 1.0e-5f);
    EXPECT_EQ (getPlain (restored, "stereo"), 2.0f);
    EXPECT_EQ (getPlain (restored, "bypass"), 1.0f);
}

TEST (State, BlockIsTheFrameworksBinaryXmlOfTheStateTree)
{
    VantorelProcessor processor;
    setAll (processor, nonDefault);
    juce::MemoryBlock block;
    processor.getStateInformation (block);

    // Sizes are unsigned: without this guard a block shorter than 9 bytes would wrap the
    // subtraction below to a huge number, and the reads of the header would run past its end.
    ASSERT_GT (block.getSize(), 9u);
    const auto* bytes = static_cast<const uint8_t*> (block.getData());
    EXPECT_EQ (juce::String::fromUTF8 ((const char*) bytes, 4), "VC2!");
    // The count covers the text alone, without the closing zero: a 300-byte block stores 291.
    EXPECT_EQ ((size_t) juce::ByteOrder::littleEndianInt (bytes + 4), block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "STATE");
    EXPECT_EQ (xml->getNumAttributes(), 0);
    ASSERT_EQ (xml->getNumChildElements(), parameters::count);

    for (auto* child : xml->getChildIterator())
    {
        EXPECT_EQ (child->getTagName(), "PARAM");
        EXPECT_EQ (child->getNumAttributes(), 2);
        const auto id = child->getStringAttribute ("id");
        // The attribute is read as a double and the parameter as a float, hence the tolerance. An
        // id that is saved but does not exist has no parameter to compare with.
        EXPECT_NEAR (child->getDoubleAttribute ("value"), getPlain (processor, id.toRawUTF8()), 1.0e-6) << id;
    }
}

juce::MemoryBlock firstBytes (const juce::MemoryBlock& block, size_t count)
{
    // Copies the bytes, so the shorter block does not depend on the original. A count past the end
    // gives the whole block.
    return {block.getData(), std::min (count, block.getSize())};
}

TEST (State, UnreadableBlocksLeaveEveryParameterAlone)
{
    const juce::String listsWeight ("<STATE><PARAM id=\"weight\" value=\"2\"/></STATE>");
    const auto readable = binaryOf (listsWeight);
    struct Case
    {
        const char* what;
        juce::MemoryBlock block;
    };
    // The cut of 12 bytes removes the closing zero and the last 11 bytes of text, while the count
    // still promises all of it. The count 0x80000030 is -2147483600 as a signed int, and far more
    // than the text when taken as unsigned.
    const Case cases[] = {
        {"empty", {}},
        {"eight bytes", firstBytes (readable, 8)},
        {"cut inside the text", firstBytes (readable, readable.getSize() - 12)},
        {"wrong root", binaryOf ("<OTHER><PARAM id=\"weight\" value=\"2\"/></OTHER>")},
        {"root in other case", binaryOf ("<state><PARAM id=\"weight\" value=\"2\"/></state>")},
        {"wrong magic", rawBlock ("VC3!", (uint32_t) listsWeight.length(), listsWeight)},
        {"zero count", rawBlock ("VC2!", 0, listsWeight)},
        {"negative count", rawBlock ("VC2!", 0x80000030u, listsWeight)},
        {"not xml", rawBlock ("VC2!", 30, "no markup in here at all, sorry")},
        // The framework's reader misbehaves on these two: it reads past the end of text
        // that is not UTF-8, and never returns from an instruction inside an element.
        {"not utf-8", rawBytes ("<STATE><PARAM id=\"weight\" value=\"2\"/>\xe5\xe5</STATE>")},
        {"lead byte at the end", rawBytes ("<STATE><PARAM id=\"weight\" value=\"2\"/></STATE>\xe5")},
        {"instruction inside", rawBytes ("<STATE><PARAM id=\"weight\" value=\"2\"/><?a?>b</STATE>")},
        // ...and it recurses once per level, so deep nesting takes the host down. Some of
        // these hide their levels from a plain count of tags.
        {"nested 50,000 deep", nested (50000, "<a>")},
        {"nested a level deeper than is read", nested (tooDeep, "<a>", "</a>")},
        {"nested too deep behind self-closing marks in values", nested (tooDeep, "<a v=\"/>\">", "</a>")},
        {"nested too deep behind closing tags in values", nested (tooDeep, "<a v='</a>'>", "</a>")},
        {"nested too deep after a comment", nested (tooDeep, "<a>", "</a>", "<!-- -->")},
        {"nested too deep after an escape", nested (tooDeep, "<a>", "</a>", "&amp;")},
        {"nested deep inside an unknown entity", nested (50000, "<a>", "", "&", ";")},
        // A document type's entity that names itself: the reader expands it without end;
        // without one, it looks for the name in the text after it.
        {"entity of a document type", rawBytes ("<!DOCTYPE STATE [<!ENTITY e \"&&e;\">]>"
                                                "<STATE><PARAM id=\"weight\" value=\"2\"/>&e;</STATE>")},
        {"entity without a document type", rawBytes ("<STATE><PARAM id=\"weight\" value=\"&e;2\"/></STATE>")},
        {"character number zero", rawBytes ("<STATE><PARAM id=\"weight\" value=\"2&#0;\"/></STATE>")},
        {"character number of a surrogate", rawBytes ("<STATE><PARAM id=\"weight\" value=\"2&#xd800;\"/></STATE>")},
        {"character number past Unicode", rawBytes ("<STATE><PARAM id=\"weight\" value=\"2&#1114112;\"/></STATE>")},
        {"character number with no digits", rawBytes ("<STATE><PARAM id=\"weight\" value=\"2&#x;\"/></STATE>")},
        {"larger than is read", ofSize (maxStateBytes + 1)},
    };

    for (const auto& c : cases)
    {
        // A new processor for each case keeps a block that was wrongly applied from spoiling the
        // cases after it.
        VantorelProcessor processor;
        setAll (processor, nonDefault);
        const auto before = readAll (processor);

        processor.setStateInformation (c.block.getData(), (int) c.block.getSize());

        EXPECT_EQ (readAll (processor), before) << c.what;
    }

    VantorelProcessor processor;
    setAll (processor, nonDefault);
    const auto before = readAll (processor);
    // A null pointer with size zero is also accepted and changes nothing. The same processor then
    // reads a good block below, so a refusal leaves it able to restore.
    processor.setStateInformation (nullptr, 0);
    EXPECT_EQ (readAll (processor), before);

    // The cases above fail for the stated reason only: the whole block is read.
    processor.setStateInformation (readable.getData(), (int) readable.getSize());
    EXPECT_EQ (getPlain (processor, "weight"), 2.0f);
}

TEST (State, PartialBlocksChangeOnlyWhatTheyList)
{
    struct Case
    {
        const char* xml;
        float weight;
    };
    // Exponents beyond an int still have a plain outcome: a huge positive one ends at the limit of
    // the number's sign, 3 or -3, and a huge negative one gives 0. Leading zeros add nothing, so
    // the long run ending in 1 is 2e-1, or 0.2.
    const Case cases[] = {
        {"<STATE><PARAM id=\"weight\" value=\"2.5\"/></STATE>", 2.5f},
        {"<STATE><PARAM id=\"weight\" value=\"9\"/></STATE>", 3.0f},   // limited to the range
        {"<STATE><PARAM id=\"weight\"/></STATE>", 0.0f},               // no value: the default
        {"<STATE><PARAM id=\"weight\" value=\"nan\"/></STATE>", 0.0f}, // not a number: the same
        {"<STATE><PARAM id=\"unknown\" value=\"1\"/><PARAM id=\"weight\" value=\"-1\"/></STATE>", -1.0f},
        {"<STATE><PARAM id=\"weight\" value=\"-1\" value=\"2.5\"/></STATE>", -1.0f}, // the first of two
        // Exponents longer than an int: JUCE's own parser overflows on them.
        {"<STATE><PARAM id=\"weight\" value=\"1e99999999999\"/></STATE>", 3.0f},
        {"<STATE><PARAM id=\"weight\" value=\"-0.5e69999885559082\"/></STATE>", -3.0f},
        {"<STATE><PARAM id=\"weight\" value=\"2e-00000000000000000001\"/></STATE>", 0.2f},
        {"<STATE><PARAM id=\"weight\" value=\"7e-4000000000000\"/></STATE>", 0.0f},
    };

    for (const auto& c : cases)
    {
        VantorelProcessor processor;
        setAll (processor, nonDefault);
        const auto before = readAll (processor);
        const auto block = binaryOf (c.xml);

        processor.setStateInformation (block.getData(), (int) block.getSize());

        EXPECT_NEAR (getPlain (processor, "weight"), c.weight, 1.0e-6f) << c.xml;

        // Starts at 1 because weight, the one parameter these blocks list, is index 0.
        for (int i = 1; i < parameters::count; ++i)
            EXPECT_EQ (getPlain (processor, parameters::ids[(size_t) i]), before[(size_t) i]) << c.xml;

        // Only the eight parameters are saved again, whatever the block held.
        juce::MemoryBlock saved;
        processor.getStateInformation (saved);
        const auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getNumChildElements(), parameters::count) << c.xml;
        EXPECT_EQ (xml->getChildByAttribute ("id", "unknown"), nullptr) << c.xml;
        // ...and as the parameter took it, not as the block wrote it.
        const auto* weight = xml->getChildByAttribute ("id", "weight");
        ASSERT_NE (weight, nullptr);
        // The block that asks for 9 must save 3, for instance. A state tree that kept the text it
        // was given would fail here.
        EXPECT_EQ ((float) weight->getDoubleAttribute ("value"), getPlain (processor, "weight")) << c.xml;
    }
}

TEST (State, BlocksFromALaterVersionGiveWhatTheirRootLists)
{
    // The root's own PARAM children are read; anything else is passed over, however it nests
    // (up to the limit), and is never saved again.
    struct Case
    {
        const char* what;
        juce::MemoryBlock block;
        float weight, body;
    };
    constexpr std::size_t body = 1; // the band after weight
    // Nested parameters carry values that would show if they were read: body would become 1
    // instead of staying at -2.5. One level fewer than tooDeep, and exactly maxStateBytes, are the
    // largest still accepted; the unreadable cases hold the next step up.
    const Case cases[] = {
        {"an element of its own", binaryOf ("<STATE><FACE size=\"2\"/><PARAM id=\"weight\" value=\"2\"/></STATE>"),
         2.0f, nonDefault[body]},
        {"a preset holding parameters",
         binaryOf ("<STATE><PRESET name=\"Rock &amp; Roll &#x263A;\"><PARAM id=\"weight\" value=\"-1\"/>"
                   "<PARAM id=\"body\" value=\"1\"/></PRESET><PARAM id=\"weight\" value=\"2\"/></STATE>"),
         2.0f, nonDefault[body]},
        {"a parameter holding a parameter",
         binaryOf ("<STATE><PARAM id=\"weight\" value=\"2\"><PARAM id=\"body\" value=\"1\"/></PARAM></STATE>"), 2.0f,
         nonDefault[body]},
        {"nested as deep as is read", nested (tooDeep - 1, "<a v='</a>'>", "</a>"), 2.0f, nonDefault[body]},
        {"as large as is read", ofSize (maxStateBytes), 2.0f, nonDefault[body]},
    };

    for (const auto& c : cases)
    {
        VantorelProcessor processor;
        setAll (processor, nonDefault);

        processor.setStateInformation (c.block.getData(), (int) c.block.getSize());

        EXPECT_EQ (getPlain (processor, "weight"), c.weight) << c.what;
        EXPECT_EQ (getPlain (processor, "body"), c.body) << c.what;

        juce::MemoryBlock saved;
        processor.getStateInformation (saved);
        const auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getNumChildElements(), parameters::count) << c.what;
        // The number of children alone would miss a preset or parameter kept inside a PARAM, so
        // each saved child must be empty too.
        for (const auto* child : xml->getChildIterator())
            EXPECT_EQ (child->getNumChildElements(), 0) << c.what;
    }
}

TEST (State, HandWrittenBlocksAreRead)
{
    // Line breaks, comments, single quotes and spaces around '=' nest no deeper than ours.
    const auto block = rawBytes ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<!-- by hand -->\n"
                                 "<STATE>\n"
                                 "  <PARAM id=\"weight\" value=\"2\"/>\n"
                                 "  <!-- <PARAM id=\"body\" value=\"3\"> -->\n"
                                 "  <PARAM id='air' value = '-1' >set by hand</PARAM>\n"
                                 "</STATE>\n");
    VantorelProcessor processor;
    setAll (processor, nonDefault);

    processor.setStateInformation (block.getData(), (int) block.getSize());

    EXPECT_EQ (getPlain (processor, "weight"), 2.0f);
    // Body appears only inside a comment, with the value 3, so it must keep its -2.5.
    EXPECT_EQ (getPlain (processor, "body"), nonDefault[1]);
    EXPECT_EQ (getPlain (processor, "air"), -1.0f);
}

TEST (State, RestoredValuesReachTheAudioPathAtTheNextBlock)
{
    VantorelProcessor processor;
    processor.prepareToPlay (48000.0, 512);

    const auto block = binaryOf ("<STATE><PARAM id=\"bypass\" value=\"1\"/><PARAM id=\"air\" value=\"2\"/></STATE>");
    // The restore follows prepareToPlay, and nothing runs between it and processBlock. The engine
    // must therefore pick up the values without being prepared again.
    processor.setStateInformation (block.getData(), (int) block.getSize());

    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    juce::MidiBuffer midi;
    // One block of 64 silent samples is enough, since the checks look at the engine's targets and
    // not at the sound.
    processor.processBlock (buffer, midi);

    EXPECT_EQ (processor.getEngine().bypassTarget, 1.0);
    // Air is the band at index 5, and its restored 2 must arrive exactly, although bypass is
    // switched on by the same block.
    EXPECT_EQ (processor.getEngine().mainCascade.targetGains[5], 2.0);
}

} // namespace
