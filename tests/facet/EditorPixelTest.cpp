#include "EditorFixture.h"

#include <facet/Palette.h>

#include <gtest/gtest.h>

namespace facet
{
namespace
{

using test::FixtureArt;
using test::FixtureEditor;
using test::FixtureProcessor;

const juce::Colour backdropColour {0xff3050a0};

TEST (EditorPixels, PanelArtFollowsTheZoom)
{
    FixtureProcessor processor;
    FixtureArt fixture;
    fixture.add ("panel1x_png", test::solidPng (52, 41, juce::Colours::red))
        .add ("panel2x_png", test::solidPng (104, 82, juce::Colours::blue));
    FixtureEditor editor (processor, fixture.source());

    editor.setSize (520, 416);
    EXPECT_EQ (juce::Colours::red, test::snapshot (editor).getPixelAt (260, 208));
    editor.setSize (1040, 832);
    EXPECT_EQ (juce::Colours::blue, test::snapshot (editor).getPixelAt (520, 416));

    // Letterboxed: ink margins (no backdrop), the face in the middle.
    editor.setSize (1040, 600);
    const auto shot = test::snapshot (editor);
    EXPECT_EQ (juce::Colours::blue, shot.getPixelAt (520, 300));
    EXPECT_EQ (juce::Colours::blue, shot.getPixelAt (146, 300));
    EXPECT_NE (juce::Colours::blue, shot.getPixelAt (143, 300));
    EXPECT_EQ (ink.getAlpha(), shot.getPixelAt (143, 300).getAlpha());
}

TEST (EditorPixels, VignetteOnlyWhenTheWindowClearlyExceedsTheFace)
{
    FixtureProcessor processor;
    FixtureArt fixture;
    fixture.add ("panel_png", test::solidPng (52, 41, juce::Colours::grey))
        .add ("backdrop_png", test::solidPng (8, 8, backdropColour));
    FixtureEditor editor (processor, fixture.source());

    struct Case
    {
        int w, h;
        bool darkened;
    };

    // 521 × 416 and 526 × 416 stay within 2 % of the face's half-diagonal; 560 × 416 does not.
    for (const auto& c :
         {Case {521, 416, false}, Case {526, 416, false}, Case {560, 416, true}, Case {1040, 600, true}})
    {
        editor.setSize (c.w, c.h);
        const auto shot = test::snapshot (editor);
        const auto corner = shot.getPixelAt (c.w - 1, 0); // always in the right-hand margin

        // The corners darken by up to 30 %; the face stays clear.
        if (c.darkened)
            EXPECT_LT (corner.getBlue(), backdropColour.getBlue() - 30) << c.w;
        else
            EXPECT_EQ (backdropColour, corner) << c.w;
        EXPECT_EQ (juce::Colours::grey, shot.getPixelAt (c.w / 2, c.h / 2)) << c.w;
    }
}

TEST (EditorPixels, BadgeSinksFourPercentWhenPressed)
{
    FixtureArt fixture;
    fixture.add ("logo_png", test::solidPng (50, 50, juce::Colours::red));
    ArtStore store (fixture.source());
    ArtSet art (store);

    EditorBase::LogoBadge badge ("Maker");
    badge.art = &art;
    badge.setBounds (0, 0, 100, 100);

    const auto up = test::snapshot (badge);
    EXPECT_EQ (juce::Colours::red, up.getPixelAt (1, 50));
    EXPECT_EQ (juce::Colours::red, up.getPixelAt (98, 50));

    badge.setState (juce::Button::buttonDown);
    const auto down = test::snapshot (badge);
    EXPECT_EQ (0, down.getPixelAt (3, 50).getAlpha());
    EXPECT_EQ (0, down.getPixelAt (96, 50).getAlpha());
    EXPECT_EQ (0, down.getPixelAt (50, 3).getAlpha());
    EXPECT_EQ (juce::Colours::red, down.getPixelAt (4, 50));
    EXPECT_EQ (juce::Colours::red, down.getPixelAt (95, 95));

    // Hovering lays a faint white disc over the badge.
    badge.setState (juce::Button::buttonOver);
    const auto over = test::snapshot (badge);
    EXPECT_GT (over.getPixelAt (50, 50).getGreen(), 10);
    EXPECT_EQ (juce::Colours::red, over.getPixelAt (1, 1));

    // Without the logo piece it draws nothing.
    EditorBase::LogoBadge bare ("Maker");
    bare.setBounds (0, 0, 100, 100);
    EXPECT_EQ (0, test::snapshot (bare).getPixelAt (50, 50).getAlpha());
}

TEST (EditorPixels, DrawnHeaderWithoutPanelArt)
{
    FixtureProcessor processor;
    FixtureArt fixture;
    fixture.add ("logo_png", test::solidPng (24, 24, juce::Colours::red));
    FixtureEditor editor (processor, fixture.source());
    editor.setSize (520, 416);

    const auto shot = test::snapshot (editor);

    // Pixels of (nearly) that colour: anti-aliased text seldom hits it exactly.
    const auto countIn = [&shot] (juce::Rectangle<int> area, juce::Colour colour)
    {
        int n = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto p = shot.getPixelAt (x, y);
                n += std::abs (p.getRed() - colour.getRed()) + std::abs (p.getGreen() - colour.getGreen()) +
                                 std::abs (p.getBlue() - colour.getBlue()) <
                             40
                         ? 1
                         : 0;
            }

        return n;
    };

    EXPECT_GT (countIn ({12, 0, 150, 30}, cream), 20); // the name on the left
    EXPECT_GT (countIn ({380, 0, 98, 30}, ash), 10);   // the version on the right, short of the badge
    EXPECT_EQ (0, countIn ({180, 0, 200, 30}, cream)); // nothing in between
    EXPECT_EQ (slate, shot.getPixelAt (200, 30));      // the rule under the header
    EXPECT_EQ (slate, shot.getPixelAt (477, 30));      // ends 6 short of the badge at 484
    EXPECT_EQ (ink, shot.getPixelAt (479, 30));
    EXPECT_EQ (juce::Colours::red, shot.getPixelAt (496, 15)); // the badge
    EXPECT_EQ (ink, shot.getPixelAt (260, 300));
}

} // namespace
} // namespace facet
