#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

#include <array>
#include <cstdint>

namespace facet
{

// One named picture shipped at up to three resolutions; resolution n is n times its size in design pixels.
// The PNG bytes stay where the module keeps them; each resolution is decoded the first time a draw asks
// for it and kept until releaseImages().
class ArtPiece
{
public:
    ArtPiece() = default;
    ~ArtPiece();

    // Takes a view of the bytes for resolution 1..3; a second call for the same resolution replaces the first.
    void setResource (int resolution, const void* data, int size);

    // The decoded image best suited to a display scale, or a null image.
    const juce::Image& imageFor (float scale);

    bool draw (juce::Graphics& g, juce::Rectangle<float> area, float scale,
               juce::RectanglePlacement placement = juce::RectanglePlacement::stretchToFit);
    bool drawFrame (juce::Graphics& g, juce::Rectangle<float> area, float scale, int frame, int frameCount);
    bool drawTurned (juce::Graphics& g, juce::Rectangle<float> area, float scale, float angleRadians);

    // Size in design pixels, from the largest image.
    juce::Point<int> naturalSize();

    // Drops the decoded images, keeps the bytes; returns the pixel memory given back.
    int64_t releaseImages();

    int maxScale() const noexcept { return highest; }
    bool hasResolution (int resolution) const noexcept;

    // What has been decoded in this process: images decoded so far, and the pixel bytes pieces hold now.
    struct DecodeTally
    {
        int64_t decodes = 0;
        int64_t heldBytes = 0;
    };
    static DecodeTally tally() noexcept;

private:
    struct Slot
    {
        const void* data = nullptr;
        int size = 0;
        juce::Image image;
    };

    int pick (float scale) const noexcept;
    const juce::Image& decoded (int resolution);

    std::array<Slot, 3> slots;
    int highest = 0;

    JUCE_DECLARE_NON_COPYABLE (ArtPiece)
};

} // namespace facet
