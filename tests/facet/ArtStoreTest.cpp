/*
 * Checks how an art source becomes configuration and scaled images. The ArtStore cases fill a
 * FixtureArt in memory, hand its source() to a store and read back config() and find(), while the
 * ArtConfig cases skip the store and parse literals through configOf. In both, the documents form
 * an ordered list in which a later one overrides an earlier one key by key, so loading order is
 * part of what is tested. ArtSet comes last: it holds pointers to a store's pieces, so the store
 * is declared first and outlives it.
 */
#include "ArtFixture.h"

#include <facet/ArtSet.h>
#include <facet/ArtStore.h>

#include <gtest/gtest.h>

#include <cmath>

namespace facet
{
namespace
{

using test::FixtureArt;

// Later cases depend on these values: lamp has 3 frames, the knob runs from -150 to 150 degrees,
// and the glyph order holds 10 digits, 5 signs including the space, and 26 letters, 41 in all.
const char* commonJson = R"({"_comment": ["shared defaults"],
    "frames": {"toggle": 2, "button": 2, "lamp": 3, "selector": 3},
    "glyphs": {"order": "0123456789.-+% ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
    "knob": {"startDegrees": -150, "endDegrees": 150}})";

// List order is priority order, so shared defaults go first and overrides last. Text that fails to
// parse becomes a void var and is still pushed, whereas ArtStore drops such a document.
ArtConfig configOf (std::initializer_list<const char*> documents)
{
    ArtConfig config;

    for (const auto* json : documents)
        config.push_back (juce::JSON::parse (juce::String (json)));

    return config;
}

TEST (ArtStore, LoadsCommonBeforeArtAndCollectsResolutions)
{
    FixtureArt fixture;
    // Art is added before common, so finding common at index 0 can't be a result of insertion
    // order. The charset document must stay out of config, which is why two documents are expected
    // and not three.
    fixture.addJson ("art_json", R"({"who": "art"})")
        .addJson ("common_json", R"({"who": "common"})")
        .addJson ("charset_json", R"({"who": "charset"})")
        .add ("cap01x_png", test::solidPng (4, 4, juce::Colours::red))
        .add ("cap02x_png", test::solidPng (8, 8, juce::Colours::red))
        .add ("cap03x_png", test::solidPng (12, 12, juce::Colours::red))
        .add ("notes_txt", juce::MemoryBlock ("x", 1));

    const ArtStore store (fixture.source());

    ASSERT_EQ (2u, store.config().size());
    EXPECT_EQ (juce::String ("common"), store.config()[0]["who"].toString());
    EXPECT_EQ (juce::String ("art"), store.config()[1]["who"].toString());
    EXPECT_EQ (juce::String ("art"), lookup (store.config(), "who").toString());

    // The suffixes 1x, 2x and 3x are cut off and the three images become one piece, named cap0
    // with its digit kept. The text resource makes no piece.
    ASSERT_EQ (1u, store.pieces().size());
    auto* cap = store.find ("cap0");
    ASSERT_NE (nullptr, cap);
    EXPECT_EQ (3, cap->maxScale());
}

TEST (ArtStore, SkipsWhatCannotBeReadAndKeepsTheRest)
{
    FixtureArt fixture;
    fixture.addJson ("common_json", "{ not json")
        .addJson ("art_json", "[1, 2, 3]")
        .addJson ("art_2x_json", R"({"frames": {"lamp": 5}})")
        .add ("empty_png", juce::MemoryBlock())
        .add ("logoDark_png", test::solidPng (2, 2, juce::Colours::black));

    const ArtStore store (fixture.source());

    // Broken text and a top-level array are both dropped, which leaves the one document whose name
    // carries 2x. Lamp reads 5 from it, not the fallback 1.
    EXPECT_EQ (1u, store.config().size());
    EXPECT_EQ (5, frameCount (store.config(), "lamp", 1));
    EXPECT_EQ (nullptr, store.find ("empty"));
    // Names must match in full: logo doesn't find logoDark.
    EXPECT_EQ (nullptr, store.find ("logo"));
    EXPECT_NE (nullptr, store.find ("logoDark"));
}

TEST (ArtStore, IncompleteSourceGivesAnEmptyStore)
{
    FixtureArt fixture;
    fixture.addJson ("art_json", R"({"a": 1})");

    // Each copy lacks one thing: the lookup function, the name list or a count above zero. One gap
    // is enough to leave the store empty, though the JSON itself is valid.
    auto noLookup = fixture.source();
    noLookup.getResource = nullptr;
    auto noNames = fixture.source();
    noNames.resourceNames = nullptr;
    auto noCount = fixture.source();
    noCount.numResources = 0;

    for (const auto& source : {noLookup, noNames, noCount})
    {
        const ArtStore store (source);
        EXPECT_TRUE (store.config().empty());
        EXPECT_TRUE (store.pieces().empty());
    }
}

TEST (ArtStore, LaterResourceForTheSameResolutionReplacesTheFirst)
{
    FixtureArt fixture;
    // Both spellings come down to piece knob at scale 2 and compete for one slot. The widths 10
    // and 20 tell which image was kept.
    fixture.add ("knob2x_png", test::solidPng (10, 10, juce::Colours::red))
        .add ("knob_2x_png", test::solidPng (20, 20, juce::Colours::red));

    const ArtStore store (fixture.source());
    EXPECT_EQ (20, store.find ("knob")->imageFor (2.0f).getWidth());
}

TEST (ArtConfig, PluginFileWinsKeyByKey)
{
    struct Case
    {
        const char* art;
        int frames;
    };

    // Null counts as unset, so lamp falls through to the shared 3, while 0 and -2 count as set and
    // are raised to 1. A frames value that isn't an object doesn't hide the shared one either.
    const Case cases[] = {
        {R"({})", 3},
        {R"({"frames": {"lamp": 4}})", 4},
        {R"({"frames": {"lamp": null}})", 3},
        {R"({"frames": {"lamp": 0}})", 1},
        {R"({"frames": {"lamp": -2}})", 1},
        {R"({"frames": 7})", 3},
    };

    for (const auto& c : cases)
    {
        const auto config = configOf ({commonJson, c.art});
        // The fallback 9 is in neither document, so getting it here would mean the lookup failed.
        // Toggle stays 2 because overriding lamp doesn't replace the whole frames object.
        EXPECT_EQ (c.frames, frameCount (config, "lamp", 9)) << c.art;
        EXPECT_EQ (2, frameCount (config, "toggle", 9)) << c.art;
    }

    EXPECT_EQ (9, frameCount (configOf ({commonJson}), "missing", 9));
    EXPECT_TRUE (lookup ({}, "frames.lamp").isVoid());
}

TEST (ArtConfig, RectanglesNeedFourElements)
{
    const auto config = configOf ({R"({"layout": {"short": [1, 2, 3], "long": [1, 2, 3, 4, 5],
        "frac": [0.5, 1.25, 2, 3.75], "text": "1,2,3,4", "obj": {"x": 1}}})"});
    const juce::Rectangle<float> fallback (9, 8, 7, 6);

    // Three elements are too few, a fifth is ignored and fractions are kept. Text and objects give
    // the fallback even when they seem to describe a rectangle.
    EXPECT_EQ (fallback, rectFor (config, "short", fallback));
    EXPECT_FALSE (hasRect (config, "short"));
    EXPECT_EQ (juce::Rectangle<float> (1, 2, 3, 4), rectFor (config, "long", fallback));
    EXPECT_TRUE (hasRect (config, "long"));
    EXPECT_EQ (juce::Rectangle<float> (0.5f, 1.25f, 2, 3.75f), rectFor (config, "frac", fallback));
    EXPECT_EQ (fallback, rectFor (config, "text", fallback));
    EXPECT_EQ (fallback, rectFor (config, "obj", fallback));
    EXPECT_EQ (fallback, rectFor (config, "absent", fallback));
}

TEST (ArtConfig, KnobRangeInRadiansNeverRunsBackwards)
{
    const std::pair<float, float> fallback {-1.0f, 1.0f};
    constexpr auto k = 0.017453292f;

    struct Case
    {
        const char* json;
        float start, end;
    };

    // An end below the start is raised to it, so 30 to 10 degrees becomes the empty range 30 to
    // 30. If either end is missing, the whole fallback is used, not half of it.
    const Case cases[] = {
        {commonJson, -150 * k, 150 * k},
        {R"({"knob": {"startDegrees": 30, "endDegrees": 10}})", 30 * k, 30 * k},
        {R"({"knob": {"startDegrees": 30}})", -1.0f, 1.0f},
        {R"({"knob": {"endDegrees": 30}})", -1.0f, 1.0f},
    };

    for (const auto& c : cases)
    {
        const auto range = knobRange (configOf ({c.json}), fallback);
        EXPECT_FLOAT_EQ (c.start, range.first) << c.json;
        EXPECT_FLOAT_EQ (c.end, range.second) << c.json;
    }

    // art.json moving only the end keeps common.json's start.
    const auto mixed = knobRange (configOf ({commonJson, R"({"knob": {"endDegrees": 90}})"}), fallback);
    EXPECT_FLOAT_EQ (-150 * k, mixed.first);
    EXPECT_FLOAT_EQ (90 * k, mixed.second);
}

TEST (ArtConfig, DesignSizeAndGlyphOrder)
{
    const auto config = configOf ({commonJson, R"({"design": {"width": 520, "height": 416.7}})"});
    // 416.7 is cut to 416, not rounded up. A width without a height gives the whole fallback pair,
    // so 520 is never paired with 2.
    EXPECT_EQ (std::make_pair (520, 416), designSize (config, {1, 2}));
    EXPECT_EQ (std::make_pair (1, 2), designSize (configOf ({R"({"design": {"width": 520}})"}), {1, 2}));
    EXPECT_EQ (41, glyphOrder (config, "x").length());
    EXPECT_EQ (juce::String ("x"), glyphOrder (configOf ({R"({})"}), "x"));
}

TEST (ArtSet, ResolvesItsPiecesOnce)
{
    FixtureArt fixture;
    fixture.addJson ("common_json", commonJson)
        .add ("knob_png", test::solidPng (4, 4, juce::Colours::red))
        .add ("panel2x_png", test::solidPng (4, 4, juce::Colours::red))
        .add ("glyphs_png", juce::MemoryBlock());

    ArtStore store (fixture.source());
    const ArtSet art (store);

    // Compared by address: the set must point at the store's own pieces. An image with no bytes
    // and one that was never added both leave a null pointer.
    EXPECT_EQ (store.find ("knob"), art.knob);
    EXPECT_EQ (store.find ("panel"), art.panel);
    EXPECT_EQ (nullptr, art.glyphs);
    EXPECT_EQ (nullptr, art.toggle);
    EXPECT_EQ (&store, art.store);
    EXPECT_EQ (1u, art.config.size());
    EXPECT_FLOAT_EQ (1.0f, art.zoom);
    EXPECT_EQ (nullptr, ArtSet().piece ("knob"));

    juce::Image image (juce::Image::ARGB, 4, 4, true);
    juce::Graphics g (image);
    // The context draws to an unscaled image, so the result is the zoom alone.
    auto zoomed = art;
    zoomed.zoom = 2.5f;
    EXPECT_FLOAT_EQ (2.5f, zoomed.artScale (g));
}

} // namespace
} // namespace facet
