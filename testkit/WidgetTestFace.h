#pragma once

// The framework's widgets on one test face, on art drawn here (or on none): the widget tests look at
// it, and face-snapshot writes it out for a person to look at.
#include "WidgetFixture.h"

#include <facet/Palette.h>
#include <facet/widgets/ButtonGroup.h>
#include <facet/widgets/ChoiceSwitch.h>
#include <facet/widgets/Knob.h>
#include <facet/widgets/Lamp.h>
#include <facet/widgets/Lane.h>
#include <facet/widgets/ValueWindow.h>

#include <array>
#include <memory>

namespace facet::test
{

// Pieces for every widget, at 1x and 2x: a knob, four lamp frames, a bezel, three button frames and
// a three-way selector.
FixtureArt widgetArt();

// The face: four lamps, a value window, a bipolar lane with markers, a knob drawn from art and one that
// asks for a piece the art lacks, a selector and a button group.
class WidgetTestFace : public EditorBase
{
public:
    static constexpr int designWidth = 400;
    static constexpr int designHeight = 300;

    WidgetTestFace (WidgetProcessor& p, const ArtSource& source);

    void layoutContent (juce::Rectangle<int>) override;

    std::array<std::unique_ptr<Lamp>, 4> lamps;
    ValueWindow window {"Drive"};
    Lane lane {"Balance"};
    Knob artKnob, plainKnob;
    ChoiceSwitch selector {"Stereo", ChoiceSwitch::stepsOnClick};
    ButtonGroup modes;
};

// The state the face is looked at in: the mode on its second choice, the mouse over the art knob.
void showWidgetTestFace (WidgetTestFace& face, WidgetProcessor& processor);

} // namespace facet::test
