#include "Knob.h"

#include "../EditorBase.h"
#include "../Palette.h"

#include <cmath>

namespace facet
{

namespace
{
const juce::Identifier knobArtKey {"facetKnobArt"};
} // namespace

Knob::Knob (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID, const juce::String& displayName)
    : valueWindow (displayName)
{
    auto* parameter = state.getParameter (parameterID);

    if (parameter != nullptr)
        attachment =
            std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (state, parameterID, slider);

    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    showTextBox();
    slider.setTitle (displayName);
    slider.setDescription (displayName);
    addAndMakeVisible (slider);

    tagControlParameter (*this, parameter);

    label.setText (displayName, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centred);
    label.setFont (plainFont (14.0f));
    label.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (label);

    valueWindow.setInterceptsMouseClicks (false, false);
    addChildComponent (valueWindow);

    // The slider and its text box take the mouse; the knob hears about it to show and hide the window.
    slider.addMouseListener (this, true);
    slider.onValueChange = [this] { updateValueWindow(); };
}

Knob::~Knob()
{
    slider.removeMouseListener (this);
}

void Knob::showTextBox()
{
    slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 72, 18);
}

bool Knob::hasKnobArt() const
{
    return art != nullptr &&
           art->piece (slider.getProperties().getWithDefault (knobArtKey, "knob").toString()) != nullptr;
}

void Knob::setArt (ArtSet* newArt, const juce::String& knobPieceName)
{
    art = newArt;
    slider.getProperties().set (knobArtKey, knobPieceName);
    valueWindow.art = art;
    valueWindow.repaint();

    if (hasKnobArt())
    {
        // A panel prints its own captions.
        label.setVisible (art->panel == nullptr);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        valueWindowActive = valueOnHover;
        takeRangeFromArt();
    }
    else
    {
        label.setVisible (true);
        showTextBox();
        valueWindowActive = false;
        valueWindow.setVisible (false);
    }

    resized();
    repaint();
}

void Knob::takeRangeFromArt()
{
    constexpr auto turn = juce::MathConstants<float>::twoPi;
    const auto current = slider.getRotaryParameters();
    auto [start, end] =
        art->knobRange ({current.startAngleRadians, juce::jmax (current.endAngleRadians, current.startAngleRadians)});

    // Art that makes no sense (infinite, or beyond the two turns a slider can draw) leaves the range alone.
    if (!std::isfinite (start) || !std::isfinite (end))
        return;

    // The slider measures angles from 0 upwards: shift a negative start by whole turns.
    if (start < 0.0f)
    {
        const auto turns = std::ceil (-start / turn);
        start += turns * turn;
        end += turns * turn;

        if (start < 0.0f)
        {
            start += turn;
            end += turn;
        }
    }

    if (start < end && end < 2.0f * turn)
        slider.setRotaryParameters (start, end, true);
}

void Knob::setShowsValueOnHover (bool shouldShow)
{
    valueOnHover = shouldShow;

    if (shouldShow && hasKnobArt())
    {
        valueWindowActive = true;
    }
    else
    {
        valueWindowActive = false;
        valueWindow.setVisible (false);
    }
}

void Knob::resized()
{
    auto area = getLocalBounds();

    if (label.isVisible())
        label.setBounds (area.removeFromTop (juce::jmin (18, area.getHeight())));

    slider.setBounds (area);

    const auto x = (float) area.getX();
    const auto y = (float) area.getY();
    const auto w = (float) area.getWidth();
    const auto h = (float) area.getHeight();
    valueWindow.setBounds (juce::roundToInt (x + (w - 0.62f * w) * 0.5f),
                           juce::roundToInt (y + (h - 0.24f * h) * 0.5f + 0.22f * h), juce::roundToInt (0.62f * w),
                           juce::roundToInt (0.24f * h));
}

void Knob::mouseEnter (const juce::MouseEvent&)
{
    if (!valueWindowActive)
        return;

    updateValueWindow();
    valueWindow.setVisible (true);
}

void Knob::mouseExit (const juce::MouseEvent&)
{
    // Moving between the knob's own children, or dragging out of it, keeps the window up.
    if (isMouseOverOrDragging (true))
        return;

    valueWindow.setVisible (false);
}

void Knob::parentHierarchyChanged()
{
    // The slider built its text box from whatever look and feel it had then; a face that sets its own on the
    // editor is only reached once the knob is placed, and moving between parents tells no child of it.
    slider.sendLookAndFeelChange();
}

void Knob::updateValueWindow()
{
    if (valueWindowActive)
        valueWindow.setText (slider.getTextFromValue (slider.getValue()), {});
}

} // namespace facet
