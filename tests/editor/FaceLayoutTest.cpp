// Where the face puts its controls at any window size, in both faces, and what they tell a screen reader.
#include "FaceLayout.h"
#include "FaceTestSupport.h"
#include "FaceTexts.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <utility>
#include <vector>

namespace
{
using namespace face::test;
using vantorel::numBands;

// The art's rectangles, in design pixels: art.json's, as the face has them built in.
const auto design = vantorelui::builtInLayout();

// One test case: a window size with the face position and zoom expected for it. Origin and scale
// are written out by hand, so the expected rectangles don't depend on the editor's own
// letterboxing.
struct Window
{
    int width, height;
    juce::Point<int> origin; // of the letterboxed face
    float scale;
};

// Maps a design rectangle to window pixels. Position and size are rounded separately, not the
// right and bottom edges: at scale 1, x 10.4 with width 10.4 gives 10 and 10, so the right edge
// lands on 20 although 20.8 would round to 21. Expected values must round in this same order to
// match the face exactly.
juce::Rectangle<int> rounded (const Window& w, juce::Rectangle<float> r)
{
    return {w.origin.x + juce::roundToInt (r.getX() * w.scale), w.origin.y + juce::roundToInt (r.getY() * w.scale),
            juce::roundToInt (r.getWidth() * w.scale), juce::roundToInt (r.getHeight() * w.scale)};
}

class ArtFaceLayout : public ::testing::TestWithParam<Window>
{
};

TEST_P (ArtFaceLayout, EveryChildSitsOnItsKeysRoundedRectangle)
{
    const auto w = GetParam();
    OpenFace face (w.width, w.height);
    auto& editor = *face.editor;
    // These three checks stop the test at once, because every rectangle below is built from the
    // origin and the scale; with either one wrong, each later comparison would fail as well.
    ASSERT_TRUE (editor.hasArtFace());
    ASSERT_EQ (w.origin, editor.faceArea().getPosition());
    ASSERT_FLOAT_EQ (w.scale, editor.zoom());

    for (int i = 0; i < numBands; ++i)
    {
        SCOPED_TRACE (i);
        const auto travel = rounded (w, design.travel[(size_t) i]);
        // The fader reaches past both ends of its travel by half the travel's width, at most 12
        // pixels. A travel 30 wide gives min(15, 12) = 12, and one 16 wide gives 8. The halving is
        // a whole-number division on the width already rounded.
        const auto d = juce::jmin (travel.getWidth() / 2, 12);
        auto& fader = editor.getFader (i);
        EXPECT_EQ (travel.withTop (travel.getY() - d).withBottom (travel.getBottom() + d), fader.getBounds());

        // The fader's own travel is the art's: +3 dB at its top, -3 dB at its bottom.
        EXPECT_FLOAT_EQ ((float) travel.getY(), (float) fader.getY() + fader.getPositionOfValue (3.0));
        // Positions of values are relative to the fader, whose top lies d above the travel, so the
        // fader's own Y is added before comparing with the travel in editor coordinates.
        EXPECT_FLOAT_EQ ((float) travel.getBottom(), (float) fader.getY() + fader.getPositionOfValue (-3.0));
        EXPECT_TRUE (fader.isDrawnByFace());
    }
    // The grab radius is 0.35 of the cap's height and scales with the window without rounding: a
    // cap 40 high at scale 2 gives 28. It comes from the design rectangle, not from the rounded
    // one.
    for (int i = 0; i < numBands; ++i)
        EXPECT_FLOAT_EQ (w.scale * design.cap[(size_t) i].getHeight() * 0.35f, editor.getFader (i).getGrabRadius())
            << i;

    auto& selector = editor.getStereoSelector();
    const auto hit = rounded (w, design.selectorHit);
    EXPECT_EQ (hit, selector.getBounds());
    // The knob's bounds and the word areas are in the selector's coordinates, so the selector's
    // position is added to compare them with places on the face.
    EXPECT_EQ (rounded (w, design.knob), selector.getKnob().getBounds() + hit.getPosition());
    const juce::Rectangle<float> words[] = {design.wordBoth, design.wordMid, design.wordSide};
    // The 3 extra pixels around each word are added after scaling and rounding, so they stay 3
    // window pixels at any zoom.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (rounded (w, words[i]).expanded (3), selector.wordArea (i) + hit.getPosition()) << i;

    EXPECT_EQ (rounded (w, design.onHit), editor.getOnButton().getBounds());
    EXPECT_EQ (rounded (w, design.ejectButton), editor.getEjectButton().getBounds());
    EXPECT_TRUE (editor.getEjectButton().isVisible());
    EXPECT_TRUE (editor.isAnimating());
}

// The first two windows have the design's shape, so there are no margins. At 1040 by 600 the
// height limits the zoom: 600 / 416 is the same as 750 / 520, about 1.442. The face is then 750
// wide, and the 290 pixels left over split into margins of 145 on each side.
INSTANTIATE_TEST_SUITE_P (Windows, ArtFaceLayout,
                          ::testing::Values (Window {520, 416, {0, 0}, 1.0f}, Window {1040, 832, {0, 0}, 2.0f},
                                             Window {1040, 600, {145, 0}, 750.0f / 520.0f}),
                          [] (const auto& param)
                          { return std::to_string (param.param.width) + "x" + std::to_string (param.param.height); });

// The embedded art with another art.json in its place. The art cache knows a source by its list of
// names, so keep this alive as long as an editor on it.
struct ArtWithLayoutFile
{
    explicit ArtWithLayoutFile (const juce::var& artJson)
        : text (juce::JSON::toString (artJson))
    {
        const auto all = VantorelEditor::artSource();
        // The vector gives this source a list of names at an address of its own, while the strings
        // in it remain the embedded art's. It must not grow or shrink later, as
        // source.resourceNames points into it.
        names.assign (all.resourceNames, all.resourceNames + all.numResources);
        source = all;
        source.resourceNames = names.data();
        // The callback keeps a pointer to this object, so the object has to stay where it was
        // built: a copy's callback would still read the first object's text. The embedded source
        // is captured by value and answers for all other names.
        source.getResource = [this, all] (const char* name, int& size) -> const char*
        {
            if (juce::String (name) != "art_json")
                return all.getResource (name, size);
            // The size is the count of UTF-8 bytes without the closing zero, which differs from
            // the number of characters once the text leaves ASCII. The returned pointer stays good
            // only while text is unchanged.
            size = (int) text.getNumBytesAsUTF8();
            return text.toRawUTF8();
        };
    }

    juce::String text;
    std::vector<const char*> names;
    facet::ArtSource source;
};

// Where every control of the face sits and what the face paints, to compare one face with another. The
// maker's badge is the editor base's, which has rules of its own for a missing place: it is left out.
struct FaceLook
{
    // Reads the places first, then takes the picture. The vectors are compared item by item, so
    // both looks depend on this fixed order of controls.
    explicit FaceLook (VantorelEditor& editor)
    {
        for (int i = 0; i < numBands; ++i)
        {
            bounds.push_back (editor.getFader (i).getBounds());
            radii.push_back (editor.getFader (i).getGrabRadius());
        }
        auto& selector = editor.getStereoSelector();
        for (auto* control : std::initializer_list<juce::Component*> {&selector, &selector.getKnob(),
                                                                      &editor.getOnButton(), &editor.getEjectButton()})
            bounds.push_back (control->getBounds());
        for (int i = 0; i < 3; ++i)
            bounds.push_back (selector.wordArea (i));

        // This changes the editor it is given: the badge stays hidden afterwards. It has to happen
        // before the snapshot, or the badge would be in the picture.
        editor.getLogoBadge().setVisible (false);
        picture = facet::test::snapshot (editor);
    }

    std::vector<juce::Rectangle<int>> bounds;
    std::vector<float> radii;
    juce::Image picture;
};

// A layout key that is missing, or is not an array of four, gives the face's built-in rectangle: the
// face keeps its shape without the file's layout, or with some of its keys gone or broken.
TEST (ArtFace, KeepsItsShapeWhenTheLayoutLacksOrBreaksKeys)
{
    int size = 0;
    const auto* embedded = VantorelArt::getNamedResource ("art_json", size);
    ASSERT_NE (nullptr, embedded);
    const auto original = juce::JSON::parse (juce::String::fromUTF8 (embedded, size));

    VantorelProcessor processor;
    VantorelEditor normal (processor);
    // Both editors get the same size, twice the design, since bounds, radii and pictures can only
    // be equal at one common zoom.
    normal.setSize (1040, 832);
    const FaceLook expected (normal);

    // Going through text makes a deep copy. Copying a juce::var that holds an object only shares
    // the object, so the first case would remove the layout from the original too, and the second
    // would then find no layout to change.
    const auto withLayout = [&original] (const std::function<void (juce::DynamicObject&)>& change)
    {
        auto copy = juce::JSON::parse (juce::JSON::toString (original));
        change (*copy.getDynamicObject());
        return copy;
    };
    // Covers the different ways a key can fail: absent, an array of three numbers, a string, and
    // an empty value. The keys left alone must still be read as usual.
    const auto brokenLayout = [] (juce::DynamicObject& file)
    {
        auto* layout = file.getProperty ("layout").getDynamicObject();
        layout->removeProperty ("travel3");
        layout->removeProperty ("pointer");
        layout->setProperty ("window", juce::Array<juce::var> {1, 2, 3});
        layout->setProperty ("cap0", "somewhere");
        layout->setProperty ("selectorHit", juce::var());
    };
    const struct
    {
        const char* name;
        juce::var file;
    } cases[] = {
        {"no layout", withLayout ([] (juce::DynamicObject& file) { file.removeProperty ("layout"); })},
        {"keys missing or broken", withLayout (brokenLayout)},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The art is declared before the editor, so it is destroyed after it, which keeps the
        // names and the text alive for as long as the editor uses them.
        const ArtWithLayoutFile art (c.file);
        VantorelProcessor other;
        VantorelEditor editor (other, art.source);
        editor.setSize (1040, 832);
        ASSERT_TRUE (editor.hasArtFace());

        const FaceLook look (editor);
        EXPECT_EQ (expected.bounds, look.bounds);
        EXPECT_EQ (expected.radii, look.radii);
        // The whole picture must match with no difference at all, which also covers places with no
        // control of their own, such as the pointer and the window.
        EXPECT_EQ (0, patchDifference (expected.picture, expected.picture.getBounds(), look.picture, {}));
    }
}

// The face takes its places from the art it is handed, not only from the ones built in.
TEST (ArtFace, PlacesItsControlsWhereTheArtsLayoutHasThem)
{
    int size = 0;
    const auto* embedded = VantorelArt::getNamedResource ("art_json", size);
    ASSERT_NE (nullptr, embedded);
    auto file = juce::JSON::parse (juce::String::fromUTF8 (embedded, size));
    // This points at the object inside file, so the changes made through it below show up when
    // file is turned into text. It must be edited before ArtWithLayoutFile is built, because that
    // takes the text once, in its constructor.
    auto* layout = file["layout"].getDynamicObject();
    ASSERT_NE (nullptr, layout);
    const auto moved = [] (juce::Rectangle<float> r) { return r.translated (-40.0f, -60.0f); };
    const auto set = [layout] (const char* key, juce::Rectangle<float> r) {
        layout->setProperty (key, juce::Array<juce::var> {r.getX(), r.getY(), r.getWidth(), r.getHeight()});
    };
    set ("onHit", moved (design.onHit));
    set ("travel2", moved (design.travel[2]));
    // Only the height changes. The grab radius depends on it, so 10 design pixels at 1x must give
    // 10 * 0.35 = 3.5 below.
    set ("cap5", design.cap[5].withHeight (10.0f));

    const ArtWithLayoutFile art (file);
    VantorelProcessor processor;
    VantorelEditor editor (processor, art.source);
    // At the design size the zoom is 1 and there are no margins, so moved design rectangles need
    // only rounding to be window positions.
    editor.setSize (520, 416);
    ASSERT_TRUE (editor.hasArtFace());

    const auto at1x = [] (juce::Rectangle<float> r) { return r.toNearestInt(); };
    EXPECT_EQ (at1x (moved (design.onHit)), editor.getOnButton().getBounds());
    // Only X is compared, because the fader extends past its travel at the top and bottom but not
    // at the sides.
    EXPECT_EQ (at1x (moved (design.travel[2])).getX(), editor.getFader (2).getX());
    EXPECT_FLOAT_EQ (10.0f * 0.35f, editor.getFader (5).getGrabRadius());
    // The eject button's key was left as it was, so moving other keys must not move it.
    EXPECT_EQ (at1x (design.ejectButton), editor.getEjectButton().getBounds());
}

TEST (ArtFace, ZOrderIsFadersSelectorOnEjectOverTheBadge)
{
    OpenFace face;
    auto& editor = *face.editor;
    // The list runs from back to front. Comparing each neighbour with the next proves the order of
    // the whole list, and still allows other children in between.
    std::vector<juce::Component*> expected {&editor.getLogoBadge()};
    for (int i = 0; i < numBands; ++i)
        expected.push_back (&editor.getFader (i));
    expected.push_back (&editor.getStereoSelector());
    expected.push_back (&editor.getOnButton());
    expected.push_back (&editor.getEjectButton());

    // Bottom to top; the base's resize corner may lie above them all.
    for (size_t i = 1; i < expected.size(); ++i)
        EXPECT_LT (editor.getIndexOfChildComponent (expected[i - 1]), editor.getIndexOfChildComponent (expected[i]))
            << i;
}

using face::test::PanelLessArt;

TEST (DrawnFace, LaysTheControlsOnAPlainGridAndRunsNoClock)
{
    const PanelLessArt art;
    VantorelProcessor processor;
    VantorelEditor editor (processor, art.source);
    editor.setSize (520, 416);

    ASSERT_FALSE (editor.hasArtFace());
    EXPECT_FALSE (editor.isAnimating());
    EXPECT_FALSE (editor.getEjectButton().isVisible());
    EXPECT_FALSE (editor.getStereoSelector().hasArtLayout());
    EXPECT_FALSE (editor.getOnButton().drawnByFace);

    // Below the base's 30-pixel header, inset by 12, although the art's content key covers the whole face.
    const juce::Rectangle<int> content (12, 42, 496, 362);
    // The content is the 520 by 416 window less the header and the insets: 520 - 24 = 496 wide and
    // 416 - 30 - 24 = 362 high, starting at y 30 + 12 = 42.
    const auto x = content.getX(), y = content.getY(), w = content.getWidth(), h = content.getHeight();
    std::vector<juce::Component*> controls {&editor.getStereoSelector(), &editor.getOnButton()};
    for (int i = 0; i < numBands; ++i)
        controls.push_back (&editor.getFader (i));
    for (auto* control : controls)
        EXPECT_TRUE (content.contains (control->getBounds())) << control->getTitle();
    EXPECT_EQ (juce::Rectangle<int> (x + w - 140, y, 140, 170), editor.getStereoSelector().getBounds());
    // The button is centred in the 140-pixel strip on the right, as 18 + 104 + 18 = 140. Its place
    // works out as x 12 + 496 - 140 + 18 = 386 and y 42 + 362 - 84 + 5 = 325.
    EXPECT_EQ (juce::Rectangle<int> (x + w - 140 + 18, y + h - 84 + 5, 104, 30), editor.getOnButton().getBounds());

    // Six faders share what is left of the strip and a gap of 8: (496 - 148) / 6 = 58 pixels each.
    // The last column ends at 12 + 6 * 58 = 360, and the strip begins at 368.
    const auto column = (w - 140 - 8) / numBands;
    for (int i = 0; i < numBands; ++i)
    {
        SCOPED_TRACE (i);
        // With these numbers a fader runs from y 48 to 358, and its label from 364 to 404, the
        // bottom of the content, which leaves 6 pixels between them.
        EXPECT_EQ (juce::Rectangle<int> (x + i * column, y + 6, column, h - 40 - 12), editor.getFader (i).getBounds());
        EXPECT_EQ (juce::Rectangle<int> (x + i * column, y + h - 40, column, 40), editor.getFaderLabelArea (i));
        EXPECT_FALSE (editor.getFader (i).isDrawnByFace());
    }

    // The selector's own layout: a knob of 0.46 of the strip's smaller side, a little below the middle.
    const auto& knob = editor.getStereoSelector().getKnob();
    // In the selector's own coordinates: 0.46 of 140 is 64.4, so the knob is 64 across, centred at
    // x 70 and y 96, which is 11 below the middle of the 170-pixel height.
    EXPECT_EQ (juce::Rectangle<int> (70 - 32, 85 + 11 - 32, 64, 64), knob.getBounds());
}

TEST (DrawnFace, LabelsEachFaderWithItsNameInCapitalsOverItsFrequency)
{
    const std::pair<const char*, const char*> labels[] = {{"WEIGHT", "40 HZ"},  {"BODY", "120 HZ"}, {"BOX", "400 HZ"},
                                                          {"VOICE", "1.2 KHZ"}, {"BITE", "4 KHZ"},  {"AIR", "12 KHZ"}};
    // The labels are matched to bandTable by position, so changing the order of the bands means
    // changing this list too.
    for (size_t i = 0; i < std::size (labels); ++i)
    {
        EXPECT_EQ (juce::String (labels[i].first), vantorelui::texts::faderLabel (vantorel::bandTable[i]));
        EXPECT_EQ (juce::String (labels[i].second), vantorelui::texts::frequencyLabel (vantorel::bandTable[i]));
    }

    vantorel::BandSpec band {};
    // From 1000 Hz up the label switches to kilohertz. A fraction is shown only when there is one:
    // 2500 gives 2.5, 1000 gives 1, and 62.5 keeps its half.
    for (const auto& [hz, text] : {std::pair {2500.0, "2.5 KHZ"},
                                   {1000.0, "1 KHZ"},
                                   {16500.0, "16.5 KHZ"},
                                   {62.5, "62.5 HZ"},
                                   {100.0, "100 HZ"}})
    {
        band.frequency = hz;
        EXPECT_EQ (juce::String (text), vantorelui::texts::frequencyLabel (band)) << hz;
    }
}

TEST (DrawnFace, EachFaderPaintsItsCapWhereItsValueIsAndAClickGlidesIt)
{
    const PanelLessArt art;
    VantorelProcessor processor;
    VantorelEditor editor (processor, art.source);
    editor.setSize (520, 416);
    editor.setVisible (true);
    hostSets (processor, "body", 2.0f);

    auto& body = editor.getFader (1);
    const auto x = body.getX() + body.getWidth() / 2 + 8; // on the cap, off its centre line and the slot
    // Turns a value into a row of the editor's picture: the fader's top, plus the value's position
    // inside the fader, plus 5 to step off the cap's centre line.
    const auto rowOf = [&body] (double v) { return body.getY() + juce::roundToInt (body.getPositionOfValue (v)) + 5; };
    const auto shot = facet::test::snapshot (editor);
    EXPECT_GT (shot.getPixelAt (x, rowOf (2.0)).getPerceivedBrightness(), 0.7f) << "the cap at +2 dB";
    EXPECT_LT (shot.getPixelAt (x, rowOf (0.0)).getPerceivedBrightness(), 0.3f) << "no cap left at 0 dB";

    // The drawn fader takes the same presses as the art face's.
    Mouse mouse (editor);
    // Aims at the row for -1 dB while the cap stands at +2 dB, so the press lands away from the
    // cap and starts a glide instead of a drag.
    const juce::Point<float> press ((float) x, (float) body.getY() + body.getPositionOfValue (-1.0));
    EXPECT_EQ (&body, mouse.press (press));
    mouse.release (press);
    // The value travels to the pressed place over time, so the parameter is read only once the
    // glide has ended.
    ASSERT_TRUE (pumpUntil ([&body] { return !body.isGliding(); }));
    EXPECT_NEAR (-1.0f, valueOf (processor, "body"), 0.01f);
}

TEST (Accessibility, EveryControlCarriesItsTitleDescriptionAndHelp)
{
    OpenFace face;
    auto& editor = *face.editor;
    // Accessibility lives on a window: a screen reader sees the face once the host shows it.
    showOnDesktop (editor);

    struct Expected
    {
        juce::Component* control;
        const char *title, *description, *help;
    };
    const char* faderHelp = "Double-click for zero; Ctrl-drag for fine moves.";
    std::vector<Expected> controls;
    for (int i = 0; i < numBands; ++i)
        controls.push_back ({&editor.getFader (i), vantorel::bandTable[(size_t) i].name,
                             vantorel::bandTable[(size_t) i].description, faderHelp});
    // The loop above takes its expected descriptions from the same table that describes the bands.
    // This literal pins one of them, so a change of wording there is noticed.
    EXPECT_STREQ ("Weight: a gentle low shelf. The felt end of the kick and the bass, without touching the note.",
                  controls[0].description);
    controls.insert (
        controls.end(),
        {
            {&editor.getStereoSelector().getKnob(), "Stereo",
             "Which part of the stereo image the six faders move: both, the middle only, or the sides only.",
             "Which part of the stereo image the six faders move. Both: the whole mix. Mid: only what is in the "
             "middle. Side: only the width. Click the switch to step, or click a word to go straight there."},
            {&editor.getOnButton(), "On",
             "Vantorel in or out. Off is your DAW's bypass, crossfaded so it never clicks.",
             "On: Vantorel is working, and the lamp is lit. Off is the same switch as your DAW's bypass, crossfaded "
             "so it never clicks."},
            {&editor.getEjectButton(), "Eject", "Tries to open the CD tray.",
             "Eject. The tray has not opened in years."},
        });

    // What a screen reader walks: the editor's accessible children, all the way down.
    juce::StringArray listed;
    // Collects titles depth first. It is a std::function because the lambda has to call itself by
    // name, through the reference it captures.
    std::function<void (const juce::AccessibilityHandler&)> walk = [&] (const juce::AccessibilityHandler& h)
    {
        for (auto* child : h.getChildren())
        {
            listed.add (child->getTitle());
            walk (*child);
        }
    };
    // JUCE gives a component no accessibility handler until it belongs to a window, so this relies
    // on showOnDesktop above.
    ASSERT_NE (nullptr, editor.getAccessibilityHandler());
    walk (*editor.getAccessibilityHandler());

    for (const auto& c : controls)
    {
        SCOPED_TRACE (c.title);
        auto* handler = c.control->getAccessibilityHandler();
        ASSERT_NE (nullptr, handler);
        EXPECT_EQ (juce::String (c.title), handler->getTitle());
        EXPECT_EQ (juce::String (c.description), handler->getDescription());
        EXPECT_EQ (juce::String (c.help), handler->getHelp());
        // A handler with the right texts is not enough: the control must also be reachable from
        // the editor through the tree that was walked.
        EXPECT_TRUE (listed.contains (c.title));
    }

    EXPECT_EQ (juce::AccessibilityRole::slider, editor.getFader (0).getAccessibilityHandler()->getRole());
    // A switch: checkable, and checked while ON.
    const auto onState = editor.getOnButton().getAccessibilityHandler()->getCurrentState();
    EXPECT_TRUE (onState.isCheckable());
    // The button shows the bypass parameter the other way round: a new processor is not bypassed,
    // so ON is checked.
    EXPECT_TRUE (onState.isChecked());
    EXPECT_FALSE (editor.getOnButton().getHelpText().contains ("loudness"));
    editor.removeFromDesktop();
}

TEST (HostControlLookup, EachControlCarriesItsParameterIndex)
{
    OpenFace face;
    auto& editor = *face.editor;
    const auto index = [] (juce::Component& c) { return (int) c.getProperties()["facetControlParameterIndex"]; };

    // A fader's parameter index equals its band index, so the band parameters must come first and
    // in band order. The other two controls are looked up by their named constants.
    for (int i = 0; i < numBands; ++i)
        EXPECT_EQ (i, index (editor.getFader (i)));
    EXPECT_EQ (vantorel::parameters::stereo, index (editor.getStereoSelector().getKnob()));
    EXPECT_EQ (vantorel::parameters::bypass, index (editor.getOnButton()));
}

} // namespace
