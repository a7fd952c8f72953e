/*
 * Paints the badge in layers: the logo piece, a faint white ellipse while hovered, and an ember
 * ring for keyboard focus. Without art or a logo piece, nothing is painted at all.
 */
#include "EditorBase.h"

#include "Palette.h"

namespace facet
{

EditorBase::LogoBadge::LogoBadge (const juce::String& name)
    : juce::Button (name)
{
}

void EditorBase::LogoBadge::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    auto* piece = art != nullptr ? art->piece ("logo") : nullptr;

    if (piece == nullptr)
        return;

    auto r = getLocalBounds().toFloat();

    if (down)
    {
        // Pressed, the badge sinks a little; the width sets the inset on both axes.
        const auto inset = 0.04f * r.getWidth();
        // At 100 by 50 the inset is 4, leaving 92 by 42 still centred; the focus ring below
        // follows the smaller rectangle too.
        r = {r.getX() + inset, r.getY() + inset, juce::jmax (r.getWidth() - 2.0f * inset, 0.0f),
             juce::jmax (r.getHeight() - 2.0f * inset, 0.0f)};
    }

    if (r.getWidth() > 0 && r.getHeight() > 0)
        piece->draw (g, r, art->artScale (g));

    if (highlighted && !down)
    {
        g.setColour (juce::Colours::white.withAlpha (0.08f));
        g.fillEllipse (r);
    }

    if (hasKeyboardFocus (false))
    {
        g.setColour (ember);
        g.drawEllipse ({r.getX() + 1.0f, r.getY() + 1.0f, juce::jmax (r.getWidth() - 2.0f, 0.0f),
                        juce::jmax (r.getHeight() - 2.0f, 0.0f)},
                       1.5f);
    }
}

} // namespace facet
