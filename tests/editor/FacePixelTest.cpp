// What the art face shows, read off its pixels: caps where the values are however the values got
// there, the same face from the 2x art on a 2x display, the mono shading, the latch, what the face
// repaints while it runs, and the frame around it: panel, letterbox, about panel, plain header.
#include "FaceTestSupport.h"

#include <facet/Palette.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace
{
using namespace face::test;

using vantorel::bandTable;
using vantorel::numBands;
using Decibels = std::array<float, numBands>; // a value per band, band order

// Where cap i shows at 0 dB on a 1x face: its layout rectangle, less a margin for the shadow's edge.
juce::Rectangle<int> capPatch (VantorelEditor& editor, int i, float scale = 1.0f)
{
    const auto cap = editor.art.rectFor ("cap" + juce::String (i), {});
    return (cap * scale).getSmallestIntegerContainer().reduced (juce::roundToInt (4 * scale));
}

// The vertical pixels between the 0 dB cap and a value on a 1x face: 84 pixels of travel span 6 dB.
int expectedShift (float decibels, float scale = 1.0f)
{
    return juce::roundToInt (-decibels / 6.0f * 84.0f * scale);
}

class CapsOnPixels : public ::testing::Test
{
protected:
    OpenFace face;
    VantorelEditor& editor = *face.editor;
    juce::Image atRest = facet::test::snapshot (editor);

    void expectCapsAt (const Decibels& decibels)
    {
        const auto shot = facet::test::snapshot (editor);
        for (int i = 0; i < numBands; ++i)
        {
            const auto found = verticalShiftOf (atRest, capPatch (editor, i), shot, 50);
            EXPECT_NEAR (expectedShift (decibels[(size_t) i]), found, 1) << bandTable[(size_t) i].id;
        }
    }
};

TEST_F (CapsOnPixels, HostAutomationMovesTheCaps)
{
    const Decibels values {3.0f, 0.0f, -1.5f, 0.0f, 1.0f, -3.0f};
    for (int i = 0; i < numBands; ++i)
        hostSets (face.processor, bandTable[(size_t) i].id, values[(size_t) i]);
    expectCapsAt (values);
}

TEST_F (CapsOnPixels, AutomationFromTheAudioThreadMovesThemOnTheNextMessages)
{
    std::thread ([this] { hostSets (face.processor, "voice", 2.0f); }).join();
    ASSERT_TRUE (pumpUntil ([this] { return editor.getFader (3).getValue() == 2.0; }));
    expectCapsAt ({0.0f, 0.0f, 0.0f, 2.0f, 0.0f, 0.0f});
}

TEST_F (CapsOnPixels, ARestoredStateMovesTheCaps)
{
    juce::MemoryBlock saved;
    {
        VantorelProcessor other;
        hostSets (other, "body", -2.0f);
        hostSets (other, "bite", 2.5f);
        hostSets (other, "stereo", 2.0f);
        other.getStateInformation (saved);
    }

    face.processor.setStateInformation (saved.getData(), (int) saved.getSize());
    pump (50);
    EXPECT_EQ (2.0, editor.getStereoSelector().getKnob().getValue());
    expectCapsAt ({0.0f, -2.0f, 0.0f, 0.0f, 2.5f, 0.0f});
}

// A host that scales the window for a 2x display paints the same face from the 2x art: each piece at
// the same place as on a doubled window.
TEST (HiDpiFace, TwoTimesDisplayPaintsTheTwoTimesArtInTheSamePlaces)
{
    const auto before = facet::ArtPiece::tally();
    OpenFace one (520, 416);
    hostSets (one.processor, "weight", 3.0f);
    hostSets (one.processor, "box", -2.0f);
    hostSets (one.processor, "stereo", 1.0f);
    hostSets (one.processor, "bypass", 1.0f);
    const auto rest = snapshotAt (*one.editor, 2.0f);
    hostSets (one.processor, "bypass", 0.0f);
    const auto hiDpi = snapshotAt (*one.editor, 2.0f);

    // Panel, badge, caps, pointer, latch, lamp and reels, each once, at 2x only.
    const auto shownPieces = 7 + numBands;
    EXPECT_EQ (shownPieces, facet::ArtPiece::tally().decodes - before.decodes);

    OpenFace two (1040, 832);
    for (const auto* id : {"weight", "box", "stereo"})
        hostSets (two.processor, id, valueOf (one.processor, id));
    const auto doubled = facet::test::snapshot (*two.editor);
    EXPECT_EQ (shownPieces, facet::ArtPiece::tally().decodes - before.decodes)
        << "the doubled window uses the very same images";

    ASSERT_EQ (doubled.getBounds(), hiDpi.getBounds());

    const auto lamp = (one.editor->art.rectFor ("lampLit", {}) * 2.0f).getSmallestIntegerContainer();
    EXPECT_GT (patchDifference (hiDpi, lamp, rest, {}), 0) << "the lamp lights with ON";

    // Pointer and lamp are placed unrounded: the same pixels.
    for (const auto* key : {"pointer", "lampLit"})
    {
        const auto area = (one.editor->art.rectFor (key, {}) * 2.0f).getSmallestIntegerContainer();
        EXPECT_LT (patchDifference (hiDpi, area, doubled, {}), area.getWidth() * area.getHeight() / 4) << key;
    }

    // Caps follow their faders, whose bounds round at their own scale: within a pixel.
    for (int i = 0; i < numBands; ++i)
    {
        const auto patch = capPatch (*one.editor, i, 2.0f)
                               .translated (0, expectedShift (i == 0 ? 3.0f : (i == 2 ? -2.0f : 0.0f), 2.0f));
        EXPECT_NEAR (0, verticalShiftOf (hiDpi, patch, doubled, 6), 1) << bandTable[(size_t) i].id;
    }
}

double meanBrightness (const juce::Image& image, juce::Rectangle<int> area)
{
    double sum = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            sum += image.getPixelAt (x, y).getPerceivedBrightness();
    return sum / (double) juce::jmax (1, area.getWidth() * area.getHeight());
}

TEST (MonoFacePixels, KnobAndWordsAreShadedAndNothingElse)
{
    OpenFace stereo;
    OpenFace mono (520, 416, true);
    const auto s = facet::test::snapshot (*stereo.editor);
    const auto m = facet::test::snapshot (*mono.editor);

    const auto knob = stereo.editor->placeOf ("knob", {}).reduced (20);
    EXPECT_LT (meanBrightness (m, knob), meanBrightness (s, knob) * 0.6);
    for (const auto* word : {"wordBoth", "wordMid", "wordSide"})
    {
        const auto area = stereo.editor->placeOf (word, {});
        EXPECT_LT (meanBrightness (m, area), meanBrightness (s, area) * 0.7) << word;
    }

    const auto faders = juce::Rectangle<int> (95, 180, 280, 110);
    EXPECT_EQ (0, patchDifference (m, faders, s, {}));
}

TEST (LatchPixels, OnShowsTheLitLampAndTheLatchedButtonOffShowsThePanel)
{
    OpenFace face;
    auto& editor = *face.editor;
    const auto lamp = editor.placeOf ("lampLit", {}).reduced (6);
    const auto on = facet::test::snapshot (editor);
    hostSets (face.processor, "bypass", 1.0f);
    const auto off = facet::test::snapshot (editor);

    EXPECT_GT (meanBrightness (on, lamp), meanBrightness (off, lamp) + 0.1);
}

// Records every area the face is painted in, from a transparent sheet laid over the whole editor.
struct PaintProbe : juce::Component
{
    PaintProbe() { setInterceptsMouseClicks (false, false); }
    void paint (juce::Graphics& g) override { painted.push_back (g.getClipBounds()); }

    // Paints outside an allowed area. The window system repaints the whole window now and then on its
    // own (a late expose after mapping, more often on a loaded machine); those are counted apart.
    std::vector<juce::Rectangle<int>> strays (juce::Rectangle<int> allowed) const
    {
        std::vector<juce::Rectangle<int>> out;
        for (const auto& r : painted)
            if (!allowed.contains (r) && r != getLocalBounds())
                out.push_back (r);
        return out;
    }

    int wholeWindowPaints() const { return (int) std::count (painted.begin(), painted.end(), getLocalBounds()); }

    int paintsWithin (juce::Rectangle<int> area) const
    {
        return (int) std::count_if (painted.begin(), painted.end(), [&] (auto r) { return area.contains (r); });
    }

    std::vector<juce::Rectangle<int>> painted;
};

TEST (FaceRepaints, AnIdleFacePaintsNothingAndEachTickRepaintsOnlyWhatMoves)
{
    OpenFace face;
    auto& editor = *face.editor;
    PaintProbe probe;
    editor.addAndMakeVisible (probe);
    probe.setBounds (editor.getLocalBounds());
    showOnDesktop (editor);

    ASSERT_TRUE (pumpUntil ([&probe] { return !probe.painted.empty(); }));
    pump (100);
    probe.painted.clear();
    pump (400);
    EXPECT_TRUE (probe.strays ({}).empty()) << "an idle face repaints nothing";
    EXPECT_LE (probe.wholeWindowPaints(), 2);

    // A step of the selector: the selector once, then the pointer's region on each tick of its swing.
    hostSets (face.processor, "stereo", 2.0f);
    pump (500);
    const auto pointer =
        editor.toWindow (editor.art.rectFor ("pointer", {}).expanded (2.0f)).getSmallestIntegerContainer();
    // Each of the many ticks of the swing repaints the pointer alone, never the window.
    EXPECT_GT (probe.paintsWithin (pointer), 5);
    EXPECT_LE (probe.wholeWindowPaints(), 2);
    for (const auto& r : probe.strays (editor.getStereoSelector().getBounds().getUnion (pointer)))
        ADD_FAILURE() << "painted outside the selector: " << r.toString();

    // A fader moved by the host, once the pointer rests: its column and the curve's window.
    ASSERT_TRUE (pumpUntil ([&editor] { return editor.getMotion().pointerDegrees == 73.9f; }));
    pump (50);
    probe.painted.clear();
    hostSets (face.processor, "air", 2.0f);
    pump (200);
    const auto window = editor.toWindow (editor.art.rectFor ("window", {})).getSmallestIntegerContainer();
    EXPECT_FALSE (probe.painted.empty());
    EXPECT_LE (probe.wholeWindowPaints(), 2);
    for (const auto& r : probe.strays (editor.getFader (5).getBounds().expanded (12).getUnion (window)))
        ADD_FAILURE() << "painted outside the fader and the window: " << r.toString();

    editor.removeFromDesktop();
}

int brightness (juce::Colour c)
{
    return c.getRed() + c.getGreen() + c.getBlue();
}

// The panel fills the face at its design size; a window of another shape letterboxes it between margins
// that darken towards the corners; the about panel lies over the face under its rust title bar.
TEST (FaceFrame, PanelLetterboxAndAboutPanel)
{
    VantorelProcessor processor;
    VantorelEditor editor (processor);

    editor.setSize (520, 416);
    EXPECT_NE (facet::ink, facet::test::snapshot (editor).getPixelAt (260, 208)) << "the panel, not the background";

    editor.setSize (1040, 600);
    const auto wide = facet::test::snapshot (editor);
    EXPECT_LT (brightness (wide.getPixelAt (0, 0)), brightness (wide.getPixelAt (140, 300)));

    editor.setSize (520, 416);
    editor.showAboutPanel();
    const auto about = facet::test::snapshot (editor);
    EXPECT_EQ (facet::rust, about.getPixelAt (260, 1));
    EXPECT_EQ (facet::ink, about.getPixelAt (260, 40));
}

// The product's art without its panel, under the bare editor base: the base paints its plain header.
class BareBase : public facet::EditorBase
{
public:
    BareBase (juce::AudioProcessor& p, const facet::ArtSource& source)
        : facet::EditorBase (p, source, vantorel::art::designWidth, vantorel::art::designHeight,
                             VantorelEditor::productInfo())
    {
        setInitialSize();
    }
};

TEST (FaceFrame, WithoutThePanelTheBasePaintsItsPlainHeaderAndTheBadge)
{
    const PanelLessArt art;
    VantorelProcessor processor;
    BareBase editor (processor, art.source);
    editor.setSize (520, 416);
    EXPECT_EQ (nullptr, editor.art.panel);

    EXPECT_EQ (facet::slate, facet::test::snapshot (editor).getPixelAt (200, 30));
    EXPECT_TRUE (editor.getLogoBadge().isVisible());
}

} // namespace
