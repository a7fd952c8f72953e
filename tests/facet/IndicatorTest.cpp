// The display-only widgets: lamp, value window, lane and readout.
#include "WidgetFixture.h"

#include <facet/Palette.h>
#include <facet/widgets/DevReadout.h>
#include <facet/widgets/Lamp.h>
#include <facet/widgets/Lane.h>
#include <facet/widgets/ValueWindow.h>

#include <gtest/gtest.h>

namespace facet
{
namespace
{

// Expected fill of the value window and of the lane when they draw without art. The tests compare
// it exactly, so a new shade in those widgets needs the same change here.
const juce::Colour plainWindow = ink.darker (0.4f);

// Whether a widget takes clicks on itself and on its children.
std::pair<bool, bool> clicks (const juce::Component& c)
{
    // JUCE hands the two flags back through reference arguments; as a pair they can be checked in
    // one comparison, own clicks first, children's second.
    bool self = false, children = false;
    c.getInterceptsMouseClicks (self, children);
    return {self, children};
}

// Blending a colour over itself may round a channel by one.
::testing::AssertionResult near (juce::Colour expected, juce::Colour seen, int tolerance = 2)
{
    // The subtraction is done in int, so 3 against 5 gives 2 instead of wrapping round.
    const auto d = [] (juce::uint8 a, juce::uint8 b) { return std::abs ((int) a - (int) b); };

    // Each channel is judged on its own: four channels off by 2 pass, one off by 3 fails. Alpha
    // counts too, so a see-through pixel cannot pass for a solid one of the same colour.
    if (d (expected.getRed(), seen.getRed()) <= tolerance && d (expected.getGreen(), seen.getGreen()) <= tolerance &&
        d (expected.getBlue(), seen.getBlue()) <= tolerance && d (expected.getAlpha(), seen.getAlpha()) <= tolerance)
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << seen.toString() << " is not " << expected.toString();
}

TEST (Lamp, StateTextAndRepaints)
{
    Lamp lamp ("Power");
    lamp.setSize (40, 20);
    EXPECT_EQ (juce::String ("Power"), lamp.getTitle());
    EXPECT_EQ (juce::String ("Power: off"), lamp.getDescription());
    EXPECT_EQ (std::make_pair (false, false), clicks (lamp));

    // Hooked up after setSize, so that the resize is not counted. The count runs on through the
    // test, hence the expected 1, 2 and 2 again.
    auto& repaints = test::countRepaints (lamp);
    lamp.setState (1, "on");
    EXPECT_EQ (juce::String ("Power: on"), lamp.getDescription());
    EXPECT_EQ (1, repaints.count);

    // A lit state with no words still reads as off; saying it twice is not news.
    lamp.setState (2, {});
    EXPECT_EQ (2, lamp.getState());
    EXPECT_EQ (juce::String ("Power: off"), lamp.getDescription());
    EXPECT_EQ (2, repaints.count);
    lamp.setState (2, {});
    EXPECT_EQ (2, repaints.count);
    EXPECT_EQ (juce::String ("Power: off"), lamp.getDescription());
}

TEST (Lamp, PlainDiscAndGlow)
{
    // 40 × 20: side 20, disc 15.2 across at (12.4, 2.4), centre (20, 10); lit, a glow 2.8 wider all round.
    struct Case
    {
        int state;
        juce::Colour colour;
    };

    // States 7 and -1 have no colour of their own and must come out amber like state 3. Only 0
    // counts as unlit, so even a negative state glows.
    for (const auto& c :
         {Case {0, slate}, Case {1, ember}, Case {2, leaf}, Case {3, amber}, Case {7, amber}, Case {-1, amber}})
    {
        Lamp lamp ("Power");
        lamp.setBounds (0, 0, 40, 20);
        lamp.setState (c.state, "x");
        const auto shot = test::snapshot (lamp);
        const auto lit = c.state != 0;

        EXPECT_TRUE (near (c.colour, shot.getPixelAt (20, 10))) << c.state;
        // The disc begins at 12.4 and this pixel covers 14 to 15, far enough in to miss the
        // blended edge.
        EXPECT_TRUE (near (c.colour, shot.getPixelAt (14, 10))) << c.state; // inside the outline
        EXPECT_TRUE (near (c.colour, shot.getPixelAt (20, 15))) << c.state;

        // Just outside the disc and its outline (which reaches 11.8 and 28.2), within the glow (9.6, 30.4).
        for (const auto& p : {juce::Point<int> (10, 10), juce::Point<int> (29, 10), juce::Point<int> (20, 0)})
        {
            const auto px = shot.getPixelAt (p.x, p.y);
            // The glow is the lamp's own colour at a quarter strength. An unlit lamp must leave
            // these pixels wholly untouched, which is why its tolerance is 0.
            const auto expected = lit ? c.colour.withAlpha (0.25f) : juce::Colours::transparentBlack;
            // The image stores premultiplied colour. At an alpha of about 64, one stored step
            // becomes about 255 / 64 = 4 steps when read back, so a lit glow needs more tolerance
            // than the solid disc.
            EXPECT_TRUE (near (expected, px, lit ? 6 : 0)) << c.state << " at " << p.toString();
        }

        // This pixel ends at 9, short of the glow's edge at 9.6; the one at 31 starts past 30.4.
        EXPECT_EQ (0, shot.getPixelAt (8, 10).getAlpha()) << c.state;  // beyond the glow
        EXPECT_EQ (0, shot.getPixelAt (31, 10).getAlpha()) << c.state; // beyond the glow
    }
}

TEST (Lamp, FrameFromTheStrip)
{
    struct Case
    {
        int frames; // in the strip, and in frames.lamp
        int state;
        int frame;
    };

    // The expected frames fit a state outside 0 to 3 counting as 3 and then being held to the last
    // frame: state 7 gives frame 2 of a three-frame strip, but frame 3 of a five-frame one. State
    // -4 therefore lands on the last of three frames, not the first.
    const Case cases[] = {
        {3, 0, 0}, {3, 1, 1}, {3, 2, 2}, {3, 7, 2}, {3, -4, 2}, {5, 7, 3}, {5, 2, 2}, {5, 0, 0},
    };

    for (const auto& c : cases)
    {
        // Each frame has a colour of its own, so a single pixel tells which one was drawn. The art
        // is declared before the lamp because the lamp keeps a bare pointer to it and must be
        // destroyed first.
        test::LoadedArt loaded (test::framedStrip ("lamp", c.frames, 4, 4));

        Lamp lamp ("Power");
        lamp.art = &loaded.art;
        lamp.setBounds (0, 0, 24, 12);
        lamp.setState (c.state, "lit");
        const auto shot = test::snapshot (lamp);
        EXPECT_EQ (test::cellColour (c.frame), shot.getPixelAt (12, 6)) << c.frames << " frames, state " << c.state;
        // Near the corner as well as in the middle: the 4 × 4 frame is stretched over the whole 24
        // × 12. Kept square, it would cover only x from 6 to 18 and leave this pixel empty.
        EXPECT_EQ (test::cellColour (c.frame), shot.getPixelAt (1, 1)) << c.frames << " frames, state " << c.state;
    }
}

TEST (ValueWindow, TextAndSpokenText)
{
    ValueWindow window ("Drive");
    EXPECT_EQ (juce::String ("Drive"), window.getTitle());
    EXPECT_EQ (juce::String ("Drive"), window.getDescription());
    // Unlike the lamp, the value window takes clicks on itself, though not on behalf of children.
    EXPECT_EQ (std::make_pair (true, false), clicks (window));

    auto& repaints = test::countRepaints (window);
    window.setText ("+3.0", "plus 3 decibels");
    EXPECT_EQ (juce::String ("+3.0"), window.getText());
    EXPECT_EQ (juce::String ("Drive: plus 3 decibels"), window.getDescription());
    EXPECT_EQ (1, repaints.count);
    // Neither the shown nor the spoken text differs, so no repaint is due.
    window.setText ("+3.0", "plus 3 decibels");
    EXPECT_EQ (1, repaints.count);

    // Without spoken words the shown text is read.
    window.setText ("+3.0", {});
    // The shown text is the same as before, so the window has to notice a change in the spoken
    // words alone.
    EXPECT_EQ (juce::String ("Drive: +3.0"), window.getDescription());
    window.setText ("-1.5", {});
    EXPECT_EQ (juce::String ("Drive: -1.5"), window.getDescription());
}

// Every pixel of an image is the one colour.
::testing::AssertionResult allPixels (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    // Stops at the first mismatch and names it. getBottom and getRight are one past the last
    // pixel, and an empty area passes.
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y) != colour)
                return ::testing::AssertionFailure()
                       << "(" << x << ", " << y << ") is " << image.getPixelAt (x, y).toString() << ", not "
                       << colour.toString();

    return ::testing::AssertionSuccess();
}

TEST (ValueWindow, EmptyTextDrawsOnlyTheBackground)
{
    const juce::Colour bezelColour (0xff305070);
    test::LoadedArt bezel ({{"bezel_png", test::solidPng (80, 30, bezelColour)}}); // at its own size: no soft edges
    // Art with a panel but no bezel: the panel picture is taken to include the window, so the
    // widget must paint no background of its own.
    test::LoadedArt panelOnly ({{"panel_png", test::solidPng (20, 10, juce::Colours::red)}});

    struct Case
    {
        const char* name;
        ArtSet* art;
        juce::Rectangle<int> inside; // away from the plain window's rounded outline
        juce::Colour colour;
    };

    // The plain case looks at 3 to 77 across and 3 to 27 down, clear of the outline. The other two
    // check every pixel of the 80 × 30 bounds.
    const Case cases[] = {
        {"plain", nullptr, {3, 3, 74, 24}, plainWindow},
        {"bezel", &bezel.art, {0, 0, 80, 30}, bezelColour},
        {"panel shows the window", &panelOnly.art, {0, 0, 80, 30}, juce::Colours::transparentBlack},
    };

    for (const auto& c : cases)
    {
        ValueWindow window ("Drive");
        window.art = c.art;
        window.setBounds (0, 0, 80, 30);
        EXPECT_TRUE (allPixels (test::snapshot (window), c.inside, c.colour)) << c.name;

        window.setText ("88", {});
        // The same area must change once there is text. This shows that the check above looks
        // where the lettering goes and did not pass for want of it.
        EXPECT_FALSE (allPixels (test::snapshot (window), c.inside, c.colour)) << c.name;
    }

    // The plain window's outline is slate.
    ValueWindow window ("Drive");
    window.setBounds (0, 0, 80, 30);
    // Halfway along the top edge, clear of the rounded corners. The outline may blend with what
    // lies beside it, so the match is loose.
    const auto edge = test::snapshot (window).getPixelAt (40, 0);
    EXPECT_NEAR (slate.getRed(), edge.getRed(), 12);
}

// The brightest pixel of an image: where the lettering is fully inked.
juce::Colour brightest (const juce::Image& image)
{
    // Starts at brightness 0, so an image with nothing brighter than black gives transparent
    // black. Edge pixels of light lettering on a dark window are blends and lose to the fully
    // inked ones.
    juce::Colour best = juce::Colours::transparentBlack;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getBrightness() > best.getBrightness())
                best = image.getPixelAt (x, y);

    return best;
}

TEST (ValueWindow, DimmedTextIsAsh)
{
    ValueWindow window ("Drive");
    window.setBounds (0, 0, 120, 40);
    window.setText ("88", {});
    EXPECT_EQ (cream, brightest (test::snapshot (window)));

    // Text and bounds stay as they were, so the ink is all that can differ between the two shots.
    window.setDimmed (true);
    EXPECT_TRUE (window.isDimmed());
    EXPECT_EQ (ash, brightest (test::snapshot (window)));
}

TEST (ValueWindow, LetteringSitsInItsInsetBox)
{
    // 100 × 50 with textHeight 0.62: the box is (6, 9.5, 88, 31). A 10 × 20 cell at height 31 is 15.5 wide,
    // centred from 42.25 to 57.75.
    const auto blue = juce::Colour (0xff2040ff);
    // Fourteen cells of 10 × 20, all solid blue. Whichever glyph is picked, the drawn cell is a
    // plain block whose edges can be read from the pixels.
    test::LoadedArt sheet ({{"glyphs_png", test::solidPng (14 * 10, 20, blue)}});
    ValueWindow window ("Drive");
    window.art = &sheet.art;
    window.setBounds (0, 0, 100, 50);
    window.setText ("0", {});
    const auto shot = test::snapshot (window);

    // Just inside the block, which spans 42.25 to 57.75 across and 9.5 to 40.5 down: one point
    // near each edge.
    for (const auto& p :
         {juce::Point<int> (50, 11), juce::Point<int> (50, 38), juce::Point<int> (44, 25), juce::Point<int> (56, 25)})
        EXPECT_EQ (blue, shot.getPixelAt (p.x, p.y)) << p.toString();

    // Just outside the same four edges. Pixel 40 ends at 41, short of 42.25, and row 42 starts
    // below 40.5.
    for (const auto& p :
         {juce::Point<int> (50, 7), juce::Point<int> (50, 42), juce::Point<int> (40, 25), juce::Point<int> (60, 25)})
        EXPECT_EQ (plainWindow, shot.getPixelAt (p.x, p.y)) << p.toString();
}

TEST (Lane, ValuesAreClampedAndSmallMovesIgnored)
{
    Lane lane ("Level");
    EXPECT_EQ (juce::String ("Level"), lane.getTitle());
    EXPECT_EQ (std::make_pair (true, false), clicks (lane));

    lane.setValue (1.3f, {});
    EXPECT_FLOAT_EQ (1.0f, lane.getValue());
    // Counting starts once the lane is at 1.0, so that first move is left out.
    auto& repaints = test::countRepaints (lane);
    lane.setValue (0.999f, {}); // under 0.002 away
    EXPECT_FLOAT_EQ (1.0f, lane.getValue());
    EXPECT_EQ (0, repaints.count);
    // 0.003 away from the value still held, 1.0, and so far enough to be taken. The ignored 0.999
    // must not have become the new reference.
    lane.setValue (0.997f, {});
    EXPECT_FLOAT_EQ (0.997f, lane.getValue());

    // With words to say, even a small move is taken.
    lane.setValue (0.996f, "99 per cent");
    EXPECT_FLOAT_EQ (0.996f, lane.getValue());
    EXPECT_EQ (juce::String ("Level: 99 per cent"), lane.getDescription());
    // An empty text moves the value but keeps the last spoken words, whereas the value window
    // falls back to its shown text.
    lane.setValue (0.5f, {});
    EXPECT_EQ (juce::String ("Level: 99 per cent"), lane.getDescription());

    lane.setValue (-2.0f, {});
    EXPECT_FLOAT_EQ (0.0f, lane.getValue());
    // Moves off zero first; otherwise the 0 expected below could be left over from the clamped -2.
    // A NaN fails every comparison, so a plain clamp would let it through.
    lane.setValue (0.5f, {});
    lane.setValue (std::numeric_limits<float>::quiet_NaN(), "nothing");
    EXPECT_FLOAT_EQ (0.0f, lane.getValue());
}

TEST (Lane, MarkersInAndOutOfRange)
{
    Lane lane ("Level");
    lane.setMarker (1, 1.5f, juce::Colours::blue, "peak");
    EXPECT_TRUE (lane.getMarker (1).shown);
    EXPECT_FLOAT_EQ (1.0f, lane.getMarker (1).position);
    EXPECT_EQ (juce::String ("peak"), lane.getMarker (1).label);
    EXPECT_EQ (juce::Colours::blue, lane.getMarker (1).colour);

    // Index 3 is the last slot and 4 is one past it. A bad index must be dropped, not clamped:
    // clamping would write "nope" into slot 3 or slot 0.
    for (const auto index : {4, 5, -1, -100})
    {
        lane.setMarker (index, 0.3f, juce::Colours::red, "nope");

        for (int i = 0; i < Lane::numMarkers; ++i)
        {
            EXPECT_EQ (i == 1, lane.getMarker (i).shown) << index;
            EXPECT_NE (juce::String ("nope"), lane.getMarker (i).label) << index;
        }
    }

    // The last slot does take a marker, and a position below the range is held at 0.
    lane.setMarker (3, -0.5f, juce::Colours::red, "floor");
    EXPECT_FLOAT_EQ (0.0f, lane.getMarker (3).position);

    lane.clearMarkers();

    for (int i = 0; i < Lane::numMarkers; ++i)
    {
        EXPECT_FALSE (lane.getMarker (i).shown);
        // Clearing resets colour and label as well as the shown flag, so nothing of an old marker
        // is left behind.
        EXPECT_EQ (juce::Colours::transparentBlack, lane.getMarker (i).colour);
        EXPECT_TRUE (lane.getMarker (i).label.isEmpty());
    }
}

// A 100 × 20 lane at x = 0: inner area from 4.4 to 95.6 across and 4.4 to 15.6 down (91.2 × 11.2).
struct LaneShot
{
    // Each shot has a new lane of its own, so no bar or marker carries over from another case.
    LaneShot (float value, bool bipolar)
    {
        lane.setBounds (0, 0, 100, 20);
        lane.setFillColour (fill);
        lane.setBipolar (bipolar);
        lane.setValue (value, {});
    }

    juce::Image shoot() { return test::snapshot (lane); }

    // Opaque, so a fully covered pixel reads back as exactly this colour and can be compared
    // without a tolerance.
    static constexpr juce::uint32 fillArgb = 0xffff0000;
    const juce::Colour fill {fillArgb};
    Lane lane {"Level"};
};

TEST (Lane, InnerAreaOfAFullBar)
{
    LaneShot full (1.0f, false);
    const auto shot = full.shoot();

    // The outermost pixels that the bar covers whole: 5 is the first after 4.4, 94 the last before
    // 95.6, and 14 the last row before 15.6.
    for (const auto& p : {juce::Point<int> (5, 5), juce::Point<int> (94, 14), juce::Point<int> (50, 10)})
        EXPECT_EQ (full.fill, shot.getPixelAt (p.x, p.y)) << p.toString();

    // Edges fall inside pixels 4 and 95 (across) and 4 and 15 (down): a blend of bar and window.
    for (const auto& p :
         {juce::Point<int> (4, 10), juce::Point<int> (95, 10), juce::Point<int> (50, 4), juce::Point<int> (50, 15)})
    {
        // The bar covers 0.6 of each of these pixels, for instance 4.4 to 5 of pixel 4, so neither
        // pure colour may appear.
        EXPECT_NE (full.fill, shot.getPixelAt (p.x, p.y)) << p.toString();
        EXPECT_NE (plainWindow, shot.getPixelAt (p.x, p.y)) << p.toString();
    }

    for (const auto& p :
         {juce::Point<int> (3, 10), juce::Point<int> (96, 10), juce::Point<int> (50, 3), juce::Point<int> (50, 16)})
        EXPECT_EQ (plainWindow, shot.getPixelAt (p.x, p.y)) << p.toString();
}

TEST (Lane, BipolarBarGrowsFromTheCentre)
{
    struct Case
    {
        float value;
        // First and last pixel covered whole. A bar from 27.2 to 50 fills 28 to 49; one from 50 to
        // 72.8 fills 50 to 71.
        int firstFilled, lastFilled; // -1: nothing filled
    };

    // Centre 50; at 0.25 the bar runs from 27.2 to 50, at 0.75 from 50 to 72.8.
    const Case cases[] = {{0.25f, 28, 49}, {0.75f, 50, 71}, {0.5f, -1, -1}, {0.0f, 5, 49}, {1.0f, 50, 94}};

    for (const auto& c : cases)
    {
        LaneShot bipolar (c.value, true);
        const auto shot = bipolar.shoot();

        // One pixel beyond the inner area on either side, so a bar that spills over is caught too.
        for (int x = 3; x <= 96; ++x)
        {
            const auto px = shot.getPixelAt (x, 10);
            const auto inside = c.firstFilled >= 0 && x >= c.firstFilled && x <= c.lastFilled;
            // The pixel next to either end of the bar may be a blend and is checked by neither
            // branch: at 0.25 those are 27 and 50. With no bar, every pixel must be plain window,
            // so a mark at the centre would fail.
            const auto outside = c.firstFilled < 0 || x < c.firstFilled - 1 || x > c.lastFilled + 1;

            if (inside)
            {
                EXPECT_EQ (bipolar.fill, px) << c.value << " at " << x;
            }
            else if (outside)
            {
                EXPECT_EQ (plainWindow, px) << c.value << " at " << x;
            }
        }
    }
}

TEST (Lane, MarkerStripeCrossesTheWholeHeight)
{
    // A marker at 0.5 sits on 4.4 + 45.6 = 50: the stripe from 49 to 51, from top to bottom.
    LaneShot lane (0.0f, false);
    // The lane's value is 0, so there is no bar and any colour here comes from a marker.
    lane.lane.setMarker (2, 0.5f, juce::Colours::blue, "centre");
    lane.lane.setMarker (0, 0.0f, juce::Colours::lime, "start"); // 3.4 to 5.4
    const auto shot = lane.shoot();

    for (int y = 0; y < 20; ++y)
    {
        EXPECT_EQ (juce::Colours::blue, shot.getPixelAt (49, y)) << y;
        EXPECT_EQ (juce::Colours::blue, shot.getPixelAt (50, y)) << y;
        EXPECT_NE (juce::Colours::blue, shot.getPixelAt (48, y)) << y;
        EXPECT_NE (juce::Colours::blue, shot.getPixelAt (51, y)) << y;
        // Pixel 4 is the only one wholly within 3.4 to 5.4; its neighbours are blends and are left
        // unchecked.
        EXPECT_EQ (juce::Colours::lime, shot.getPixelAt (4, y)) << y;
    }

    EXPECT_EQ (plainWindow, shot.getPixelAt (47, 10));
    EXPECT_EQ (plainWindow, shot.getPixelAt (52, 10));

    // Hidden again, the window shows through.
    lane.lane.clearMarkers();
    EXPECT_EQ (plainWindow, lane.shoot().getPixelAt (50, 10));
}

TEST (Lane, TooShortForAnInnerAreaDrawsOnlyItsWindow)
{
    Lane lane ("Level");
    lane.setBounds (0, 0, 8, 20); // 8 - 8.8 leaves no width
    lane.setFillColour (juce::Colours::red);
    lane.setValue (1.0f, {});
    // The marker's place is worked out along the inner width, here -0.8, so it has to be left out
    // together with the bar.
    lane.setMarker (0, 0.5f, juce::Colours::blue, {});
    const auto shot = test::snapshot (lane);

    for (int x = 0; x < 8; ++x)
    {
        EXPECT_NE (juce::Colours::red, shot.getPixelAt (x, 10));
        EXPECT_NE (juce::Colours::blue, shot.getPixelAt (x, 10));
    }
}

TEST (Indicators, ReadAsStaticText)
{
    Lamp lamp ("Power");
    ValueWindow window ("Drive");
    Lane lane ("Level");

    // Created directly because getAccessibilityHandler gives null for a component that is not in a
    // window. The handlers refer to their widgets, so they are declared after them and destroyed
    // first.
    const std::unique_ptr<juce::AccessibilityHandler> handlers[] = {
        lamp.createAccessibilityHandler(), window.createAccessibilityHandler(), lane.createAccessibilityHandler()};

    for (const auto& handler : handlers)
    {
        EXPECT_EQ (juce::AccessibilityRole::staticText, handler->getRole()) << handler->getTitle();
        // The value window and the lane take clicks, yet a screen reader must not offer them as
        // something to press.
        EXPECT_FALSE (handler->getActions().contains (juce::AccessibilityActionType::press)) << handler->getTitle();
    }

    // The readout stays out of sight, out of the mouse's way and out of the accessibility tree.
    DevReadout readout;
    readout.setText ("debug");
    EXPECT_FALSE (readout.isVisible());
    EXPECT_EQ (std::make_pair (false, false), clicks (readout));
    EXPECT_FALSE (readout.isAccessible());
    readout.setBounds (0, 0, 40, 20);
    // Even when made visible with its text set, the readout is expected to leave every pixel
    // clear.
    readout.setVisible (true);
    EXPECT_TRUE (allPixels (test::snapshot (readout), {0, 0, 40, 20}, juce::Colours::transparentBlack));
}

} // namespace
} // namespace facet
