/*
 * Tests the parser and the renderer together through short icon texts. Parser tests compare either
 * the exact error or the resulting fields. Renderer tests draw at a chosen size and look at single
 * pixels, mostly with a canvas equal to the size, so that design units and pixels coincide. Where
 * edges, blending or blur make the exact byte depend on sampling, the checks are bounds rather
 * than equalities.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "source_error_expect.h"
#include "icon_raster.h"
#include "icon_source.h"

namespace {

using common::SourceError;
using icongen::ParseIconSource;
using icongen::RenderIcon;

// Uses int so that failed comparisons print numbers rather than characters.
struct Pixel {
    int r, g, b, a;
};

// Rows are stored top to bottom with four bytes per pixel. The position is not checked, so callers
// keep it within the picture.
Pixel At(const common::RgbImage& image, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * image.width + x) * 4;
    return {image.pixels[i], image.pixels[i + 1], image.pixels[i + 2], image.pixels[i + 3]};
}

common::RgbImage Draw(const std::string& text, int size) {
    return RenderIcon(ParseIconSource(text, "test.icon"), size);
}

TEST(IconSource, RejectsMistakesNamingTheLine) {
    const common::test::SourceErrorCase cases[] = {
        {"disc 1 1 1 #FFFFFF\n", 1, "'disc' before canvas"},
        {"# comment\ncanvas 16\nsquare 1 1 1 #FFFFFF\n", 3, "unknown command 'square'"},
        {"canvas 16\ncanvas 16\n", 2, "canvas given twice"},
        {"canvas 0\n", 1, "canvas side out of range"},
        {"canvas 16\ndisc 8 8 4 #FFFFF\n", 2, "unknown colour '#FFFFF'"},
        {"canvas 16\ndisc 8 8 4 #GG0000\n", 2, "unknown colour '#GG0000'"},
        {"canvas 16\ndisc 8 8 4 gold\n", 2, "unknown colour 'gold'"},
        {"canvas 16\ncolour 9lives #FFFFFF\n", 2, "'9lives' is not a colour name"},
        {"canvas 16\ndisc 8 8 -4 #FFFFFF\n", 2, "radius must not be negative"},
        {"canvas 16\ndisc 8 inf 4 #FFFFFF\n", 2, "'inf' is not a number (y)"},
        {"canvas 16\ndisc 8 nan 4 #FFFFFF\n", 2, "'nan' is not a number (y)"},
        {"canvas 16\ndisc 8 8000 4 #FFFFFF\n", 2, "y too far outside the canvas"},
        {"canvas 16\ndisc 8 8 4 #FFFFFF extra\n", 2, "unexpected text 'extra'"},
        {"canvas 16\npoly 0 0 16 0 #FFFFFF\n", 2, "needs at least 3 points"},
        {"canvas 16\npoly 0 0 16 0 8 #FFFFFF\n", 2, "'#FFFFFF' is not a number (y)"},
        {"canvas 16\ndisc 8 8 4 linear 0 0 16 16 #FFFFFF\n", 2, "a gradient needs at least two colours"},
        {"canvas 16\ndisc 8 8 4 radial 8 8 #FFFFFF #000000\n", 2, "'#FFFFFF' is not a number (gradient radius)"},
        {"canvas 16\nsizes 32 16\n", 2, "smallest size above largest"},
        {"canvas 16\nsizes 0 16\n", 2, "smallest size out of range"},
        {"canvas 16\narc 8 8 4 1 0 1000 #FFFFFF\n", 2, "end angle must be within -720..720 degrees"},
        {"", 0, "no canvas"},
    };
    for (const auto& c : cases)
        common::test::ExpectSourceError([](const std::string& text) { ParseIconSource(text, "test.icon"); },
                                        "test.icon", c);
}

// One text covers a trailing comment, a named colour with alpha, a negative coordinate and a
// change of size range between two shapes.
TEST(IconSource, ReadsColoursCommentsAndGradients) {
    const auto source = ParseIconSource(
        "# a gem\n"
        "canvas 32   # design units\n"
        "colour gold #FFD04080\n"
        "sizes 16 24\n"
        "poly 0 0 32 0 16 -8.5 linear 0 0 32 0 gold #000000 #FFFFFF\n"
        "sizes all\n"
        "line 2 0 0 8 8 16 4 gold\n",
        "gem.icon");
    EXPECT_EQ(source.canvas, 32.0f);
    ASSERT_EQ(source.shapes.size(), 2u);
    const auto& poly = source.shapes[0];
    EXPECT_EQ(poly.points.size(), 3u);
    EXPECT_EQ(poly.points[2].y, -8.5f);
    EXPECT_EQ(poly.paint.kind, icongen::PaintKind::Linear);
    // The four numbers after "linear" are its two end points, so the stops are gold, black and
    // white.
    ASSERT_EQ(poly.paint.stops.size(), 3u);
    EXPECT_NEAR(poly.paint.stops[0].a, 128.0f / 255.0f, 1e-6);
    // The polygon keeps the range in force when it was read, although "sizes all" follows it.
    EXPECT_EQ(poly.minSize, 16);
    EXPECT_EQ(poly.maxSize, 24);
    EXPECT_EQ(source.shapes[1].points.size(), 3u);
    EXPECT_EQ(source.shapes[1].width, 2.0f);
    EXPECT_EQ(source.shapes[1].minSize, 0);
}

TEST(IconRaster, DiscHasAnOpaqueMiddleSoftEdgeAndClearCorners) {
    const auto image = Draw("canvas 32\ndisc 16 16 12 #2060C0\n", 32);
    ASSERT_EQ(image.channels, 4);
    const Pixel middle = At(image, 16, 16);
    EXPECT_EQ(middle.a, 255);
    EXPECT_EQ(middle.r, 0x20);
    EXPECT_EQ(middle.b, 0xC0);
    EXPECT_EQ(At(image, 0, 0).a, 0);
    // The rim crosses pixel 27 on the middle row (16 + 12 = 28 is its far side).
    const Pixel rim = At(image, 27, 13);
    // The pixel's corner nearest the centre is 11.2 away and the farthest 12.4, so a rim at 12
    // covers only part of it.
    EXPECT_GT(rim.a, 0);
    EXPECT_LT(rim.a, 255);
    EXPECT_EQ(rim.b, 0xC0) << "edge pixels keep their colour, not a darkened one";
}

// Two polygons share a slanted edge that cuts through pixels. Blending each one's partial coverage
// in turn would let the background show along it; here each sample is settled before averaging, so
// alpha must be full everywhere.
TEST(IconRaster, ShapesSharingAnEdgeLeaveNoSeam) {
    const auto image = Draw(
        "canvas 30\n"
        "poly 0 0 17.3 0 12.7 30 0 30 #FF0000\n"
        "poly 17.3 0 30 0 30 30 12.7 30 #0000FF\n",
        24);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) ASSERT_EQ(At(image, x, y).a, 255) << x << "," << y;
}

// The first three checks look at about the same spot, some 8 to 12 units from the left edge, which
// the large disc covers and the small one does not. At size 32 the large disc is left out, so the
// spot is clear while the centre is still painted.
TEST(IconRaster, SizesLimitWhereAShapeIsDrawn) {
    const std::string text = "canvas 64\nsizes 16 24\ndisc 32 32 30 #FFFFFF\nsizes all\ndisc 32 32 4 #000000\n";
    EXPECT_EQ(At(Draw(text, 16), 2, 8).a, 255);
    EXPECT_EQ(At(Draw(text, 24), 3, 12).a, 255);
    EXPECT_EQ(At(Draw(text, 32), 4, 16).a, 0);
    EXPECT_EQ(At(Draw(text, 32), 16, 16).a, 255);
}

TEST(IconRaster, GradientsRunFromTheirFirstToTheirLastColour) {
    const auto linear = Draw("canvas 64\npoly 0 0 64 0 64 64 0 64 linear 0 0 64 0 #000000 #FFFFFF\n", 64);
    EXPECT_LT(At(linear, 0, 10).r, 8);
    EXPECT_GT(At(linear, 63, 10).r, 247);
    // The centre of pixel 32 lies at 32.5 of 64, which gives about 129.
    EXPECT_NEAR(At(linear, 32, 10).r, 128, 6);
    const auto radial = Draw("canvas 64\ndisc 32 32 32 radial 32 32 32 #FF0000 #00FF00 #0000FF\n", 64);
    EXPECT_GT(At(radial, 32, 32).r, 240);
    // Pixel 32,16 is about half the radius from the centre, where the second of three stops sits.
    // Pixel 32,1 is near the rim and so close to the last.
    EXPECT_GT(At(radial, 32, 16).g, 240);
    EXPECT_GT(At(radial, 32, 1).b, 200);
}

TEST(IconRaster, ArcAnglesRunClockwiseOnScreen) {
    // 0 to 180 degrees from +x through +y, which points down: the lower half.
    const auto image = Draw("canvas 32\narc 16 16 12 2 0 180 #FFFFFF\n", 32);
    // The band runs from 11 to 13 units from the centre. Row 28 lies within it below the centre,
    // and row 3 is its mirror image above, outside the angles.
    EXPECT_EQ(At(image, 16, 28).a, 255);
    EXPECT_EQ(At(image, 16, 3).a, 0);
}

// Checks that premultiplying is undone in the output: without the division, red would come out as
// 0x60 instead of 0xC0.
TEST(IconRaster, HalfTransparentPaintKeepsItsColourAndAlpha) {
    const auto image = Draw("canvas 8\npoly 0 0 8 0 8 8 0 8 #C0804080\n", 8);
    const Pixel p = At(image, 4, 4);
    EXPECT_EQ(p.r, 0xC0);
    EXPECT_EQ(p.g, 0x80);
    EXPECT_EQ(p.b, 0x40);
    EXPECT_EQ(p.a, 0x80);
}

TEST(IconRaster, ShadowFallsBehindOnTheOffsetSide) {
    const auto image = Draw("canvas 32\nshadow 4 4 2 #000000C0\ndisc 12 12 6 #FFFFFF\n", 32);
    EXPECT_EQ(At(image, 12, 12).r, 255) << "the shape stays on top";
    // This pixel is over 7 units from the shifted disc's centre at 16,16, whose radius is 6, so
    // only the blur can reach it.
    const Pixel below = At(image, 21, 21);
    EXPECT_GT(below.a, 0);
    EXPECT_EQ(below.r, 0);
    EXPECT_EQ(At(image, 3, 3).a, 0) << "nothing on the far side";
}

TEST(IconRaster, RejectsSizesOutOfRange) {
    // A canvas without shapes is a valid source, so what throws below is the size check.
    const auto source = ParseIconSource("canvas 8\n", "test.icon");
    EXPECT_THROW(RenderIcon(source, 0), SourceError);
    EXPECT_THROW(RenderIcon(source, icongen::kMaxIconSize + 1), SourceError);
}

}  // namespace
