#pragma once

// Ardour's inline display, as its public description gives it: the host asks the plug-in for a
// small picture of itself (for the mixer strip) through extension data, and hands a feature
// with which the plug-in asks to be drawn again. Only what we use is declared.

#include <lv2/core/lv2.h>

#define VANTOREL_INLINE_DISPLAY_URI "http://harrisonconsoles.com/lv2/inlinedisplay"
#define VANTOREL_INLINE_DISPLAY__interface VANTOREL_INLINE_DISPLAY_URI "#interface"
#define VANTOREL_INLINE_DISPLAY__queue_draw VANTOREL_INLINE_DISPLAY_URI "#queue_draw"

extern "C"
{
    /** Premultiplied ARGB, 32 bits a pixel in native byte order (Cairo's ARGB32); stride in bytes. */
    struct InlineDisplayImageSurface
    {
        unsigned char* data;
        int width;
        int height;
        int stride;
    };

    /** Extension data: render is called off the audio thread, at most width wide and maxHeight
        high; the surface stays the plug-in's until the next render or cleanup. */
    struct InlineDisplayInterface
    {
        InlineDisplayImageSurface* (*render) (LV2_Handle instance, uint32_t width, uint32_t maxHeight);
    };

    /** The feature: queueDraw may be called from run. */
    struct InlineDisplayQueue
    {
        void* handle;
        void (*queueDraw) (void* handle);
    };
}
