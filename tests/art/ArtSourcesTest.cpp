#include "ArtResources.h"

#include <gtest/gtest.h>

// Each piece is rendered to the size of its layout rectangle, and the face draws it there: a
// drawing whose viewBox is another rectangle comes out stretched or shifted.
TEST (ArtSources, EveryDrawingSitsOnItsLayoutRectangle)
{
    const auto art = arttest::resourceJson ("art_json");
    const auto layout = art["layout"];
    ASSERT_TRUE (layout.isObject());

    const auto drawings = juce::File (VANTOREL_ART_SOURCE_DIR).findChildFiles (juce::File::findFiles, false, "*.svg");
    ASSERT_GE (drawings.size(), 15);
    for (const auto& file : drawings)
    {
        const auto piece = file.getFileNameWithoutExtension();
        if (piece == "defs")
            continue;

        juce::Array<juce::var> expected;
        if (piece == "panel")
            expected = {0, 0, art["design"]["width"], art["design"]["height"]};
        else if (const auto* rect = layout[juce::Identifier (piece)].getArray())
            expected = *rect;
        ASSERT_EQ (expected.size(), 4) << piece << " has no layout rectangle";

        const auto svg = juce::XmlDocument::parse (file);
        ASSERT_NE (svg, nullptr) << piece;
        auto viewBox = juce::StringArray::fromTokens (svg->getStringAttribute ("viewBox"), " ,", "");
        viewBox.removeEmptyStrings();
        ASSERT_EQ (viewBox.size(), 4) << piece << ": viewBox \"" << svg->getStringAttribute ("viewBox") << "\"";
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR (viewBox[i].getDoubleValue(), (double) expected[i], 1e-9) << piece << " viewBox[" << i << "]";
    }
}
