/*
 * Lays out text by cutting one cell per character from the glyph sheet and stretching it to the
 * area's height. A check that fails before the first cell is drawn hands the whole text to the
 * plain font, so the two styles never mix within one call.
 */
#include "Lettering.h"

#include "Palette.h"

namespace facet
{

namespace
{
// The text is not measured here, so the width returned is the whole area's.
float drawWithFont (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, int flags,
                    juce::Colour colour)
{
    g.setColour (colour);
    g.setFont (plainFont (area.getHeight()));
    g.drawText (text, area, juce::Justification (flags), false);
    return area.getWidth();
}
} // namespace

float drawLettering (juce::Graphics& g, const ArtSet& art, const juce::String& text, juce::Rectangle<float> area,
                     int justificationFlags, float scale, juce::Colour fallbackColour)
{
    if (art.glyphs == nullptr || text.isEmpty())
        return drawWithFont (g, text, area, justificationFlags, fallbackColour);

    const auto order = art.glyphOrder (defaultGlyphOrder);
    const auto& sheet = art.glyphs->imageFor (scale);

    if (!sheet.isValid() || order.isEmpty())
        return drawWithFont (g, text, area, justificationFlags, fallbackColour);

    // With 15 characters in the order and a 300-pixel sheet, a cell is 20 wide; pixels left over
    // by the division stay unused at the right.
    const auto cellWidth = sheet.getWidth() / order.length();
    const auto cellHeight = sheet.getHeight();

    if (cellWidth <= 0 || cellHeight <= 0)
        return drawWithFont (g, text, area, justificationFlags, fallbackColour);

    // A 20 by 40 cell in an area 10 high advances 5, so four characters take 20, whatever the
    // area's width.
    const auto advance = area.getHeight() / (float) cellHeight * (float) cellWidth;
    const auto total = (float) text.length() * advance;
    const juce::Justification justification (justificationFlags);
    auto x = area.getX();

    if (justification.testFlags (juce::Justification::horizontallyCentred))
        x += (area.getWidth() - total) * 0.5f;
    else if (justification.testFlags (juce::Justification::right))
        x += area.getWidth() - total;

    juce::Graphics::ScopedSaveState state (g);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    for (auto p = text.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        auto index = order.indexOfChar (c);

        if (index < 0)
            index = order.indexOfChar (juce::CharacterFunctions::toUpperCase (c));

        if (index >= 0)
            g.drawImage (sheet.getClippedImage ({index * cellWidth, 0, cellWidth, cellHeight}),
                         {x, area.getY(), advance, area.getHeight()}, juce::RectanglePlacement::stretchToFit);

        // Advancing even when nothing was drawn keeps the text in step with total.
        x += advance;
    }

    return total;
}

} // namespace facet
