#include "ArtResources.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{
struct LayoutCase
{
    const char* key;
    double x, y, w, h;
};

// The face's places: the editor falls back to these very numbers, so the file must agree.
const LayoutCase layoutTable[] = {
    {"content", 0, 0, 520, 416},
    {"reelLeft", 281.9, 1.1, 17.8, 17.8},
    {"reelLeftCentre", 290.8, 10.0, 0.0, 0.0},
    {"reelRight", 357.2, 1.5, 17.8, 17.8},
    {"reelRightCentre", 366.1, 10.2, 0.0, 0.0},
    {"cdTray", 115.7, 380.5, 311.6, 19.3},
    {"ejectButton", 442.9, 376.8, 50.4, 25.2},
    {"onButton", 438.8, 294.5, 26.7, 15.9},
    {"lampLit", 441.6, 272.9, 22.3, 22.3},
    {"pointer", 409.7, 176.2, 87.5, 87.5},
    {"pointerTurns", 0.0, 37.3, 73.9, 0},
    {"knob", 411.3, 177.7, 84.4, 84.4},
    {"wordBoth", 407.2, 167.6, 20.8, 12.6},
    {"wordMid", 445.1, 152.1, 17.8, 11.1},
    {"wordSide", 482.2, 167.6, 21.5, 12.6},
    {"cap0", 98.8, 220.9, 30.4, 32.3},
    {"cap1", 143.7, 220.5, 31.5, 33.0},
    {"cap2", 191.0, 220.1, 29.7, 33.8},
    {"cap3", 239.4, 221.1, 29.7, 31.9},
    {"cap4", 287.3, 221.1, 30.4, 31.9},
    {"cap5", 336.2, 220.3, 30.8, 33.4},
    {"travel0", 102.6, 194.4, 23.0, 83.8},
    {"travel1", 147.4, 194.4, 24.1, 83.8},
    {"travel2", 194.7, 194.4, 22.3, 83.8},
    {"travel3", 243.1, 194.4, 22.3, 83.8},
    {"travel4", 291.0, 194.4, 23.0, 83.8},
    {"travel5", 339.9, 194.4, 23.4, 83.8},
    {"window", 95.7, 134.3, 289.3, 23.7},
    {"onHit", 436.5, 278.1, 31.2, 48.3},
    {"selectorHit", 404.3, 150.2, 100.9, 115.0},
    {"logo", 6, 366, 44, 44},
};

const char* const glyphOrder = "0123456789.-+% ABCDEFGHIJKLMNOPQRSTUVWXYZ";

std::set<std::string> expectedResourceNames()
{
    std::set<std::string> names {"art_json", "common_json", "charset_json"};
    for (const char* piece : {"cap0", "cap1", "cap2", "cap3", "cap4", "cap5", "cdTray", "ejectButton", "lampLit",
                              "onButton", "panel", "pointer", "reelLeft", "reelRight", "logo"})
        for (int k = 1; k <= 3; ++k)
            names.insert (arttest::imageName (piece, k).toStdString());
    return names;
}
} // namespace

TEST (ArtFiles, EmbedsExactlyTheFortyEightResources)
{
    std::set<std::string> embedded;
    for (int i = 0; i < VantorelArt::namedResourceListSize; ++i)
    {
        embedded.insert (VantorelArt::namedResourceList[i]);
        int size = 0;
        EXPECT_NE (VantorelArt::getNamedResource (VantorelArt::namedResourceList[i], size), nullptr);
        EXPECT_GT (size, 0) << VantorelArt::namedResourceList[i];
    }
    EXPECT_EQ (VantorelArt::namedResourceListSize, 48);
    EXPECT_EQ (embedded, expectedResourceNames());
}

TEST (ArtFiles, LayoutHoldsEveryPlaceAtItsValue)
{
    const auto art = arttest::resourceJson ("art_json");
    ASSERT_TRUE (art.isObject());
    EXPECT_EQ ((int) art["design"]["width"], 520);
    EXPECT_EQ ((int) art["design"]["height"], 416);

    const auto* comment = art["_comment"].getArray();
    ASSERT_NE (comment, nullptr);
    EXPECT_FALSE (comment->isEmpty());
    for (const auto& line : *comment)
        EXPECT_TRUE (line.isString());

    const auto layout = art["layout"];
    ASSERT_TRUE (layout.isObject());
    std::set<std::string> expectedKeys;
    for (const auto& c : layoutTable)
    {
        expectedKeys.insert (c.key);
        const auto* rect = layout[c.key].getArray();
        ASSERT_NE (rect, nullptr) << c.key;
        ASSERT_EQ (rect->size(), 4) << c.key;
        const double expected[] = {c.x, c.y, c.w, c.h};
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_TRUE (rect->getReference (i).isDouble() || rect->getReference (i).isInt()) << c.key;
            EXPECT_NEAR ((double) rect->getReference (i), expected[i], 1e-9) << c.key << "[" << i << "]";
        }
    }

    // A misspelt extra key would be silently ignored by the face; there must be none.
    std::set<std::string> fileKeys;
    for (const auto& member : layout.getDynamicObject()->getProperties())
        fileKeys.insert (member.name.toString().toStdString());
    EXPECT_EQ (fileKeys, expectedKeys);
}

TEST (ArtFiles, CommonHoldsTheCatalogueDefaults)
{
    const auto common = arttest::resourceJson ("common_json");
    ASSERT_TRUE (common.isObject());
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
    ASSERT_EQ (pieces->size(), 1);
    const auto& glyphs = pieces->getReference (0);
    EXPECT_EQ (glyphs["name"].toString(), "glyphs");
    EXPECT_DOUBLE_EQ ((double) glyphs["aspect"], 0.62);
    EXPECT_EQ ((int) glyphs["mm"], 18);
    EXPECT_EQ ((int) glyphs["frames"], 41);
    EXPECT_EQ (glyphs["chars"].toString(), juce::String (glyphOrder));
    EXPECT_TRUE (glyphs["note"].isString());
}
