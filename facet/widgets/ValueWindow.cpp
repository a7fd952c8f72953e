/*
 * Draws one text over a window background and gives assistive technology the same text or a fuller
 * wording. setText keeps the drawn text and the accessible description in step; paint lays the
 * background first, then the lettering in a box derived from the window's size.
 */
#include "ValueWindow.h"

#include "../Lettering.h"
#include "../Palette.h"
#include "StaticText.h"
#include "WindowBackground.h"

namespace facet
{

ValueWindow::ValueWindow (const juce::String& title)
{
    setTitle (title);
    setDescription (title);
    setInterceptsMouseClicks (true, false);
}

void ValueWindow::setText (const juce::String& newText, const juce::String& spokenText)
{
    const auto description = getTitle() + ": " + (spokenText.isNotEmpty() ? spokenText : newText);

    // Either may change alone: the shown text can stay while its spoken wording differs.
    if (newText == text && description == getDescription())
        return;

    text = newText;
    announceDescription (*this, description);
    repaint();
}

void ValueWindow::setDimmed (bool shouldBeDimmed)
{
    if (dimmed == shouldBeDimmed)
        return;

    dimmed = shouldBeDimmed;
    repaint();
}

void ValueWindow::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    const auto scale = art != nullptr ? art->artScale (g) : 1.0f;

    paintWindowBackground (g, art, bounds, scale, 4.0f);

    if (text.isEmpty())
        return;

    const auto w = bounds.getWidth();
    const auto h = bounds.getHeight();
    // Centred vertically: at height 100 and textHeight 0.62 the box starts 19 down and is 62 high.
    const juce::Rectangle<float> box (bounds.getX() + 0.06f * w, bounds.getY() + (1.0f - textHeight) * h * 0.5f,
                                      juce::jmax (0.88f * w, 0.0f), juce::jmax (textHeight * h, 0.0f));
    // The call needs an ArtSet object, so an empty one stands in for a null pointer; being static,
    // it is built once.
    static const ArtSet noArt;
    drawLettering (g, art != nullptr ? *art : noArt, text, box, juce::Justification::centred, scale,
                   dimmed ? ash : cream);
}

std::unique_ptr<juce::AccessibilityHandler> ValueWindow::createAccessibilityHandler()
{
    return createStaticTextHandler (*this);
}

} // namespace facet
