// art-preview: lays the embedded pieces over the panel the way the face does, once at
// rest and once in motion, at 1x and 3x, and writes the pictures to a folder.
//   art-preview <output folder>
// Exits with 1 when a piece is missing or not the size its layout rectangle says.

#include <BinaryData.h>
#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <iostream>

namespace
{
const juce::Colour holeColour (0xff0b0b0a);
const juce::Colour curveColour (0xff86ffa6);
constexpr float twoPi = 6.2831855f;

// stereo indexes the three pointer angles in compose, so it must stay within 0 to 2. curve runs
// from the lowest band to the highest, in the order of the centres in drawTrace.
struct Pose
{
    const char* name;
    float reelTravel; // transport seconds the reels have turned through
    int stereo;       // 0 BOTH, 1 MID, 2 SIDE
    float trayOut;    // design pixels
    bool on;          // ON latched in, lamp lit
    float curve[6];   // fader gains in dB, for a stand-in trace in the window
};

// The active pose is the only one that draws the tray, the pressed button and the lit lamp, so
// without it those pieces would go unchecked.
const Pose poses[] = {
    {"rest", 0.0f, 0, 0.0f, false, {0, 0, 0, 0, 0, 0}},
    {"active", 0.4f, 2, 4.0f, true, {2.0f, 0.5f, -1.5f, 0, 1.0f, 3.0f}},
};

// Drawing and checking are one pass: each piece is verified as it is loaded, faults gather in
// problems, and drawing carries on. The verdict is therefore complete only after the last picture.
class Preview
{
public:
    Preview()
    {
        int size = 0;
        const char* data = VantorelArt::getNamedResource ("art_json", size);
        if (data != nullptr)
            layout = juce::JSON::parse (juce::String::fromUTF8 (data, size))["layout"];
        if (!layout.isObject())
            problem ("art.json has no layout");
    }

    juce::Image compose (const Pose& pose, int k)
    {
        juce::Image out (juce::Image::ARGB, 520 * k, 416 * k, true);
        juce::Graphics g (out);
        // place, image and the draw helpers read both members, so they have to be set before the
        // first piece is drawn.
        scale = (float) k;
        resolution = k;

        draw (g, "panel", {0, 0, 520, 416}, 0, 0);

        // Negative angles turn the reels anticlockwise. A travel of 0.4 gives 0.4 * 0.35 = 0.14
        // turns (about 50 degrees) on the left and 0.22 turns (about 79 degrees) on the right.
        const float left = -pose.reelTravel * 0.35f * twoPi, right = -pose.reelTravel * 0.55f * twoPi;
        drawTurned (g, "reelLeft", left);
        drawTurned (g, "reelRight", right);

        drawTrace (g, pose);

        if (pose.trayOut != 0.0f)
        {
            // The hole colour first covers the panel's own pixels at the resting place, so the
            // strip the shifted tray uncovers looks dark instead of showing a second tray edge.
            g.setColour (holeColour);
            g.fillRect (place ("cdTray"));
            draw (g, "cdTray", rect ("cdTray"), 0, pose.trayOut);
        }
        if (pose.on)
        {
            g.setColour (holeColour);
            g.fillRect (place ("onButton"));
            draw (g, "onButton", rect ("onButton"), 0, 1.2f);
            draw (g, "lampLit", rect ("lampLit"), 0, 0);
        }

        // This layout entry is not an area: its first three numbers are the pointer angles in
        // degrees for BOTH, MID and SIDE. A fourth number must still be present, or rect reports
        // the key as missing.
        const auto turns = rect ("pointerTurns");
        const float degrees[] = {turns.getX(), turns.getY(), turns.getWidth()};
        drawTurned (g, "pointer", degrees[pose.stereo] * 0.017453292f);

        for (int i = 0; i < 6; ++i)
            draw (g, "cap" + juce::String (i), rect ("cap" + juce::String (i)), 0, 0);
        return out;
    }

    // The logo is the badge's business, drawn over everything at its own place.
    void drawLogo (juce::Image& out, int k)
    {
        juce::Graphics g (out);
        scale = (float) k;
        resolution = k;
        draw (g, "logo", rect ("logo"), 0, 0);
    }

    bool failed() const { return !problems.isEmpty(); }
    const juce::StringArray& report() const { return problems; }

private:
    // Returns x, y, width and height in design pixels. A missing or short entry yields an empty
    // rectangle, so the piece drawn with it may also be reported for its size.
    juce::Rectangle<float> rect (const juce::String& key)
    {
        const auto* values = layout[juce::Identifier (key)].getArray();
        if (values == nullptr || values->size() < 4)
        {
            problem ("layout key " + key + " is missing");
            return {};
        }
        return {(float) values->getReference (0), (float) values->getReference (1), (float) values->getReference (2),
                (float) values->getReference (3)};
    }

    juce::Rectangle<float> place (const juce::String& key) { return rect (key) * scale; }

    juce::Image image (const juce::String& piece, juce::Rectangle<float> designRect)
    {
        // Each scale has its own picture: "cap0" at 3x is looked up as "cap03x_png".
        const auto name = piece + juce::String (resolution) + "x_png";
        int size = 0;
        const char* data = VantorelArt::getNamedResource (name.toRawUTF8(), size);
        auto picture = data != nullptr ? juce::ImageFileFormat::loadFrom (data, (size_t) size) : juce::Image();
        if (!picture.isValid())
        {
            problem (name + " does not decode");
            return {};
        }
        // Rounding allows fractional design sizes: a width of 33.5 must be 34 pixels at 1x and 101
        // at 3x. A picture of the wrong size is reported but still returned, so it shows up in the
        // output.
        const int w = (int) std::lround (designRect.getWidth() * (float) resolution);
        const int h = (int) std::lround (designRect.getHeight() * (float) resolution);
        if (picture.getWidth() != w || picture.getHeight() != h)
            problem (name + " is " + juce::String (picture.getWidth()) + " x " + juce::String (picture.getHeight()) +
                     ", its rectangle wants " + juce::String (w) + " x " + juce::String (h));
        return picture;
    }

    // The offset is in design pixels and is applied before scaling, so a tray 4 out moves 12
    // pixels at 3x. It plays no part in the size check.
    void draw (juce::Graphics& g, const juce::String& piece, juce::Rectangle<float> designRect, float dx, float dy)
    {
        const auto picture = image (piece, designRect);
        if (picture.isValid())
            g.drawImage (picture, (designRect + juce::Point<float> (dx, dy)) * scale,
                         juce::RectanglePlacement::stretchToFit);
    }

    void drawTurned (juce::Graphics& g, const juce::String& piece, float angle)
    {
        const auto area = place (piece);
        const auto picture = image (piece, rect (piece));
        if (!picture.isValid())
            return;
        const float w = (float) picture.getWidth(), h = (float) picture.getHeight();
        juce::Graphics::ScopedSaveState state (g);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        // The order matters: the picture's centre goes to the origin first, so that it turns about
        // itself, and only then moves to the middle of its area. The scale comes from the width
        // alone, which keeps the picture's proportions.
        g.drawImageTransformed (picture, juce::AffineTransform::translation (-w / 2, -h / 2)
                                             .scaled (area.getWidth() / w)
                                             .rotated (angle)
                                             .translated (area.getCentreX(), area.getCentreY()));
    }

    // Not the product's filter maths: broad bumps at the band centres, enough to judge
    // how a green trace reads on the glass.
    void drawTrace (juce::Graphics& g, const Pose& pose)
    {
        const auto window = rect ("window");
        // The trace keeps 3 design pixels clear of each edge. The lower limit of zero stops a
        // missing window rectangle from giving negative sizes.
        const float x0 = window.getX() + 3, w = std::max (window.getWidth() - 6, 0.0f);
        const float h = std::max (window.getHeight() - 6, 0.0f), yc = window.getY() + 3 + h / 2;
        const float centres[] = {40, 120, 400, 1200, 4000, 12000};
        juce::Path trace;
        for (int i = 0; i < 240; ++i)
        {
            // Equal steps in t are equal frequency ratios, from 20 Hz at i = 0 to 20 kHz at i =
            // 239; halfway lies near 632 Hz.
            const float t = (float) i / 239.0f, f = 20.0f * std::pow (1000.0f, t);
            float db = 0;
            for (int b = 0; b < 6; ++b)
            {
                const float octaves = std::log2 (f / centres[b]);
                const bool shelf = b == 0 || b == 5;
                // For the two outer bands the distance is zero beyond their centre, below 40 Hz or
                // above 12 kHz, so the full gain holds there like a shelf. One octave away on the
                // other side, 3 dB has dropped to about 1.8 dB.
                const float d = shelf ? (b == 0 ? std::max (octaves, 0.0f) : std::min (octaves, 0.0f)) : octaves;
                db += pose.curve[b] * std::exp (-d * d / 2.0f);
            }
            // 6 dB reaches the edge of the inset area, so 3 dB rises a quarter of its height. The
            // subtraction below is needed because y grows downwards.
            const float v = juce::jlimit (-1.0f, 1.0f, db / 6.0f);
            const juce::Point<float> p (x0 + t * w, yc - v * h / 2);
            if (i == 0)
                trace.startNewSubPath (p);
            else
                trace.lineTo (p);
        }
        // The path was built in design pixels, while the clip area and stroke widths below are in
        // output pixels.
        trace.applyTransform (juce::AffineTransform::scale (scale));

        const float u = pose.on ? 0.8f : 0.22f;
        const auto area = place ("window");
        juce::Graphics::ScopedSaveState state (g);
        // Keeps the wide strokes from spilling over the window's frame; the saved state lifts the
        // clip again on return.
        g.reduceClipRegion (area.getSmallestIntegerContainer());
        g.setColour (curveColour.withAlpha (u * 0.07f));
        g.drawHorizontalLine (juce::roundToInt (area.getCentreY()), area.getX(), area.getRight());
        // Drawn from wide and faint to narrow and bright, so the sharp core ends up on top of its
        // glow.
        const struct
        {
            float alpha, width;
        } strokes[] = {{0.10f, 3.0f}, {0.25f, 1.5f}, {0.95f, 0.6f}};
        for (const auto& s : strokes)
        {
            g.setColour (curveColour.withAlpha (u * s.alpha));
            g.strokePath (trace, juce::PathStrokeType (s.width * scale, juce::PathStrokeType::curved,
                                                       juce::PathStrokeType::butt));
        }
    }

    // The same key or piece is looked up again for other poses and scales, so repeats are dropped.
    void problem (const juce::String& text) { problems.addIfNotAlreadyThere (text); }

    juce::var layout;
    juce::StringArray problems;
    float scale = 1.0f;
    int resolution = 1;
};
} // namespace

int main (int argc, char* argv[])
{
    const juce::File folder =
        juce::File::getCurrentWorkingDirectory().getChildFile (argc > 1 ? argv[1] : "art-preview");
    if (!folder.createDirectory())
    {
        std::cerr << "art-preview: cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    // One instance serves all the pictures, so the report at the end covers every pose and scale.
    Preview preview;
    for (const auto& pose : poses)
        for (int k : {1, 3})
        {
            auto picture = preview.compose (pose, k);
            preview.drawLogo (picture, k);
            const auto file =
                folder.getChildFile (juce::String ("face-") + pose.name + "-" + juce::String (k) + "x.png");
            // FileOutputStream appends to an existing file, so without this the new picture would
            // land behind the old one's bytes.
            file.deleteFile();
            juce::FileOutputStream stream (file);
            juce::PNGImageFormat png;
            if (!stream.openedOk() || !png.writeImageToStream (picture, stream))
            {
                std::cerr << "art-preview: cannot write " << file.getFullPathName() << "\n";
                return 1;
            }
            std::cout << file.getFullPathName() << "\n";
        }

    // Faulty art does not stop the pictures from being written; it is listed here and turns the
    // exit code to 1. A failed write returns earlier, without this list.
    for (const auto& text : preview.report())
        std::cerr << "art-preview: " << text << "\n";
    return preview.failed() ? 1 : 0;
}
