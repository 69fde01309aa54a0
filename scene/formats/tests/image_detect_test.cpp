/*
 * Checks how a picture's format is chosen from its bytes and file name, and how loading by path
 * succeeds or fails. The pictures are one pixel in size and come from the fixture builders.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "common/file_bytes.h"
#include "fixtures.h"
#include "scene/formats/format_error.h"
#include "scene/formats/image.h"
#include "common/unicode_path.h"

namespace scene::formats {
namespace {

TEST(ImageDetect, SignaturesWinOverExtensions) {
    const auto jpeg = fixtures::EncodeJpeg(1, 1, {10, 20, 30});
    const auto bmp = fixtures::MakeBmp({.width = 1, .height = 1, .pixels = {0, 0, 0, 0}});
    const auto tga = fixtures::MakeTga(2, 1, 1, 24, 0, {0, 0, 0});
    struct Case {
        const std::vector<std::uint8_t>* bytes;
        const char* name;
        ImageFormat expected;
    };
    // JPEG and BMP data are recognised whatever the name says. TGA has no leading signature, so
    // the extension decides, in either case of letters: the same bytes count as TGA, BMP or
    // unknown.
    const Case cases[] = {
        {&jpeg, "a.jpg", ImageFormat::Jpeg}, {&jpeg, "a.tga", ImageFormat::Jpeg},   {&bmp, "a.jpg", ImageFormat::Bmp},
        {&tga, "a.TGA", ImageFormat::Tga},   {&tga, "a.png", ImageFormat::Unknown}, {&tga, "a.bmp", ImageFormat::Bmp},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DetectImageFormat(*c.bytes, c.name), c.expected) << c.name;
    }
    EXPECT_EQ(DecodeImage(jpeg, "icon.tga").width, 1);
    EXPECT_THROW(DecodeImage(tga, "a.png"), FormatError);
}

TEST(ImageFiles, LoadsByFileAndNamesMissingOnes) {
    const auto path = (std::filesystem::temp_directory_path() / "scene_formats_icon.tga").string();
    ASSERT_TRUE(common::WriteFileBytes(path, fixtures::MakeTga(2, 1, 1, 24, 0, {255, 0, 0})));
    const Image image = LoadImage(path);
    std::remove(path.c_str());
    // TGA stores blue first, so 255, 0, 0 is a blue pixel, and the reader adds opaque alpha.
    EXPECT_EQ(image.pixels, (std::vector<std::uint8_t>{0, 0, 255, 255}));
    try {
        LoadImage("textures/missing.jpg");
        FAIL() << "no error";
    } catch (const MissingFileError& error) {
        EXPECT_EQ(error.what(), "Could not open file: " + common::ShownPath("textures/missing.jpg"));
    }
}

}  // namespace
}  // namespace scene::formats
