/*
 * Pins what the plug-in tells a host about itself: names, version, identifiers, program behaviour,
 * page table and editor. Some checks compare constants with fixed literals, so changing a
 * published value means changing it here too; others derive one constant from another, so that the
 * two cannot drift apart. Tests that need a processor build their own, so they share no state.
 */
#include "ProcessorTestUtils.h"

#include "PluginIdentity.h"
#include "VantorelEditor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace
{

TEST (Identity, ProcessorAnswers)
{
    VantorelProcessor processor;

    EXPECT_EQ (processor.getName(), "Vantorel KS-250");
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_TRUE (processor.supportsDoublePrecisionProcessing());
    // Compares pointers: the host must be given the very parameter held in the tree, not another
    // with the same name.
    EXPECT_EQ (processor.getBypassParameter(), processor.parameters.getParameter ("bypass"));
}

TEST (Identity, OneProgramNamedDefaultThatSelectingChangesNothing)
{
    VantorelProcessor processor;
    // Moves a band off its default before the snapshot; otherwise a program change that reset the
    // parameters would go unnoticed.
    vantorel::test::setPlain (processor, "bite", 1.25f);
    juce::MemoryBlock before;
    processor.getStateInformation (before);

    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "Default");
    processor.setCurrentProgram (0);
    processor.changeProgramName (0, "Renamed");
    EXPECT_EQ (processor.getProgramName (0), "Default");
    EXPECT_EQ (processor.getCurrentProgram(), 0);

    juce::MemoryBlock after;
    processor.getStateInformation (after);
    EXPECT_EQ (after, before);
}

TEST (Identity, VersionCodeAgreesWithVersionString)
{
    const auto fields = juce::StringArray::fromTokens (vantorel::identity::versionString, ".", "");
    ASSERT_EQ (fields.size(), 3);
    // One byte each for minor and patch, with major above them: 0.1.3 gives 0 + 256 + 3 = 259, or
    // 0x000103.
    EXPECT_EQ (vantorel::identity::versionCode,
               (fields[0].getIntValue() << 16) | (fields[1].getIntValue() << 8) | fields[2].getIntValue());
    EXPECT_EQ (vantorel::identity::versionCode, 0x000103);
    EXPECT_STREQ (vantorel::identity::versionString, "0.1.3");
    EXPECT_STREQ (vantorel::identity::makerName, "Quietfield Audio");
    EXPECT_STREQ (vantorel::identity::productName, "Vantorel KS-250");
}

TEST (Identity, IdentifiersComeFromTheMakersDomain)
{
    const juce::String domain (vantorel::identity::makerDomain);
    auto reversed = juce::StringArray::fromTokens (domain, ".", "");
    // Turns a domain such as example.com into com.example, the prefix of the bundle identifier.
    std::reverse (reversed.begin(), reversed.end());

    EXPECT_EQ (juce::String (vantorel::identity::bundleIdentifier), reversed.joinIntoString (".") + ".vantorel");
    EXPECT_EQ (juce::String (vantorel::identity::lv2Uri), "https://" + domain + "/plugins/vantorel");
}

TEST (Identity, PageTableSlotsNameTheParametersByIdentifier)
{
    namespace params = vantorel::parameters;
    const juce::File file (VANTOREL_PAGE_TABLE_PATH);
    EXPECT_EQ (file.getFileName(), vantorel::identity::pageTableFile);
    const auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    const auto* layouts = xml->getChildByName ("PageTableLayouts");
    ASSERT_NE (layouts, nullptr);
    const auto* plugin = layouts->getChildByName ("Plugin");
    ASSERT_NE (plugin, nullptr);
    EXPECT_EQ (plugin->getChildElementAllSubText ("Desc", {}), vantorel::identity::productName);

    // A set, so a parameter may sit on several pages and still count once.
    std::set<juce::String> paged;

    for (const auto* page : plugin->getChildWithTagNameIterator ("Page"))
    {
        for (const auto* slot : page->getChildWithTagNameIterator ("Slot"))
        {
            const auto id = slot->getStringAttribute ("param");
            // The lambda compares text, since the attribute is a separate string and its address
            // would match no entry.
            const auto* known = std::find_if (params::ids.begin(), params::ids.end(),
                                              [&] (const char* candidate) { return id == candidate; });
            // Must stop the test on an unknown id, because the next check uses the found position
            // as an index into the names.
            ASSERT_NE (known, params::ids.end()) << id;
            EXPECT_EQ (slot->getStringAttribute ("name"), params::names[(size_t) (known - params::ids.begin())]);
            paged.insert (id);
        }
    }

    // Only known ids get into the set, so a full count means that no parameter was left off the
    // pages.
    EXPECT_EQ (paged.size(), (size_t) params::count);
}

TEST (Identity, EditorIsTheProductFace)
{
    VantorelProcessor processor;
    // The caller owns the editor. Declared after the processor, it is destroyed first, while the
    // processor still exists.
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());

    EXPECT_NE (dynamic_cast<VantorelEditor*> (editor.get()), nullptr);
}

} // namespace
