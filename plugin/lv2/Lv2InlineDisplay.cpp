/*
 * Draws the response curve into a kept image and hands the host a view of its pixels.
 * valuesChanged and render share one flag: the first change sets it and queues a draw, and render
 * clears it.
 */
#include "Lv2InlineDisplay.h"

#include "CurveWindow.h"

#include <algorithm>

namespace vantorel::lv2
{

void Lv2InlineDisplay::valuesChanged() noexcept
{
    if (queue != nullptr && queue->queueDraw != nullptr && !drawQueued.exchange (true, std::memory_order_relaxed))
        queue->queueDraw (queue->handle);
}

int Lv2InlineDisplay::heightFor (uint32_t width, uint32_t maxHeight) noexcept
{
    // Half the width, rounded up: 101 wide with a limit of 40 gives 51, cut to 40. Width 0 still
    // gives 1, since an image needs a row.
    return (int) std::max<uint32_t> (1, std::min (maxHeight, (width + 1) / 2));
}

InlineDisplayImageSurface* Lv2InlineDisplay::render (uint32_t width, uint32_t maxHeight, const BandGains& gains,
                                                     bool on)
{
    // Cleared before drawing, so a change that arrives meanwhile queues another draw.
    drawQueued.store (false, std::memory_order_relaxed);

    const int w = (int) std::clamp<uint32_t> (width, 1, 4096);
    const int h = std::min (heightFor (width, maxHeight), 4096);

    // New images are left uncleared because fillAll covers every pixel.
    if (picture.getWidth() != w || picture.getHeight() != h)
        picture = juce::Image (juce::Image::ARGB, w, h, false, juce::SoftwareImageType());

    {
        juce::Graphics g (picture);
        g.fillAll (juce::Colour (0xff101410));

        const auto bounds = picture.getBounds().toFloat();
        g.setColour (juce::Colour (0x30ffffff));
        g.drawHorizontalLine (h / 2, 0.0f, bounds.getWidth());

        const auto trace = vantorelui::CurveWindow::buildTrace (gains, bounds);
        g.setColour (juce::Colour (vantorelui::CurveWindow::curveColour)
                         .withMultipliedAlpha (vantorelui::CurveWindow::brightness (on, 0.5f)));
        g.strokePath (trace, juce::PathStrokeType (std::max (1.0f, (float) h / 40.0f)));
    }

    // JUCE's ARGB is premultiplied, 32 bits a pixel in native order: as the host reads it.
    const juce::Image::BitmapData pixels (picture, juce::Image::BitmapData::readOnly);
    // Points into picture's own memory, so it holds only until picture is replaced.
    surface = {pixels.data, w, h, pixels.lineStride};
    return &surface;
}

} // namespace vantorel::lv2
