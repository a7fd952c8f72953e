#pragma once

#include "InlineDisplay.h"

#include "BandTable.h"

#include <juce_graphics/juce_graphics.h>

#include <atomic>

namespace vantorel::lv2
{

/** The small response curve a host shows in its mixer strip: the face's trace, drawn on the
    host's thread into a picture kept between renders. The audio thread only asks for a redraw
    when the values drawn have changed. */
class Lv2InlineDisplay
{
public:
    explicit Lv2InlineDisplay (const InlineDisplayQueue* hostQueue) noexcept
        : queue (hostQueue)
    {
    }

    /** From run, after the parameters changed: one request until the next render. */
    void valuesChanged() noexcept;

    InlineDisplayImageSurface* render (uint32_t width, uint32_t maxHeight, const BandGains& gains, bool on);

    /** The height drawn for a width: half as high, within the host's limit. */
    static int heightFor (uint32_t width, uint32_t maxHeight) noexcept;

private:
    const InlineDisplayQueue* queue;
    std::atomic<bool> drawQueued {false};
    juce::Image picture;
    InlineDisplayImageSurface surface {};
};

} // namespace vantorel::lv2
