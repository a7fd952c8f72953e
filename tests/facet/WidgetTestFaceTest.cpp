// The widgets' test face, on art of its own and plain: what each widget takes from the art. face-snapshot
// writes the same face out for a person to look at.
#include "WidgetTestFace.h"

#include <gtest/gtest.h>

#include <vector>

namespace facet
{
namespace
{

TEST (WidgetTestFace, OnArtAndPlain)
{
    struct Case
    {
        const char* name;
        test::FixtureArt art;
    };

    Case cases[] = {{"on art", test::widgetArt()}, {"plain", {}}};

    for (auto& c : cases)
    {
        test::WidgetProcessor processor;
        test::WidgetTestFace face (processor, c.art.source());
        test::showWidgetTestFace (face, processor);

        const auto shot = test::snapshot (face);
        const auto art = face.art.lamp != nullptr;
        EXPECT_EQ (art, face.artKnob.hasKnobArt()) << c.name;
        EXPECT_EQ (art, face.artKnob.getValueWindow().isVisible()) << c.name;
        EXPECT_FALSE (face.plainKnob.hasKnobArt()) << c.name;
        EXPECT_EQ (
            (std::vector<bool> {false, true, false}),
            (std::vector<bool> {face.modes.getButton (0)->getToggleState(), face.modes.getButton (1)->getToggleState(),
                                face.modes.getButton (2)->getToggleState()}))
            << c.name;

        // The centre of the plain green lamp (design 96, 60) is leaf; of the drawn one, a shade of it.
        const auto green = shot.getPixelAt (2 * 96, 2 * 60);
        EXPECT_GT (green.getGreen(), green.getRed()) << c.name;
        EXPECT_GT (green.getGreen(), green.getBlue()) << c.name;
    }
}

} // namespace
} // namespace facet
