// The button group: radio buttons for one choice parameter.
#include "Desktop.h"
#include "WidgetFixture.h"

#include <facet/widgets/ButtonGroup.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace facet
{
namespace
{

// One flag per button in button order, so a single comparison also proves that no second button is
// lit.
std::vector<bool> lit (const ButtonGroup& group)
{
    std::vector<bool> states;

    for (int i = 0; i < group.getNumButtons(); ++i)
        states.push_back (group.getButton (i)->getToggleState());

    return states;
}

TEST (ButtonGroupDeathTest, FirstGroupsOfAProcessCountFrom39680)
{
    // The counter is the process's, so this runs in a fresh process of its own.
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    // The counter starts at 39680, and the group for an unknown parameter takes no number, so the
    // other three get 39680, 39681 and 39682. Two groups on the same parameter still get different
    // ids; with a shared id, buttons under one parent would switch each other off. The verdict
    // leaves the child process as its exit code, and _Exit skips the destructors.
    EXPECT_EXIT (
        {
            test::WidgetProcessor processor;
            ButtonGroup first (processor.state, "mode", "Mode");
            ButtonGroup unknown (processor.state, "nothing", "Nothing");
            ButtonGroup second (processor.state, "voicing", "Voicing");
            ButtonGroup third (processor.state, "mode", "Mode again");

            const auto allTheirs = [] (const ButtonGroup& g)
            {
                // A button left with another id would fall out of the group's mutual exclusion, so
                // one mismatch fails the whole check.
                for (int i = 0; i < g.getNumButtons(); ++i)
                    if (g.getButton (i)->getRadioGroupId() != g.getRadioGroupId())
                        return false;
                return true;
            };

            const auto ok = first.getRadioGroupId() == 39680 && unknown.getRadioGroupId() == 0 &&
                            second.getRadioGroupId() == 39681 && third.getRadioGroupId() == 39682 &&
                            allTheirs (first) && allTheirs (second) && allTheirs (third);
            std::_Exit (ok ? 0 : 1);
        },
        ::testing::ExitedWithCode (0), "");
}

TEST (ButtonGroup, UnknownParameterLeavesItEmpty)
{
    test::WidgetProcessor processor;
    // An id the state doesn't know gives an empty group instead of an error: radio id 0, no
    // parameter tag, and a null pointer when a button is asked for.
    ButtonGroup group (processor.state, "nothing", "Nothing");
    EXPECT_EQ (0, group.getNumButtons());
    EXPECT_EQ (0, group.getRadioGroupId());
    EXPECT_EQ (nullptr, group.getButton (0));
    EXPECT_FALSE (group.getProperties().contains ("facetControlParameterIndex"));
    EXPECT_EQ (0, group.getNumChildComponents());

    // Layout, art and help text all have to cope with having no buttons, and none of these calls
    // may add a child.
    group.setBounds (0, 0, 200, 30);
    group.setVertical (true);
    group.setArt (nullptr);
    group.setGroupHelpText ("help");
    EXPECT_EQ (0, group.getNumChildComponents());
}

TEST (ButtonGroup, ButtonsCarryTheirChoices)
{
    test::WidgetProcessor processor;
    ButtonGroup group (processor.state, "mode", "Mode");
    ASSERT_EQ (3, group.getNumButtons());
    // The tag is the parameter's index in the processor, counted from 0. EditorBase reads the same
    // property when a control surface asks which parameter a component stands for.
    EXPECT_EQ (1, (int) group.getProperties()["facetControlParameterIndex"]);
    EXPECT_EQ (juce::String ("Mode"), group.getTitle());
    // The group gathers its buttons for accessibility but isn't a keyboard focus container, so
    // keyboard traversal isn't confined to it.
    EXPECT_TRUE (group.isFocusContainer());
    EXPECT_FALSE (group.isKeyboardFocusContainer());

    const char* names[] = {"LOW", "MID", "HIGH"};
    // The end buttons join on their inner side only and the middle one on both, so the row reads
    // as one strip.
    const int edges[] = {juce::Button::ConnectedOnRight, juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight,
                         juce::Button::ConnectedOnLeft};
    // Set once the buttons exist, so the group has to pass the text on to each of them.
    group.setGroupHelpText ("Picks the band");
    EXPECT_EQ (juce::String ("Picks the band"), group.getHelpText());

    for (int i = 0; i < 3; ++i)
    {
        auto* b = group.getButton (i);
        EXPECT_EQ (juce::String (names[i]), b->getButtonText());
        EXPECT_EQ (juce::String (names[i]), b->getTitle());
        EXPECT_EQ ("Mode: " + juce::String (names[i]), b->getDescription());
        EXPECT_EQ (juce::String ("Picks the band"), b->getHelpText());
        EXPECT_EQ (edges[i], b->getConnectedEdgeFlags()) << i;
        EXPECT_TRUE (b->getClickingTogglesState());
        EXPECT_TRUE (b->isVisible());
    }

    // The parameter's default, choice 0, is lit from the start.
    EXPECT_EQ ((std::vector<bool> {true, false, false}), lit (group));

    // The buttons keep the address of this set and make no copy, so the caller owns it and has to
    // keep it alive while they paint.
    test::LoadedArt art ({{"button_png", test::stripPng (2, 4, 4)}});
    group.setArt (&art.art);

    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (&art.art, group.getButton (i)->art);
}

// JUCE's buttons tell a screen reader their tooltip as help; the group's help must reach each of them.
TEST (ButtonGroup, ScreenReadersHearTheGroupsHelpOnEveryButton)
{
    test::WidgetProcessor processor;
    ButtonGroup group (processor.state, "mode", "Mode");
    group.setBounds (0, 0, 240, 30);
    test::showOnDesktop (group);
    // Set after the group is on screen, so what the handlers report must reflect a change made to
    // live buttons.
    group.setGroupHelpText ("Picks the band");

    for (int i = 0; i < group.getNumButtons(); ++i)
    {
        auto* screenReader = group.getButton (i)->getAccessibilityHandler();
        ASSERT_NE (nullptr, screenReader) << i;
        EXPECT_EQ (juce::String ("Picks the band"), screenReader->getHelp()) << i;
    }

    group.removeFromDesktop();
}

TEST (ButtonGroup, LayoutAcrossAndDown)
{
    struct Case
    {
        int w, h;
        bool vertical;
        std::vector<juce::Rectangle<int>> bounds;
    };

    // The edges lie at size * i / 3, rounded down, so no pixel is lost between buttons. A width of
    // 200 gives 0, 66, 133 and 200, hence widths of 66, 67 and 67. A height of 91 gives 0, 30, 60
    // and 91, so the last button is 31 high. A width of 2 gives 0, 0, 1 and 2, and the first
    // button ends up with no width.
    const Case cases[] = {
        {200, 30, false, {{0, 0, 66, 30}, {66, 0, 67, 30}, {133, 0, 67, 30}}},
        {30, 90, false, {{0, 0, 30, 30}, {0, 30, 30, 30}, {0, 60, 30, 30}}}, // narrower than high: stacked
        {200, 91, true, {{0, 0, 200, 30}, {0, 30, 200, 30}, {0, 60, 200, 31}}},
        {2, 1, false, {{0, 0, 0, 1}, {0, 0, 1, 1}, {1, 0, 1, 1}}},
    };

    test::WidgetProcessor processor;

    for (const auto& c : cases)
    {
        ButtonGroup group (processor.state, "mode", "Mode");
        group.setSize (c.w, c.h);
        // Called after setSize, so a change of direction has to lay the buttons out again without
        // waiting for a resize.
        group.setVertical (c.vertical);

        for (int i = 0; i < 3; ++i)
            EXPECT_EQ (c.bounds[(size_t) i], group.getButton (i)->getBounds()) << c.w << " x " << c.h << ", " << i;
    }
}

TEST (ButtonGroup, FollowsTheHostAndClicksAreOneGesture)
{
    test::WidgetProcessor processor;
    auto* mode = processor.state.getParameter ("mode");
    ButtonGroup group (processor.state, "mode", "Mode");
    group.setSize (200, 30);

    // The host side uses normalised values, so choice 2 of 0 to 2 is sent as 1.0. No message loop
    // runs before the check: the lights must follow at once.
    mode->setValueNotifyingHost (mode->convertTo0to1 (2.0f));
    EXPECT_EQ ((std::vector<bool> {false, false, true}), lit (group));

    // Created after the host's own change, so the counts start with the first click.
    test::GestureCounter host (*mode);
    // Two buttons change state here, the clicked one and the one it switches off, yet the host
    // must see one begin, one change and one end.
    test::clickAndWait (*group.getButton (0));
    EXPECT_EQ (0, juce::roundToInt (mode->convertFrom0to1 (mode->getValue())));
    EXPECT_EQ ((std::vector<bool> {true, false, false}), lit (group));
    EXPECT_EQ (1, host.begins);
    EXPECT_EQ (1, host.ends);
    EXPECT_EQ (1, host.changes);

    // The lit button again: nothing to tell the host.
    test::clickAndWait (*group.getButton (0));
    EXPECT_EQ (1, host.begins);
    EXPECT_EQ (1, host.changes);
    EXPECT_EQ ((std::vector<bool> {true, false, false}), lit (group));

    test::clickAndWait (*group.getButton (1));
    EXPECT_EQ (1, juce::roundToInt (mode->convertFrom0to1 (mode->getValue())));
    // The counts are running totals, so 2 means that this click added one gesture and the repeated
    // click before it added none.
    EXPECT_EQ (2, host.begins);
    EXPECT_EQ (2, host.ends);
    EXPECT_EQ ((std::vector<bool> {false, true, false}), lit (group));
}

} // namespace
} // namespace facet
