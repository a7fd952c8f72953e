#include "OnButton.h"

#include "FaceTexts.h"

#include <facet/EditorBase.h>
#include <facet/Palette.h>

namespace vantorelui
{

OnButton::OnButton (juce::RangedAudioParameter& bypass)
    : juce::Button ("On")
    , parameter (bypass)
{
    attachment = std::make_unique<juce::ParameterAttachment> (
        bypass,
        [this] (float bypassValue)
        {
            setToggleState (bypassValue < 0.5f, juce::dontSendNotification);
            repaint();

            if (onLatchChanged)
                onLatchChanged();
        },
        nullptr);

    setTitle (texts::onTitle);
    setDescription (texts::onDescription);
    setHelpText (texts::onHelp);
    setTooltip (texts::onHelp);
    setClickingTogglesState (false);
    // Not toggled by a click, but a switch all the same: screen readers announce it as on or off.
    setToggleable (true);

    attachment->sendInitialUpdate();
    facet::tagControlParameter (*this, &bypass);
}

OnButton::~OnButton() = default;

void OnButton::clicked()
{
    // From the parameter, not the toggle state: an accessibility toggle flips the state before it clicks.
    attachment->setValueAsCompleteGesture (parameter.getValue() < 0.5f ? 1.0f : 0.0f);
}

void OnButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    if (drawnByFace)
        return;

    const auto b = getLocalBounds().toFloat();
    const auto r = b.reduced (1.0f);
    const bool on = getToggleState();

    g.setColour (on ? facet::leaf : facet::charcoal.brighter (highlighted ? 0.2f : 0.08f));
    g.fillRoundedRectangle (down ? r.translated (0.0f, 1.0f) : r, 4.0f);
    g.setColour (facet::slate);
    g.drawRoundedRectangle (r, 4.0f, 1.0f);

    g.setColour (on ? facet::ink : facet::ash);
    g.setFont (facet::boldFont (15.0f));
    g.drawText ("ON", r, juce::Justification::centred, false);
}

} // namespace vantorelui
