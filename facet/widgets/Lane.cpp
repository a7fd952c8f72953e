/*
 * Draws a level bar with thin markers over it. The setters store fractions and colours and request
 * a repaint; paint turns those fractions into pixels, laying down background, fill and markers in
 * that order. Speech is separate: the description follows the value only when the owner passes a
 * spoken text.
 */
#include "Lane.h"

#include "StaticText.h"
#include "WindowBackground.h"

#include <cmath>

namespace facet
{

namespace
{
// NaN would poison the bar's geometry; it reads as empty.
float unitClamped (float v)
{
    return std::isnan (v) ? 0.0f : juce::jlimit (0.0f, 1.0f, v);
}
} // namespace

Lane::Lane (const juce::String& title)
{
    setTitle (title);
    setDescription (title);
    setInterceptsMouseClicks (true, false);
}

void Lane::setValue (float newValue, const juce::String& spokenText)
{
    const auto v = unitClamped (newValue);

    // The difference is taken from the last stored value, so slow drift still adds up: from 0.500,
    // a move to 0.501 is dropped, but a later 0.503 is taken.
    if (std::abs (v - value) < 0.002f && spokenText.isEmpty())
        return;

    value = v;

    if (spokenText.isNotEmpty())
        announceDescription (*this, getTitle() + ": " + spokenText);

    repaint();
}

void Lane::setBipolar (bool shouldBeBipolar)
{
    if (bipolar == shouldBeBipolar)
        return;

    bipolar = shouldBeBipolar;
    repaint();
}

void Lane::setFillColour (juce::Colour colour)
{
    if (fillColour == colour)
        return;

    fillColour = colour;
    repaint();
}

void Lane::setMarker (int index, float position, juce::Colour colour, const juce::String& label)
{
    if (index < 0 || index >= numMarkers)
        return;

    markers[(size_t) index] = {unitClamped (position), colour, label, true};
    repaint();
}

void Lane::clearMarkers()
{
    markers.fill ({});
    repaint();
}

void Lane::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    const auto scale = art != nullptr ? art->artScale (g) : 1.0f;

    paintWindowBackground (g, art, bounds, scale, 3.0f);

    const auto inset = 0.22f * bounds.getHeight();
    const auto left = bounds.getX() + inset;
    const auto top = bounds.getY() + inset;
    const auto width = juce::jmax (bounds.getWidth() - 2.0f * inset, 0.0f);
    const auto height = juce::jmax (bounds.getHeight() - 2.0f * inset, 0.0f);

    // A lane too small for its inset shows the background alone, without bar or markers.
    if (width <= 0.0f || height <= 0.0f)
        return;

    g.setColour (fillColour);

    if (bipolar)
    {
        const auto centre = left + width * 0.5f;
        // Signed distance from the centre: value 0.25 at width 100 gives -25, so the bar starts 25
        // left of centre and is 25 wide. Taking the smaller x keeps the rectangle's width positive
        // in both directions.
        const auto d = (value - 0.5f) * width;
        g.fillRect (juce::jmin (centre + d, centre), top, std::abs (d), height);
    }
    else
    {
        g.fillRect (left, top, juce::jmax (value * width, 0.0f), height);
    }

    for (const auto& m : markers)
    {
        if (!m.shown)
            continue;

        g.setColour (m.colour);
        // Two units wide and centred on its position, spanning the whole lane rather than the
        // inset bar's height.
        g.fillRect (left + m.position * width - 1.0f, bounds.getY(), 2.0f, bounds.getHeight());
    }
}

std::unique_ptr<juce::AccessibilityHandler> Lane::createAccessibilityHandler()
{
    return createStaticTextHandler (*this);
}

} // namespace facet
