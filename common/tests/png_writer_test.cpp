#include "common/png_writer.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(PngWriter, RoundTripsPixels) {
    common::RgbImage image{2, 2, 3, {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30}};
    const auto path = std::filesystem::temp_directory_path() / "common_png_roundtrip.png";
    std::string error;
    ASSERT_TRUE(common::WritePng(path.string(), image, &error)) << error;
    common::RgbImage back;
    ASSERT_TRUE(common::ReadPng(path.string(), &back, &error)) << error;
    EXPECT_EQ(back.width, 2);
    EXPECT_EQ(back.height, 2);
    EXPECT_EQ(back.pixels, image.pixels);
    std::filesystem::remove(path);
}

TEST(PngWriter, RejectsMismatchedPixelCount) {
    common::RgbImage image{4, 4, 3, std::vector<std::uint8_t>(10)};
    std::string error;
    EXPECT_FALSE(common::WritePng("/tmp/never.png", image, &error));
    EXPECT_FALSE(error.empty());
}
