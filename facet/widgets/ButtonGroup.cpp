/*
 * Keeps a set of radio buttons and a choice parameter in step, both ways. A click reaches the
 * parameter through the attachment; a change of the parameter comes back through the attachment's
 * callback, which sets the lights without notification so that no new click follows. The
 * constructor therefore makes the buttons first and the attachment last.
 */
#include "ButtonGroup.h"

#include "../EditorBase.h"

#include <atomic>

namespace facet
{

namespace
{
// Every group in the process gets its own id, so two groups on one face never unlight each other.
std::atomic<int> nextRadioGroupId {39680};
} // namespace

ButtonGroup::ButtonGroup (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                          const juce::String& title)
{
    setTitle (title);
    setDescription (title);
    setFocusContainerType (FocusContainerType::focusContainer);

    parameter = state.getParameter (parameterID);

    if (parameter == nullptr)
        return;

    tagControlParameter (*this, parameter);

    const auto choices = parameter->getAllValueStrings();
    radioGroupId = nextRadioGroupId.fetch_add (1);

    for (int i = 0; i < choices.size(); ++i)
    {
        auto button = std::make_unique<ArtButton> (choices[i]);
        button->setDescription (title + ": " + choices[i]);
        button->setClickingTogglesState (true);
        button->setRadioGroupId (radioGroupId, juce::dontSendNotification);

        int edges = 0;

        if (i > 0)
            edges |= juce::Button::ConnectedOnLeft;

        if (i < choices.size() - 1)
            edges |= juce::Button::ConnectedOnRight;

        // Of three buttons, the first joins on its right, the middle on both sides, the last on
        // its left.
        button->setConnectedEdges (edges);

        auto* raw = button.get();
        button->onClick = [this, raw, i]
        {
            // The button that goes dark in a radio group reports a click as well, so only the one
            // now lit may set the parameter, whose plain value is the choice's index.
            if (attachment != nullptr && raw->getToggleState())
                attachment->setValueAsCompleteGesture ((float) i);
        };

        addAndMakeVisible (*button);
        buttons.push_back (std::move (button));
    }

    attachment = std::make_unique<juce::ParameterAttachment> (
        *parameter,
        [this] (float value)
        {
            const auto chosen = juce::roundToInt (value);

            for (size_t j = 0; j < buttons.size(); ++j)
                buttons[j]->setToggleState ((int) j == chosen, juce::dontSendNotification);
        },
        state.undoManager);
    // Lights the button for the current value, which needs the finished list of buttons.
    attachment->sendInitialUpdate();
}

ButtonGroup::~ButtonGroup()
{
    attachment.reset();
}

ArtButton* ButtonGroup::getButton (int index) const
{
    // An index out of range gives null, as does every index in an empty group.
    return juce::isPositiveAndBelow (index, getNumButtons()) ? buttons[(size_t) index].get() : nullptr;
}

void ButtonGroup::setVertical (bool shouldBeVertical)
{
    vertical = shouldBeVertical;
    resized();
}

void ButtonGroup::setArt (ArtSet* newArt)
{
    for (auto& b : buttons)
    {
        b->art = newArt;
        b->repaint();
    }
}

void ButtonGroup::setGroupHelpText (const juce::String& helpText)
{
    setHelpText (helpText);

    // JUCE's button accessibility reads its help from the tooltip; no tooltip window is made.
    for (auto& b : buttons)
    {
        b->setHelpText (helpText);
        b->setTooltip (helpText);
    }
}

void ButtonGroup::resized()
{
    if (buttons.empty())
        return;

    const auto stacked = vertical || getWidth() < getHeight();
    auto area = getLocalBounds();
    const auto n = (int) buttons.size();

    for (int i = 0; i < n; ++i)
    {
        auto& b = *buttons[(size_t) i];

        if (i == n - 1)
        {
            b.setBounds (area);
            break;
        }

        // Dividing what is left by the buttons still to place spreads the rounding: 101 pixels for
        // three give 33, 34 and 34.
        const auto size = (stacked ? area.getHeight() : area.getWidth()) / (n - i);
        b.setBounds (stacked ? area.removeFromTop (size) : area.removeFromLeft (size));
    }
}

} // namespace facet
