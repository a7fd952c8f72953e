// The choice switch: a combo box drawn as a multi-position switch, optionally stepping on a click.
#include "WidgetFixture.h"

#include <facet/Palette.h>
#include <facet/widgets/ChoiceSwitch.h>

#include <gtest/gtest.h>

namespace facet
{
namespace
{

// Counts the lists it would open; a real pop-up window needs a window manager the test display lacks.
struct ListCountingSwitch : ChoiceSwitch
{
    using ChoiceSwitch::ChoiceSwitch;
    void showPopup() override { ++lists; }
    int lists = 0;
};

struct ThreeWay
{
    explicit ThreeWay (int clickMode)
        : selector ("Stereo", clickMode)
    {
        selector.addItemList ({"BOTH", "MID", "SIDE"}, 1);
        selector.setBounds (0, 0, 30, 30);
        selector.onChange = [this] { ++changes; };
    }

    void press (juce::ModifierKeys mods) { selector.mouseDown (test::mouseAt (selector, {15, 15}, mods)); }

    ListCountingSwitch selector;
    int changes = 0;
};

const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
const juce::ModifierKeys right (juce::ModifierKeys::rightButtonModifier);

TEST (ChoiceSwitch, TitleAndDescription)
{
    ThreeWay three (0);
    EXPECT_EQ (juce::String ("Stereo"), three.selector.getTitle());
    EXPECT_EQ (juce::String ("Stereo"), three.selector.getDescription());
    EXPECT_TRUE (three.selector.getName().isEmpty());
}

TEST (ChoiceSwitch, ClickModeStepsAndWraps)
{
    ThreeWay three (1);

    // Nothing selected: the first item.
    three.press (left);
    EXPECT_EQ (0, three.selector.getSelectedItemIndex());

    three.selector.setSelectedItemIndex (2, juce::dontSendNotification);
    three.press (left);
    EXPECT_EQ (0, three.selector.getSelectedItemIndex());
    EXPECT_FALSE (three.selector.isPopupActive());
    three.press (left);
    EXPECT_EQ (1, three.selector.getSelectedItemIndex());

    // The change is announced from the message loop, once a step.
    EXPECT_EQ (0, three.changes);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_GE (three.changes, 1);

    // A right click opens the whole list and moves nothing.
    EXPECT_EQ (0, three.selector.lists);
    three.press (right);
    EXPECT_EQ (1, three.selector.getSelectedItemIndex());
    EXPECT_EQ (1, three.selector.lists);

    // A disabled box does nothing at all.
    three.selector.setEnabled (false);
    three.press (left);
    EXPECT_EQ (1, three.selector.getSelectedItemIndex());
}

TEST (ChoiceSwitch, PlainModeOpensTheList)
{
    ThreeWay three (0);
    three.selector.setSelectedItemIndex (2, juce::dontSendNotification);
    three.press (left);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20); // the stock box opens it from the loop
    EXPECT_EQ (2, three.selector.getSelectedItemIndex());
    EXPECT_EQ (1, three.selector.lists);

    // An empty list in click mode has nothing to step to.
    ListCountingSwitch empty ("Empty", 1);
    empty.setBounds (0, 0, 30, 30);
    empty.mouseDown (test::mouseAt (empty, {15, 15}, left));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (-1, empty.getSelectedItemIndex());
}

TEST (ChoiceSwitch, FrameOfTheSelectedItem)
{
    struct Case
    {
        int items, frames; // frames: 0 leaves frames.dial unset, so the strip counts one frame an item
        int selected;      // -1: nothing
        int frame;
    };

    const Case cases[] = {
        {3, 0, 0, 0}, {3, 0, 2, 2}, {3, 0, -1, 0}, {5, 3, 4, 2}, {4, 4, 3, 3}, {2, 4, 1, 1},
    };

    for (const auto& c : cases)
    {
        const auto cells = c.frames > 0 ? c.frames : c.items;
        test::FixtureArt fixture;
        fixture.add ("dial_png", test::stripPng (cells, 6, 6));

        if (c.frames > 0)
            fixture.addJson ("art_json", "{\"frames\": {\"dial\": " + juce::String (c.frames) + "}}");

        test::LoadedArt art (std::move (fixture));
        ChoiceSwitch selector ("Stereo", 1);

        for (int i = 0; i < c.items; ++i)
            selector.addItem ("ITEM " + juce::String (i), i + 1);

        selector.setSelectedItemIndex (c.selected, juce::dontSendNotification);
        selector.setBounds (0, 0, 24, 24);
        selector.setArt (&art.art, "dial");
        EXPECT_TRUE (selector.hasArt());
        EXPECT_EQ (juce::Colours::transparentBlack, selector.findColour (juce::ComboBox::textColourId));

        const auto shot = test::snapshot (selector);
        EXPECT_EQ (test::cellColour (c.frame), shot.getPixelAt (12, 12))
            << c.items << " items, " << c.frames << " frames, item " << c.selected;
        EXPECT_EQ (test::cellColour (c.frame), shot.getPixelAt (2, 2));

        // Asked for a piece the art lacks, the box is a plain one again, its text in cream.
        selector.setArt (&art.art, "missing");
        EXPECT_FALSE (selector.hasArt());
        EXPECT_EQ (cream, selector.findColour (juce::ComboBox::textColourId));
        EXPECT_NE (test::cellColour (c.frame), test::snapshot (selector).getPixelAt (12, 12));
    }
}

} // namespace
} // namespace facet
