/*
 * Checks the art files embedded in the binary against what the code expects of them. The first
 * test compares the resource names with a list built from the piece names and the band count. The
 * others parse the embedded JSON and compare its layout with the built-in places, its defaults
 * with fixed values, and its character set with glyphOrder, which two of the tests share.
 */
#include "ArtResources.h"
#include "BandTable.h"

#include <ArtLayout.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{
// The position of a character is its cell number: ten digits, five signs counting the space, then
// 26 letters make 41 cells, and A is cell 15.
const char* const glyphOrder = "0123456789.-+% ABCDEFGHIJKLMNOPQRSTUVWXYZ";

std::set<std::string> expectedResourceNames()
{
    std::set<std::string> names {"art_json", "common_json", "charset_json"};
    juce::StringArray pieces {"cdTray",  "ejectButton", "lampLit",   "onButton", "panel",
                              "pointer", "reelLeft",    "reelRight", "logo"};
    // Cap names follow numBands, so a changed band count changes the expected names without an
    // edit here.
    for (int band = 0; band < vantorel::numBands; ++band)
        pieces.add ("cap" + juce::String (band)); // each band's fader cap
    for (const auto& piece : pieces)
        for (int k = 1; k <= 3; ++k)
            names.insert (arttest::imageName (piece, k).toStdString());
    return names;
}
} // namespace

TEST (ArtFiles, EmbedsThreeFilesAndEachPieceAtThreeResolutions)
{
    std::set<std::string> embedded;
    for (int i = 0; i < VantorelArt::namedResourceListSize; ++i)
    {
        embedded.insert (VantorelArt::namedResourceList[i]);
        int size = 0;
        EXPECT_NE (VantorelArt::getNamedResource (VantorelArt::namedResourceList[i], size), nullptr);
        EXPECT_GT (size, 0) << VantorelArt::namedResourceList[i];
    }
    // The set below would hide a name listed twice, so the raw count is checked as well: 3 JSON
    // files plus 3 images for each of 9 + 6 pieces.
    EXPECT_EQ (VantorelArt::namedResourceListSize, 3 + 3 * (9 + vantorel::numBands)); // 48 for six bands
    EXPECT_EQ (embedded, expectedResourceNames());
}

// The face's built-in places are generated from art.json when the build is configured: the file
// embedded must be the one they came from, and every place four numbers.
TEST (ArtFiles, LayoutIsTheFileTheBuiltInPlacesCameFrom)
{
    const auto art = arttest::resourceJson ("art_json");
    ASSERT_TRUE (art.isObject());
    EXPECT_EQ ((int) art["design"]["width"], vantorel::art::designWidth);
    EXPECT_EQ ((int) art["design"]["height"], vantorel::art::designHeight);

    const auto* comment = art["_comment"].getArray();
    ASSERT_NE (comment, nullptr);
    EXPECT_FALSE (comment->isEmpty());
    for (const auto& line : *comment)
        EXPECT_TRUE (line.isString());

    const auto layout = art["layout"];
    ASSERT_TRUE (layout.isObject());
    std::set<std::string> builtInKeys;
    vantorel::art::layout.map (
        [&] (const char* key, const vantorel::art::Place& place)
        {
            // Recorded before the value is checked, so a malformed place is reported once and not
            // also as a missing key.
            builtInKeys.insert (key);
            const auto* rect = layout[key].getArray();
            if (rect == nullptr || rect->size() != 4)
            {
                ADD_FAILURE() << key << " is not four numbers";
                // Leaves this place early, since the checks below would read through a null or
                // short array. The other places are still visited.
                return 0;
            }

            const double builtIn[] = {place.x, place.y, place.width, place.height};
            for (int i = 0; i < 4; ++i)
            {
                // The type is checked apart from the value because a juce::var holding the string
                // "12" also converts to the number 12.
                EXPECT_TRUE (rect->getReference (i).isDouble() || rect->getReference (i).isInt()) << key;
                EXPECT_EQ ((double) rect->getReference (i), builtIn[i]) << key << "[" << i << "]";
            }
            return 0;
        });

    // The loop above starts from the built-in places and cannot notice extra ones in the file;
    // comparing the two key sets catches a difference in either direction.
    std::set<std::string> fileKeys;
    for (const auto& member : layout.getDynamicObject()->getProperties())
        fileKeys.insert (member.name.toString().toStdString());
    EXPECT_EQ (fileKeys, builtInKeys);
}

TEST (ArtFiles, CommonHoldsTheCatalogueDefaults)
{
    const auto common = arttest::resourceJson ("common_json");
    ASSERT_TRUE (common.isObject());
    // A missing member reads as a void var, so a lost key fails its own line and the remaining
    // checks still run.
    EXPECT_EQ (common["frames"]["toggle"], juce::var (2));
    EXPECT_EQ (common["frames"]["button"], juce::var (2));
    EXPECT_EQ (common["frames"]["lamp"], juce::var (3));
    EXPECT_EQ (common["frames"]["selector"], juce::var (3));
    EXPECT_EQ (common["knob"]["startDegrees"], juce::var (-150));
    EXPECT_EQ (common["knob"]["endDegrees"], juce::var (150));
    EXPECT_EQ (common["glyphs"]["order"].toString(), juce::String (glyphOrder));
    EXPECT_EQ (juce::String (glyphOrder).length(), 41);
}

TEST (ArtFiles, CharsetDescribesTheSameFortyOneCells)
{
    const auto charset = arttest::resourceJson ("charset_json");
    const auto sheet = charset["sheet"];
    ASSERT_TRUE (sheet.isObject());
    EXPECT_EQ (sheet["title"].toString(), "the character set");

    const auto* pieces = sheet["pieces"].getArray();
    ASSERT_NE (pieces, nullptr);
    // Has to stop the test on failure, because the next line takes the first element without a
    // check of its own.
    ASSERT_EQ (pieces->size(), 1);
    const auto& glyphs = pieces->getReference (0);
    EXPECT_EQ (glyphs["name"].toString(), "glyphs");
    EXPECT_DOUBLE_EQ ((double) glyphs["aspect"], 0.62);
    EXPECT_EQ ((int) glyphs["mm"], 18);
    EXPECT_EQ ((int) glyphs["frames"], 41);
    // The same string is required of common_json, so the two files cannot drift apart in the order
    // of their cells while both tests pass.
    EXPECT_EQ (glyphs["chars"].toString(), juce::String (glyphOrder));
    EXPECT_TRUE (glyphs["note"].isString());
}
