/*
 * Paints a button in two layers, the strip frame for its state and then a caption. A words frame
 * takes the caption's place when one is set and the words piece exists; otherwise the button's
 * text is lettered.
 */
#include "ArtButton.h"

#include "../Lettering.h"
#include "../Palette.h"

namespace facet
{

ArtButton::ArtButton (const juce::String& name)
    : juce::TextButton (name)
{
    setTitle (name);
    setDescription (name);
}

// A negative frame or a count of zero goes back to lettering.
void ArtButton::setWordsFrame (int frame, int frameCount)
{
    wordsFrame = frame;
    wordsFrames = frameCount;
    repaint();
}

void ArtButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    if (art == nullptr || art->button == nullptr)
    {
        juce::TextButton::paintButton (g, highlighted, down);
        return;
    }

    const auto bounds = getLocalBounds().toFloat();
    const auto scale = art->artScale (g);
    const auto frames = art->frameCount ("button", 2);
    const auto on = down || getToggleState();
    auto frame = on ? 1 : 0;

    if (frames > 2 && highlighted)
        frame = on ? 1 : 2;

    art->button->drawFrame (g, bounds, scale, juce::jmin (frame, frames - 1), frames);

    if (wordsFrame >= 0 && wordsFrames > 0)
    {
        if (auto* words = art->piece ("words"))
        {
            words->drawFrame (g, bounds, scale, wordsFrame, wordsFrames);
            return;
        }
    }

    const auto w = bounds.getWidth();
    const auto h = bounds.getHeight();
    // On a 100 by 50 button the lettering gets 80 by 20, starting at 10, 15. A pressed but unlit
    // button keeps the cream caption.
    drawLettering (
        g, *art, getButtonText(),
        {bounds.getX() + 0.1f * w, bounds.getY() + 0.3f * h, juce::jmax (0.8f * w, 0.0f), juce::jmax (0.4f * h, 0.0f)},
        juce::Justification::centred, scale, getToggleState() ? ink : cream);
}

} // namespace facet
