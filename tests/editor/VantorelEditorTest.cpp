#include "VantorelEditor.h"
#include "EditorFixture.h"
#include "VantorelProcessor.h"

#include <gtest/gtest.h>

#include <iostream>

namespace
{

using facet::test::snapshot;

TEST (VantorelEditor, ReadsEveryEmbeddedResource)
{
    const auto source = VantorelEditor::artSource();
    // Three files, and each piece at three resolutions: nine pieces and a cap per band (48 for six).
    EXPECT_EQ (3 + 3 * (9 + vantorel::numBands), source.numResources);

    int size = 0;
    EXPECT_NE (nullptr, source.getResource ("art_json", size));
    EXPECT_GT (size, 0);
    EXPECT_EQ (nullptr, source.getResource ("nothing_png", size));
}

TEST (VantorelEditor, OpensOnTheArtFaceWithTheBadgeWhereTheLayoutPutsIt)
{
    VantorelProcessor processor;
    VantorelEditor editor (processor);

    EXPECT_TRUE (editor.hasArtFace());
    EXPECT_EQ (520, editor.getDesignWidth());
    EXPECT_EQ (416, editor.getDesignHeight());
    EXPECT_TRUE (editor.isResizable());
    EXPECT_EQ (520, editor.getConstrainer()->getMinimumWidth());

    struct Case
    {
        int w, h;
        juce::Rectangle<int> logo;
    };

    for (const auto& c :
         {Case {520, 416, {6, 366, 44, 44}}, Case {1040, 832, {12, 732, 88, 88}}, Case {1040, 600, {154, 528, 63, 63}}})
    {
        editor.setSize (c.w, c.h);
        EXPECT_TRUE (editor.getLogoBadge().isVisible()) << c.w;
        EXPECT_EQ (c.logo, editor.getLogoBadge().getBounds()) << c.w;
        EXPECT_EQ (editor.faceArea(), editor.contentArea()) << c.w; // art.json's content covers the face
    }
}

TEST (VantorelEditor, FirstPaintDecodesOnlyTheOneResolution)
{
    VantorelProcessor processor;
    const auto before = facet::ArtPiece::tally();

    VantorelEditor editor (processor);
    editor.setSize (520, 416);
    EXPECT_EQ (0, facet::ArtPiece::tally().decodes - before.decodes);

    snapshot (editor);
    const auto atOne = facet::ArtPiece::tally();
    std::cout << "[ figures ] first paint at 1x: " << atOne.decodes - before.decodes << " images decoded, "
              << atOne.heldBytes - before.heldBytes << " pixel bytes held\n";

    // What a face at rest shows (ON, Both): panel, badge, caps, pointer, latched button, lit lamp and reels,
    // all at 1x; nothing at 2x or 3x, no piece that is not on show.
    juce::StringArray shown {"panel", "logo", "pointer", "onButton", "lampLit", "reelLeft", "reelRight"};
    for (int band = 0; band < vantorel::numBands; ++band)
        shown.add ("cap" + juce::String (band));
    EXPECT_EQ (shown.size(), atOne.decodes - before.decodes);
    int64_t bytes = 0;
    for (const auto& name : shown)
    {
        const auto& image = editor.art.piece (name)->imageFor (1.0f);
        bytes += (int64_t) image.getWidth() * image.getHeight() * 4;
    }
    EXPECT_EQ (shown.size(), facet::ArtPiece::tally().decodes - before.decodes) << "a shown piece was not decoded";
    EXPECT_EQ (bytes, atOne.heldBytes - before.heldBytes);
    EXPECT_EQ (520, editor.art.panel->imageFor (1.0f).getWidth());

    // A doubled window picks the 2x images of the same pieces.
    editor.setSize (1040, 832);
    snapshot (editor);
    EXPECT_EQ (2 * shown.size(), facet::ArtPiece::tally().decodes - before.decodes);
    EXPECT_EQ (1040, editor.art.panel->imageFor (2.0f).getWidth());
    EXPECT_EQ (2 * shown.size(), facet::ArtPiece::tally().decodes - before.decodes);
}

TEST (VantorelEditor, AboutPanelCoversTheWindowAtAnySize)
{
    VantorelProcessor processor;
    VantorelEditor editor (processor);
    editor.setSize (520, 416);

    facet::test::clickAndWait (editor.getLogoBadge());
    auto* panel = editor.getAboutPanel();
    ASSERT_NE (nullptr, panel);
    EXPECT_TRUE (panel->isVisible());

    editor.setSize (1040, 600);
    EXPECT_EQ (editor.getLocalBounds(), panel->getBounds());
}

} // namespace
