// Writes pictures of the face for a person to look at, and checks the few things a picture shows at once.
#include "EditorFixture.h"
#include "FaceTestSupport.h"
#include "VantorelEditor.h"
#include "VantorelProcessor.h"

#include <facet/Palette.h>

#include <gtest/gtest.h>

namespace
{

// Returns the very image it wrote, so a test checks the same pixels a person sees in the saved
// picture.
juce::Image shoot (juce::Component& c, const juce::String& name)
{
    const auto image = facet::test::snapshot (c);
    facet::test::writeScreenshot (image, juce::File (VANTOREL_SCREENSHOT_DIR), name);

    return image;
}

// An unweighted sum from 0 to 765 with alpha left out, good only for telling which of two pixels
// is darker.
int brightness (juce::Colour c)
{
    return c.getRed() + c.getGreen() + c.getBlue();
}

TEST (FaceScreenshots, ArtFaceAtItsSizes)
{
    VantorelProcessor processor;
    VantorelEditor editor (processor);

    editor.setSize (520, 416);
    const auto one = shoot (editor, "face-520x416");
    EXPECT_NE (facet::ink, one.getPixelAt (260, 208)); // the panel, not the bare background

    editor.setSize (1040, 832);
    shoot (editor, "face-1040x832");

    editor.setSize (1040, 600);
    // The face keeps its proportions: 600 / 416 scales its 520 pixels to 750, leaving 145 on each
    // side. So x = 140 below lies in the left margin, just outside the face.
    const auto wide = shoot (editor, "face-1040x600");
    // Letterboxed: the margins darken towards the corners.
    EXPECT_LT (brightness (wide.getPixelAt (0, 0)), brightness (wide.getPixelAt (140, 300)));

    // The pixel positions checked below hold for this size only, so it is restored before the
    // panel opens.
    editor.setSize (520, 416);
    editor.showAboutPanel();
    const auto about = shoot (editor, "face-about");
    EXPECT_EQ (facet::rust, about.getPixelAt (260, 1));
    EXPECT_EQ (facet::ink, about.getPixelAt (260, 40));
}

// The same art without its panel: the base paints its plain header instead.
class PanelLessEditor : public facet::EditorBase
{
public:
    // The caller keeps the art behind the source alive for as long as this editor.
    explicit PanelLessEditor (juce::AudioProcessor& p, const facet::ArtSource& source)
        : facet::EditorBase (p, source, VantorelEditor::designWidth, VantorelEditor::designHeight,
                             VantorelEditor::productInfo())
    {
        setInitialSize();
    }
};

TEST (FaceScreenshots, DrawnHeaderWithoutPanel)
{
    // Declared first so that it is destroyed last: the source points into its list of names.
    const face::test::PanelLessArt art;
    VantorelProcessor processor;
    PanelLessEditor editor (processor, art.source);
    editor.setSize (520, 416);
    // Shows that the panel really was filtered out; otherwise the checks below would look at the
    // art.
    EXPECT_EQ (nullptr, editor.art.panel);

    const auto shot = shoot (editor, "drawn-header");
    EXPECT_EQ (facet::slate, shot.getPixelAt (200, 30));
    EXPECT_TRUE (editor.getLogoBadge().isVisible());
}

// Unlike a larger setSize, the scale leaves the component's layout alone and only paints it with
// more pixels: 520x416 at 2 gives a 1040x832 picture.
juce::Image shootAt (juce::Component& c, float scale, const juce::String& name)
{
    const auto image = face::test::snapshotAt (c, scale);
    facet::test::writeScreenshot (image, juce::File (VANTOREL_SCREENSHOT_DIR), name);

    return image;
}

// Faders moved, Mid, ON off: at 1x and as a 2x display shows it; then Side.
TEST (FaceScreenshots, ArtFaceMoved)
{
    face::test::OpenFace open;
    auto& p = open.processor;
    face::test::hostSets (p, "weight", 2.5f);
    face::test::hostSets (p, "box", -1.5f);
    face::test::hostSets (p, "voice", 1.0f);
    face::test::hostSets (p, "air", -3.0f);
    face::test::hostSets (p, "stereo", 1.0f);
    face::test::hostSets (p, "bypass", 1.0f);
    // The pointer travels over several timer ticks, so the loop is pumped until it rests exactly
    // on the angle for Mid. After 4 seconds the wait gives up and the pictures show it wherever it
    // stands.
    face::test::pumpUntil ([&open] { return open.editor->getMotion().pointerDegrees == 37.3f; });

    shootAt (*open.editor, 1.0f, "face-moved-mid-off-1x");
    shootAt (*open.editor, 2.0f, "face-moved-mid-off-2x");

    // The faders stay where they were, so this picture differs from the 1x one above only by the
    // stereo choice and ON.
    face::test::hostSets (p, "stereo", 2.0f);
    face::test::hostSets (p, "bypass", 0.0f);
    face::test::pumpUntil ([&open] { return open.editor->getMotion().pointerDegrees == 73.9f; });
    shootAt (*open.editor, 1.0f, "face-moved-side-on-1x");
}

TEST (FaceScreenshots, MonoFace)
{
    // The buses turn mono before the editor is built, so it opens on a mono processor.
    face::test::OpenFace open (520, 416, true);
    shootAt (*open.editor, 1.0f, "face-mono");
}

TEST (FaceScreenshots, DrawnFace)
{
    const face::test::PanelLessArt art;
    VantorelProcessor processor;
    // Set before the editor exists, so it has to take these values up as it opens; nothing is
    // pumped before the picture.
    face::test::hostSets (processor, "body", 2.0f);
    face::test::hostSets (processor, "bite", -1.0f);
    face::test::hostSets (processor, "stereo", 1.0f);
    VantorelEditor editor (processor, art.source);
    editor.setSize (520, 416);
    // Stops the test here, so no picture of the art face is saved under a drawn name.
    ASSERT_FALSE (editor.hasArtFace());
    shootAt (editor, 1.0f, "face-drawn");
    editor.setSize (780, 624);
    shootAt (editor, 1.0f, "face-drawn-780x624");
}

} // namespace
