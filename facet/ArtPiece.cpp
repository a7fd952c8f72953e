/*
 * Holds the encoded bytes of one picture at up to three resolutions and draws it whole, as one
 * frame of a horizontal strip, or turned about its centre. The draw methods go through imageFor,
 * which picks a resolution for the scale and decodes it into its slot on first use. Decoding,
 * replacing and releasing images also adjust process-wide counters, which tally reads. The slots
 * have no lock, so calls that decode or release images of one piece must not overlap across
 * threads.
 */
#include "ArtPiece.h"

#include <atomic>
#include <cmath>

namespace facet
{

namespace
{
std::atomic<int64_t> decodeCount {0};
std::atomic<int64_t> heldBytes {0};

int64_t pixelBytes (const juce::Image& image)
{
    // Four bytes a pixel whatever the image's format, widened to 64 bits before the multiplication
    // so that a large picture does not overflow int.
    return image.isValid() ? (int64_t) image.getWidth() * image.getHeight() * 4 : 0;
}

const juce::Image& nullImage()
{
    static const juce::Image none;
    return none;
}
} // namespace

ArtPiece::~ArtPiece()
{
    releaseImages();
}

void ArtPiece::setResource (int resolution, const void* data, int size)
{
    if (resolution < 1 || resolution > 3 || data == nullptr || size <= 0)
        return;

    auto& slot = slots[(size_t) resolution - 1];
    // The old image leaves the count before the slot is overwritten; afterwards its size would be
    // lost.
    heldBytes -= pixelBytes (slot.image);
    slot = Slot {data, size, {}};
    highest = juce::jmax (highest, resolution);
}

bool ArtPiece::hasResolution (int resolution) const noexcept
{
    return resolution >= 1 && resolution <= 3 && slots[(size_t) resolution - 1].data != nullptr;
}

// Limiting the scale to -1..4 first keeps the cast to int in range. Scale 1.0 wants 1, 1.5 wants 2
// and 7 wants 3; NaN and infinity want 1.
int ArtPiece::pick (float scale) const noexcept
{
    // A hair above a whole number (2.0009) keeps the smaller image; anything more takes the next one up.
    const auto wanted =
        std::isfinite (scale) ? juce::jlimit (1, 3, (int) std::ceil (juce::jlimit (-1.0f, 4.0f, scale) - 0.001f)) : 1;

    // Larger images are tried before smaller ones, since shrinking keeps more detail than
    // enlarging. With only 1 and 2 present, a wish for 3 ends at 2.
    for (int r = wanted; r <= 3; ++r)
        if (hasResolution (r))
            return r;

    for (int r = wanted - 1; r >= 1; --r)
        if (hasResolution (r))
            return r;

    return 0;
}

// The resolution must be one whose bytes are set; callers pass a non-zero result of pick or
// highest.
const juce::Image& ArtPiece::decoded (int resolution)
{
    auto& slot = slots[(size_t) resolution - 1];

    if (!slot.image.isValid())
    {
        slot.image = juce::ImageFileFormat::loadFrom (slot.data, (size_t) slot.size);
        ++decodeCount;
        heldBytes += pixelBytes (slot.image);
    }

    return slot.image;
}

const juce::Image& ArtPiece::imageFor (float scale)
{
    if (highest == 0)
        return nullImage();

    const auto r = pick (scale);
    return r == 0 ? nullImage() : decoded (r);
}

bool ArtPiece::draw (juce::Graphics& g, juce::Rectangle<float> area, float scale, juce::RectanglePlacement placement)
{
    if (area.getWidth() <= 0 || area.getHeight() <= 0)
        return false;

    const auto& image = imageFor (scale);

    if (!image.isValid())
        return false;

    g.drawImage (image, area, placement);
    return true;
}

bool ArtPiece::drawFrame (juce::Graphics& g, juce::Rectangle<float> area, float scale, int frame, int frameCount)
{
    if (area.getWidth() <= 0 || area.getHeight() <= 0 || frameCount < 1)
        return false;

    const auto& image = imageFor (scale);

    if (!image.isValid())
        return false;

    // Frames lie side by side at equal width, and the division drops the remainder: 1030 pixels in
    // 64 frames give cells of 16, with the last 6 columns unused. More frames than pixels give 0.
    const auto cellWidth = image.getWidth() / frameCount;

    if (cellWidth <= 0)
        return false;

    frame = juce::jlimit (0, frameCount - 1, frame);
    // The clipped image shares the strip's pixels instead of copying them.
    const auto cell = image.getClippedImage ({frame * cellWidth, 0, cellWidth, image.getHeight()});
    g.drawImage (cell, area, juce::RectanglePlacement::stretchToFit);
    return true;
}

bool ArtPiece::drawTurned (juce::Graphics& g, juce::Rectangle<float> area, float scale, float angleRadians)
{
    if (area.getWidth() <= 0 || area.getHeight() <= 0)
        return false;

    const auto& image = imageFor (scale);

    if (!image.isValid() || image.getWidth() <= 0)
        return false;

    const auto w = (float) image.getWidth();
    const auto h = (float) image.getHeight();
    // The scale comes from the width alone, so the picture keeps its proportions and the area's
    // height only sets the centre. The image's middle is moved to the origin before scaling and
    // turning, or it would swing about its corner.
    const auto k = area.getWidth() / w;
    const auto transform = juce::AffineTransform::translation (-w * 0.5f, -h * 0.5f)
                               .scaled (k)
                               .rotated (angleRadians)
                               .translated (area.getCentreX(), area.getCentreY());

    juce::Graphics::ScopedSaveState state (g);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImageTransformed (image, transform);
    return true;
}

juce::Point<int> ArtPiece::naturalSize()
{
    if (highest == 0)
        return {};

    const auto& image = decoded (highest);

    if (!image.isValid())
        return {};

    // An image of 200 by 100 at resolution 2 reports 100 by 50.
    return {image.getWidth() / highest, image.getHeight() / highest};
}

int64_t ArtPiece::releaseImages()
{
    int64_t total = 0;

    for (auto& slot : slots)
    {
        total += pixelBytes (slot.image);
        slot.image = {};
    }

    heldBytes -= total;
    return total;
}

ArtPiece::DecodeTally ArtPiece::tally() noexcept
{
    return {decodeCount.load(), heldBytes.load()};
}

} // namespace facet
