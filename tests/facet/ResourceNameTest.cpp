/*
 * Pins down how parseResourceName splits a resource name into piece, resolution and file type, and
 * which names it refuses by returning an empty optional.
 */
#include <facet/ResourceName.h>

#include <gtest/gtest.h>

namespace facet
{
namespace
{

struct NameCase
{
    const char* name;
    const char* base;
    int resolution;
    const char* extension;
};

TEST (ResourceName, SplitsPieceResolutionAndType)
{
    // The last underscore cuts off the type, which comes out in lower case. A final 1x, 2x or 3x
    // then gives the resolution, and an underscore before it is dropped; with no such suffix the
    // resolution is 1.
    const NameCase cases[] = {
        {"cap01x_png", "cap0", 1, "png"},
        {"cap02x_png", "cap0", 2, "png"},
        {"lampLit3x_png", "lampLit", 3, "png"},
        {"panel_2x_png", "panel", 2, "png"},
        {"logo_png", "logo", 1, "png"},
        {"art_json", "art", 1, "json"},
        {"common_JSON", "common", 1, "json"},
        {"cap04x_png", "cap04x", 1, "png"}, // 4 is no resolution
        {"cap0X2_png", "cap0X2", 1, "png"}, // the x must be lower case and last
        {"a2X_png", "a2X", 1, "png"},
        {"ab2x_png", "ab", 2, "png"},
        {"a2x_png", "a", 2, "png"},
        {"2x_png", "2x", 1, "png"}, // too short to carry a suffix
        {"reel_left_png", "reel_left", 1, "png"},
        {"__png", "_", 1, "png"},
    };

    for (const auto& c : cases)
    {
        const auto parsed = parseResourceName (c.name);
        // Fatal, because the next line dereferences the optional.
        ASSERT_TRUE (parsed.has_value()) << c.name;
        EXPECT_EQ ((ResourceName {c.base, c.resolution, c.extension}), *parsed) << c.name;
    }
}

TEST (ResourceName, RejectsNamesWithoutPieceOrType)
{
    // In _2x_png nothing is left of the piece once the suffix and its underscore are gone.
    for (const char* name : {"", "logo", "_png", "_2x_png", "_3x_json"})
        EXPECT_FALSE (parseResourceName (name).has_value()) << '"' << name << '"';
}

} // namespace
} // namespace facet
