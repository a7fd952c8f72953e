#include "EditorFixture.h"

#include <facet/Palette.h>

#include <gtest/gtest.h>

namespace facet
{
namespace
{

const juce::Colour backdropColour {0xff3050a0};

TEST (EditorPixels, PanelArtFollowsTheZoom)
{
    test::OpenEditor open ({{"panel1x_png", test::solidPng (52, 41, juce::Colours::red)},
                            {"panel2x_png", test::solidPng (104, 82, juce::Colours::blue)}});
    auto& editor = open.editor;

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
    test::OpenEditor open ({{"panel_png", test::solidPng (52, 41, juce::Colours::grey)},
                            {"backdrop_png", test::solidPng (8, 8, backdropColour)}});
    auto& editor = open.editor;

    struct Case
    {
        int w, h;
        bool darkened;
        juce::Point<int> clear; // a margin pixel nearer the centre than the face's half-diagonal
    };

    // The face's half-diagonal is 332.9 at zoom 1; 1.02 times that is reached by a window 536.8 wide.
    const Case cases[] = {
        {521, 416, false, {520, 208}}, {526, 416, false, {523, 208}}, {536, 416, false, {2, 208}},
        {537, 416, true, {2, 208}},    {560, 416, true, {10, 208}},   {1040, 600, true, {140, 300}},
    };

    // At the corner the vignette has all but reached its full 0x4d black.
    const auto fullyDarkened = backdropColour.overlaidWith (juce::Colour (0x4d000000));

    for (const auto& c : cases)
    {
        editor.setSize (c.w, c.h);
        const auto shot = test::snapshot (editor);
        const auto corner = shot.getPixelAt (c.w - 1, 0); // always in the right-hand margin

        if (c.darkened)
            EXPECT_NEAR (fullyDarkened.getBlue(), corner.getBlue(), 8) << c.w;
        else
            EXPECT_EQ (backdropColour, corner) << c.w;

        EXPECT_EQ (backdropColour, shot.getPixelAt (c.clear.x, c.clear.y)) << c.w; // inside the clear stop
        EXPECT_EQ (juce::Colours::grey, shot.getPixelAt (c.w / 2, c.h / 2)) << c.w;
    }
}

TEST (EditorPixels, BadgeSinksFourPercentWhenPressed)
{
    test::LoadedArt logo ({{"logo_png", test::solidPng (50, 50, juce::Colours::red)}});

    // A wide badge: the width sets the inset on both axes, 4 px of 100 all round, so (4, 4, 92, 42).
    EditorBase::LogoBadge badge ("Maker");
    badge.art = &logo.art;
    badge.setBounds (0, 0, 100, 50);

    const auto up = test::snapshot (badge);
    EXPECT_EQ (juce::Colours::red, up.getPixelAt (1, 25));
    EXPECT_EQ (juce::Colours::red, up.getPixelAt (98, 25));
    EXPECT_EQ (juce::Colours::red, up.getPixelAt (50, 1));

    badge.setState (juce::Button::buttonDown);
    const auto down = test::snapshot (badge);

    for (const auto& [x, y] : {std::pair (3, 25), std::pair (96, 25), std::pair (50, 3), std::pair (50, 46)})
        EXPECT_EQ (0, down.getPixelAt (x, y).getAlpha()) << x << "," << y;

    for (const auto& [x, y] : {std::pair (4, 25), std::pair (95, 25), std::pair (50, 4), std::pair (50, 45)})
        EXPECT_EQ (juce::Colours::red, down.getPixelAt (x, y)) << x << "," << y;

    // Hovering lays a faint white disc over the badge.
    badge.setState (juce::Button::buttonOver);
    const auto over = test::snapshot (badge);
    EXPECT_GT (over.getPixelAt (50, 25).getGreen(), 10);
    EXPECT_EQ (juce::Colours::red, over.getPixelAt (1, 1));

    // Without the logo piece it draws nothing.
    EditorBase::LogoBadge bare ("Maker");
    bare.setBounds (0, 0, 100, 100);
    EXPECT_EQ (0, test::snapshot (bare).getPixelAt (50, 50).getAlpha());
}

TEST (EditorPixels, DrawnHeaderWithoutPanelArt)
{
    test::OpenEditor open ({{"logo_png", test::solidPng (24, 24, juce::Colours::red)}});
    auto& editor = open.editor;

    struct Case
    {
        int w, h;
        int left, rule, right; // the header's text starts at left; its rule lies at y = rule and ends at right
        juce::Point<int> badge;
    };

    // Header 30 and inset 12 design pixels; the badge 24 wide, 3 down and 36 in from the face's right
    // edge; the version and the rule stop 6 short of it. At zoom 750/520 the face starts at x 145.
    const Case cases[] = {
        {520, 416, 12, 30, 478, {496, 15}},
        {1040, 832, 24, 60, 956, {992, 30}},
        {1040, 600, 162, 43, 834, {860, 21}},
    };

    // Pixels of (nearly) that colour: anti-aliased text seldom hits it exactly.
    const auto countIn = [] (const juce::Image& shot, juce::Rectangle<int> area, juce::Colour colour)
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

    for (const auto& c : cases)
    {
        editor.setSize (c.w, c.h);
        const auto z = editor.zoom();
        const auto scaled = [z] (float designPixels) { return juce::roundToInt (designPixels * z); };
        const auto shot = test::snapshot (editor);

        EXPECT_GT (countIn (shot, {c.left, 0, scaled (150), c.rule}, cream), 20) << c.w;             // the name, left
        EXPECT_GT (countIn (shot, {c.right - scaled (60), 0, scaled (60), c.rule}, ash), 10) << c.w; // the version
        EXPECT_EQ (0, countIn (shot, {c.left + scaled (170), 0, c.right - scaled (80) - c.left - scaled (170), c.rule},
                               cream))
            << c.w; // nothing in between
        EXPECT_EQ (0, countIn (shot, {c.left, c.rule + 1, c.right - c.left, scaled (30)}, cream)) << c.w;

        EXPECT_EQ (slate, shot.getPixelAt (c.left, c.rule)) << c.w;
        EXPECT_EQ (slate, shot.getPixelAt (c.right - 1, c.rule)) << c.w;
        EXPECT_EQ (ink, shot.getPixelAt (c.right + 1, c.rule)) << c.w;
        EXPECT_EQ (ink, shot.getPixelAt (c.left - 2, c.rule)) << c.w;
        EXPECT_EQ (ink, shot.getPixelAt ((c.left + c.right) / 2, c.rule + 1)) << c.w;
        EXPECT_EQ (juce::Colours::red, shot.getPixelAt (c.badge.x, c.badge.y)) << c.w;
        EXPECT_EQ (ink, shot.getPixelAt (c.w / 2, c.h / 2)) << c.w;
    }
}

} // namespace
} // namespace facet
