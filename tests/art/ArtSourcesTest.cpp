#include "ArtResources.h"

#include <gtest/gtest.h>

// Each piece is rendered to the size of its layout rectangle, and the face draws it there: a
// drawing whose viewBox is another rectangle comes out stretched or shifted.
TEST (ArtSources, EveryDrawingSitsOnItsLayoutRectangle)
{
    const auto drawings = juce::File (VANTOREL_ART_SOURCE_DIR).findChildFiles (juce::File::findFiles, false, "*.svg");
    ASSERT_GE (drawings.size(), 15);
    for (const auto& file : drawings)
    {
        const auto piece = file.getFileNameWithoutExtension();
        if (piece == "defs")
            continue;

        const auto place = arttest::placeOf (piece);
        ASSERT_FALSE (place.isEmpty()) << piece << " has no layout rectangle";
        const double expected[] = {place.getX(), place.getY(), place.getWidth(), place.getHeight()};

        const auto svg = juce::XmlDocument::parse (file);
        ASSERT_NE (svg, nullptr) << piece;
        auto viewBox = juce::StringArray::fromTokens (svg->getStringAttribute ("viewBox"), " ,", "");
        viewBox.removeEmptyStrings();
        ASSERT_EQ (viewBox.size(), 4) << piece << ": viewBox \"" << svg->getStringAttribute ("viewBox") << "\"";
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR (viewBox[i].getDoubleValue(), expected[i], 1e-9) << piece << " viewBox[" << i << "]";
    }
}
