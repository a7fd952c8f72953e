/*
 * Checks the frame a product's editor is built on: fitting a fixed design into any window, placing
 * the logo and content, the about panel, the parameter indexes for control surfaces, combo menus
 * and the release of images. Most tests open an editor on fixture art, set its size and read areas
 * back. Two results of a resize drive the layout: the zoom from design pixels to window pixels,
 * and the centred face rectangle at that zoom. Clicks take effect through the message loop, so
 * results are read after clickAndWait returns.
 */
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

using Rect = juce::Rectangle<int>;

TEST (EditorBase, LetterboxesTheDesignIntoAnyWindow)
{
    test::OpenEditor open ({}); // no art at all: a drawn face
    auto& editor = open.editor;

    struct Case
    {
        int w, h;
        Rect face;
        float zoom;
    };

    // Zoom is the smaller of width / 520 and height / 416. For 1040 by 600 these are 2 and about
    // 1.442, so the face is 750 wide and starts at (1040 - 750) / 2 = 145. An odd spare pixel
    // falls on the far side, which leaves x at 0 for a width of 521.
    const Case cases[] = {
        {520, 416, {0, 0, 520, 416}, 1.0f},
        {1040, 832, {0, 0, 1040, 832}, 2.0f},
        {1040, 600, {145, 0, 750, 600}, 750.0f / 520.0f},
        {521, 416, {0, 0, 520, 416}, 1.0f},
        {520, 1000, {0, 292, 520, 416}, 1.0f},
    };

    for (const auto& c : cases)
    {
        editor.setSize (c.w, c.h);
        EXPECT_EQ (c.face, editor.faceArea()) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ (c.zoom, editor.zoom()) << c.w << "x" << c.h;
        // The art set has its own zoom, which goes into artScale, so a resize has to refresh it
        // too or pieces would be drawn at a stale scale.
        EXPECT_FLOAT_EQ (c.zoom, editor.art.zoom) << c.w << "x" << c.h;
    }

    // Zero design size: the whole window at zoom 1.
    FixtureEditor degenerate (open.processor, open.fixture.source(), 0, 0);
    degenerate.setSize (300, 200);
    EXPECT_EQ (Rect (0, 0, 300, 200), degenerate.faceArea());
    EXPECT_FLOAT_EQ (1.0f, degenerate.zoom());
    EXPECT_EQ (1, degenerate.getConstrainer()->getMinimumWidth()); // still a range the constrainer accepts
    EXPECT_EQ (1, degenerate.getConstrainer()->getMinimumHeight());
}

TEST (EditorBase, DrawnFaceLeavesRoomForTheHeader)
{
    test::OpenEditor open ({{"logo_png", test::solidPng (8, 8, juce::Colours::red)}});
    auto& editor = open.editor;

    // At zoom 1 the header is 30 high and the inset 12. Content starts at y 30 + 12 = 42 and
    // measures 520 - 24 = 496 by 416 - 42 - 12 = 362. The 24-px logo is centred in the header at y
    // 3 and ends one inset before the right edge.
    EXPECT_EQ (Rect (12, 42, 496, 362), editor.contentArea());
    EXPECT_EQ (editor.contentArea(), editor.lastContent);
    EXPECT_EQ (Rect (484, 3, 24, 24), editor.logoArea());
    EXPECT_EQ (Rect (484, 3, 24, 24), editor.getLogoBadge().getBounds());
    EXPECT_TRUE (editor.getLogoBadge().isVisible());

    editor.setSize (1040, 600);
    // zoom 750/520: header 43, inset 17.
    EXPECT_EQ (Rect (162, 60, 716, 523), editor.contentArea());
}

TEST (EditorBase, PanelArtPlacesFromTheLayoutFile)
{
    FixtureArt fixture;
    // With a panel image, placement comes from the layout section in design pixels and not from
    // the drawn header. The image's own size of 52 by 41 plays no part in the expected areas.
    fixture.add ("panel_png", test::solidPng (52, 41, juce::Colours::grey))
        .add ("logo_png", test::solidPng (8, 8, juce::Colours::red))
        .addJson ("art_json", R"({"layout": {"logo": [6, 366, 44, 44], "content": [0, 0, 520, 416],
            "odd": [10.4, 10.6, 20.5, 0.2]}})");
    test::OpenEditor open (std::move (fixture), 1040, 832);
    auto& editor = open.editor;

    EXPECT_EQ (Rect (12, 732, 88, 88), editor.logoArea());
    EXPECT_EQ (Rect (0, 0, 1040, 832), editor.contentArea());
    // Each of the four numbers is scaled and then rounded by itself. At zoom 2, 10.4 becomes 20.8
    // and so 21, while 0.2 becomes 0.4 and so 0, which leaves a rectangle without height.
    EXPECT_EQ (Rect (21, 21, 41, 0), editor.placeOf ("odd", {}));
    // The fallback is in design pixels as well, so it is doubled like a value from the file.
    EXPECT_EQ (Rect (20, 40, 60, 80), editor.placeOf ("missing", {10, 20, 30, 40}));

    editor.setSize (1040, 600); // face at x 145, zoom 750/520
    // The face's offset is added after rounding: 6 * 1.442 is about 8.65, so the badge starts at
    // 145 + 9 = 154. The face fills the height here, so y needs no offset.
    EXPECT_EQ (Rect (145 + juce::roundToInt (6 * 750.0f / 520.0f), juce::roundToInt (366 * 750.0f / 520.0f),
                     juce::roundToInt (44 * 750.0f / 520.0f), juce::roundToInt (44 * 750.0f / 520.0f)),
               editor.getLogoBadge().getBounds());

    // With a panel but no content key, the default content rectangle in design pixels.
    test::OpenEditor bare ({{"panel_png", test::solidPng (52, 41, juce::Colours::grey)}});
    auto& other = bare.editor;
    // This default begins right under the 30-px header, without the extra inset a drawn face has,
    // so it is 416 - 30 - 12 = 374 high.
    EXPECT_EQ (Rect (12, 30, 496, 374), other.contentArea());
    // Without a logo image the badge is hidden, but logoArea still answers with the place in the
    // header.
    EXPECT_FALSE (other.getLogoBadge().isVisible());
    EXPECT_EQ (Rect (484, 3, 24, 24), other.logoArea());
}

TEST (EditorBase, FirstZoomComesFromTheSmallestUsableDisplay)
{
    struct Case
    {
        std::vector<Rect> areas;
        int w, h;
    };

    // The zoom stays between 1 and 1.5. The large screen gives 520 * 1.5 = 780, and 800 by 500
    // stays at the design size and doesn't shrink below it. A height of 728 falls between, at
    // about 1.225. With no usable area the result is 1.5.
    const Case cases[] = {
        {{{0, 0, 1920, 1040}}, 780, 624},
        {{{0, 0, 1366, 728}}, 637, 510},
        {{{0, 0, 800, 500}}, 520, 416},
        {{}, 780, 624},
        {{{0, 0, 0, 1040}, {0, 0, 1920, -1}}, 780, 624},        // unusable areas count as none
        {{{0, 0, 1920, 1040}, {1920, 0, 1366, 728}}, 637, 510}, // the smaller one decides
        {{{0, 0, 1366, 1040}, {1920, 0, 1920, 500}}, 520, 416}, // smallest width and height apart
    };

    for (const auto& c : cases)
    {
        const auto z = EditorBase::initialZoom (520, 416, c.areas);
        EXPECT_EQ (c.w, juce::roundToInt (520 * z)) << c.areas.size();
        EXPECT_EQ (c.h, juce::roundToInt (416 * z)) << c.areas.size();
    }

    // A design with a zero side has no ratio to work from, so the zoom is 1.
    EXPECT_FLOAT_EQ (1.0f, EditorBase::initialZoom (0, 416, {}));
}

TEST (EditorBase, OpensResizableAtTheScreensSizeWithinLimits)
{
    FixtureProcessor processor;
    FixtureArt fixture;
    FixtureEditor editor (processor, fixture.source());

    // Under test the primary display is the only one, so it is also the one under the mouse.
    std::vector<Rect> areas;
    const auto& displays = juce::Desktop::getInstance().getDisplays();

    // Without a primary display the list stays empty, which initialZoom handles as a case of its
    // own.
    if (const auto* primary = displays.getPrimaryDisplay())
        areas.push_back (primary->userArea);

    // The expected size comes from the same function, so this checks that the constructor applies
    // it; the numbers themselves are covered by the test before.
    const auto z = EditorBase::initialZoom (520, 416, areas);
    EXPECT_EQ (juce::roundToInt (520 * z), editor.getWidth());
    EXPECT_EQ (juce::roundToInt (416 * z), editor.getHeight());

    EXPECT_TRUE (editor.isResizable());
    auto* limits = editor.getConstrainer();
    ASSERT_NE (nullptr, limits);
    // The smallest window is the design size, so resizing through the constrainer can't bring the
    // zoom below 1.
    EXPECT_EQ (520, limits->getMinimumWidth());
    EXPECT_EQ (416, limits->getMinimumHeight());
    EXPECT_EQ (6000, limits->getMaximumWidth());
    EXPECT_EQ (6000, limits->getMaximumHeight());

    // Each side is limited by itself and no aspect ratio is kept: 9000 by 7000 becomes 6000
    // square, and the letterboxing absorbs the difference.
    editor.setBoundsConstrained ({0, 0, 100, 100});
    EXPECT_EQ (Rect (0, 0, 520, 416), editor.getBounds());
    editor.setBoundsConstrained ({0, 0, 9000, 7000});
    EXPECT_EQ (Rect (0, 0, 6000, 6000), editor.getBounds());
}

// Looks at direct children only and returns the first exact match, or null if there is none.
juce::TextButton* buttonLabelled (juce::Component& parent, const juce::String& text)
{
    for (auto* child : parent.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child);
            button != nullptr && button->getButtonText() == text)
            return button;

    return nullptr;
}

using test::clickAndWait;

TEST (EditorBase, BadgeOpensOneAboutPanelThatCloseHides)
{
    test::OpenEditor open ({{"logo_png", test::solidPng (8, 8, juce::Colours::red)}});
    auto& editor = open.editor;

    // The panel doesn't exist until it is first asked for.
    EXPECT_EQ (nullptr, editor.getAboutPanel());
    EXPECT_EQ (&editor.getLogoBadge(), editor.getChildComponent (0)); // the badge lies under the product's children

    clickAndWait (editor.getLogoBadge());
    auto* panel = editor.getAboutPanel();
    ASSERT_NE (nullptr, panel);
    EXPECT_TRUE (panel->isVisible());
    // Counted once the panel is in place. A second click that built or added another one would
    // change this number or the panel's address.
    const auto children = editor.getNumChildComponents();

    clickAndWait (editor.getLogoBadge());
    EXPECT_EQ (panel, editor.getAboutPanel());
    EXPECT_EQ (children, editor.getNumChildComponents());
    // A higher child index is painted later, so the panel covers the product's own controls.
    EXPECT_GT (editor.getIndexOfChildComponent (panel), editor.getIndexOfChildComponent (&editor.child));

    // Resized while the panel is open, because it has to go on covering the whole editor.
    editor.setSize (900, 700);
    EXPECT_EQ (editor.getLocalBounds(), panel->getBounds());

    auto* close = buttonLabelled (*panel, "Close");
    auto* link = buttonLabelled (*panel, "example.org");
    ASSERT_NE (nullptr, close);
    ASSERT_NE (nullptr, link);
    EXPECT_EQ (juce::String ("Open example.org"), link->getTitle());

    clickAndWait (*close);
    EXPECT_FALSE (panel->isVisible());

    // Close hides the panel without deleting it, so the pointer taken earlier stays valid and the
    // same object is shown again.
    editor.showAboutPanel();
    EXPECT_TRUE (panel->isVisible());
}

TEST (EditorBase, AboutPanelTextsInACentredColumn)
{
    // The panel needs only the product's details, so it can be tested without an editor around it.
    EditorBase::AboutPanel panel (test::fixtureProduct());
    juce::StringArray texts;

    // The link and Close are buttons, so the cast leaves three of the five children.
    for (auto* child : panel.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            texts.add (label->getText());

    EXPECT_EQ (juce::StringArray ({"Fixture One", "Version 1.2.3", "Free, from Fixture Maker."}), texts);

    struct Case
    {
        int w, h;
        // The expected left edge, width and top of the column. It is 300 wide, or the panel's
        // width less 12 on each side if that is smaller: 200 gives 176. The top is half the spare
        // height: (700 - 166) / 2 = 267, and (101 - 166) / 2 = -32.5, cut to -32.
        int x, column, top;
    };

    // Title 38 high, then four rows of 28, a 12-px gap before the link: a 166-px block. The halves
    // round toward zero, so a panel shorter than the block starts it above the top edge.
    for (const auto& c :
         {Case {900, 700, 300, 300, 267}, Case {520, 416, 110, 300, 125}, Case {200, 101, 12, 176, -32}})
    {
        panel.setSize (c.w, c.h);
        // The last row has a gap too: the link ends at 106 + 28 = 134 and the next row starts at
        // 138, which brings the block to 166.
        const Rect rows[] = {{c.x, c.top, c.column, 38},
                             {c.x, c.top + 38, c.column, 28},
                             {c.x, c.top + 66, c.column, 28},
                             {c.x, c.top + 106, c.column, 28},
                             {c.x, c.top + 138, c.column, 28}};
        ASSERT_EQ (5, panel.getNumChildComponents());

        for (int i = 0; i < 5; ++i)
            EXPECT_EQ (rows[i], panel.getChildComponent (i)->getBounds()) << c.w << "x" << c.h << " row " << i;
    }

    // A 3-px rust bar across the top of an ink panel.
    panel.setSize (520, 416);
    // The sampled pixels sit on both sides of the boundary, y 2 and y 3, which fixes the bar's
    // thickness, and at both ends of its width.
    const auto shot = test::snapshot (panel);
    EXPECT_EQ (rust, shot.getPixelAt (0, 0));
    EXPECT_EQ (rust, shot.getPixelAt (519, 2));
    EXPECT_EQ (ink, shot.getPixelAt (519, 3));
}

TEST (EditorBase, HomePageIsHttpsAtThePlainHostOnly)
{
    // Passing false leaves query parameters out of the text.
    EXPECT_EQ (juce::String ("https://quietfield.audio/"),
               EditorBase::AboutPanel::homePage ("quietfield.audio").toString (false));
    EXPECT_EQ (juce::String ("https://a-b.example.org/"),
               EditorBase::AboutPanel::homePage ("a-b.example.org").toString (false));

    // Only a bare host name is accepted. A scheme, path, query, user, port or space gives an empty
    // URL, and so does a label that is empty or starts with a hyphen. A hyphen inside a label is
    // fine, as the case above shows.
    for (const char* bad : {"", "evil.example/path", "x.org?q=1", "javascript:alert(1)", "a b.org", "file:///etc",
                            ".org", "a..org", "-a.org", "user@host.org", "host.org:8080"})
        EXPECT_TRUE (EditorBase::AboutPanel::homePage (bad).isEmpty()) << bad;
}

// The order of the two addParameter calls matters: second has to end up at index 1, which the test
// below expects.
class TaggedProcessor : public test::FixtureProcessor
{
public:
    TaggedProcessor()
    {
        addParameter (first = new juce::AudioParameterFloat ({"first", 1}, "First", 0.0f, 1.0f, 0.5f));
        addParameter (second = new juce::AudioParameterFloat ({"second", 1}, "Second", 0.0f, 1.0f, 0.5f));
    }

    // The processor owns both parameters once they are added, so these pointers must not be
    // deleted and last as long as it does.
    juce::AudioParameterFloat* first = nullptr;
    juce::AudioParameterFloat* second = nullptr;
};

// Built the way the AAX wrapper builds its processor.
std::unique_ptr<TaggedProcessor> makeProcessorAs (juce::AudioProcessor::WrapperType type)
{
    // The base constructor reads this setting, so it has to come before make_unique. It is put
    // back afterwards, or processors built later would take on the same type.
    juce::AudioProcessor::setTypeOfNextNewPlugin (type);
    auto processor = std::make_unique<TaggedProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    return processor;
}

TEST (EditorBase, ControlParameterIndexForControlSurfaces)
{
    for (auto type : {juce::AudioProcessor::wrapperType_AAX, juce::AudioProcessor::wrapperType_VST3})
    {
        const auto processor = makeProcessorAs (type);
        FixtureArt fixture;
        FixtureEditor editor (*processor, fixture.source());

        // The knob sits inside the control and gets no tag, so its index has to be found by
        // walking up to the parent.
        juce::Component control, knob, untagged;
        control.addChildComponent (knob);
        editor.addChildComponent (control);
        editor.addChildComponent (untagged);
        editor.getProperties().set ("facetControlParameterIndex", 0); // the walk stops before the editor

        tagControlParameter (control, processor->second);
        tagControlParameter (untagged, nullptr);
        EXPECT_FALSE (untagged.getProperties().contains ("facetControlParameterIndex"));

        // Only AAX hosts ask.
        const auto tagged = type == juce::AudioProcessor::wrapperType_AAX ? 1 : -1;
        EXPECT_EQ (tagged, editor.getControlParameterIndex (knob));
        EXPECT_EQ (tagged, editor.getControlParameterIndex (control));
        // The editor itself carries 0, so a walk that went one step too far would answer 0 here
        // and not -1.
        EXPECT_EQ (-1, editor.getControlParameterIndex (untagged));
        EXPECT_EQ (-1, editor.getControlParameterIndex (editor));

        editor.removeChildComponent (&control);
        editor.removeChildComponent (&untagged);
    }
}

TEST (EditorBase, ComboMenusThatFitOpenWhole)
{
    struct Case
    {
        int editorHeight;
        bool whole;
    };

    // Three 20-px items, border 2: 120 − 32 = 88 ≥ 3 × 20 + 4 + 8 = 72.
    for (const auto& c : {Case {120, true}, Case {103, false}, Case {104, true}})
    {
        // The heights 104 and 103 lie on either side of the limit: 104 - 32 = 72 is just enough,
        // and 103 - 32 = 71 is one short.
        FixtureProcessor processor;
        FixtureArt fixture;
        FixtureEditor editor (processor, fixture.source());
        editor.setSize (520, 416);
        editor.setSize (520, c.editorHeight); // below the limits is allowed when set directly

        // The box is two levels below the editor, so looking at its direct parent alone wouldn't
        // find it.
        juce::Component holder;
        juce::ComboBox box;
        holder.addAndMakeVisible (box);
        editor.addAndMakeVisible (holder);
        box.addItemList ({"a", "b", "c"}, 1);
        box.setSelectedId (3);
        juce::Label label;
        label.setSize (50, 20);

        // A cast to a reference throws if the editor uses another look-and-feel, so the test fails
        // here and doesn't run on with a null pointer.
        auto& lf = dynamic_cast<LookAndFeel&> (editor.getLookAndFeel());
        const auto options = lf.getOptionsForComboBoxPopupMenu (box, label);
        EXPECT_EQ (2, lf.getPopupMenuBorderSizeWithOptions (options));
        // 0 names no item, so the menu opens from its top. Otherwise the selected id, 3, stays set
        // so that a menu that has to scroll shows it.
        EXPECT_EQ (c.whole ? 0 : 3, options.getItemThatMustBeVisible()) << c.editorHeight;
        EXPECT_EQ (&editor, lf.getParentComponentForMenuOptions (options));

        editor.removeChildComponent (&holder);
    }

    // No editor above: the stock options stand.
    LookAndFeel lf;
    juce::ComboBox box;
    box.addItemList ({"a", "b", "c"}, 1);
    box.setSelectedId (2);
    juce::Label label;
    EXPECT_EQ (2, lf.getOptionsForComboBoxPopupMenu (box, label).getItemThatMustBeVisible());
}

TEST (EditorBase, ReleaseArtDropsImagesAndTellsTheProduct)
{
    test::OpenEditor open ({{"panel_png", test::solidPng (52, 41, juce::Colours::grey)}});
    auto& editor = open.editor;

    // Images are decoded when first drawn, so the snapshot has to come before the tally is read.
    test::snapshot (editor);
    const auto held = ArtPiece::tally().heldBytes;
    editor.releaseArt();
    EXPECT_EQ (1, editor.artChanges);
    // The panel accounts for 52 * 41 * 4 = 8528 bytes, four a pixel. The tally isn't tied to one
    // editor, so the test compares a difference and not an absolute total.
    EXPECT_EQ (held - 52 * 41 * 4, ArtPiece::tally().heldBytes);

    // Releasing isn't final: the next paint decodes the panel again and brings the total back to
    // the same number.
    test::snapshot (editor);
    EXPECT_EQ (held, ArtPiece::tally().heldBytes);
}

} // namespace
} // namespace facet
