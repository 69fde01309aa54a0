/*
 * Checks the JPEG and TGA writers on small generated gradients. JPEG output is decoded again with
 * libjpeg and compared within a tolerance, while TGA output is compared byte by byte at known
 * offsets. Both writers must also throw on pictures whose size, channel count or data length does
 * not fit.
 */
#include "modelkit/image_writers.h"

#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

using namespace modelkit;

namespace {

// Red grows with x and green with y, so a flipped or swapped picture shows up in the values. Both
// sides must be at least 2, because the divisors are width - 1 and height - 1.
common::RgbImage Gradient(int width, int height, int channels) {
    common::RgbImage image{width, height, channels, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            image.pixels.push_back(static_cast<std::uint8_t>(x * 255 / (width - 1)));
            image.pixels.push_back(static_cast<std::uint8_t>(y * 255 / (height - 1)));
            image.pixels.push_back(100);
            // Alpha is 0 in the left column only, which lets a test tell it from a constant.
            if (channels == 4) image.pixels.push_back(static_cast<std::uint8_t>(x == 0 ? 0 : 255));
        }
    return image;
}

// Decodes with libjpeg itself, as the games will.
common::RgbImage DecodeJpeg(const std::vector<std::uint8_t>& bytes) {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors;
    // The error manager has to be in place before the decompressor is created, since creation can
    // already report errors.
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), bytes.size());
    jpeg_read_header(&info, TRUE);
    // Reading the header sets a default output colour space, so this choice must come after it and
    // before decompression starts.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    common::RgbImage image{static_cast<int>(info.output_width), static_cast<int>(info.output_height), 3, {}};
    image.pixels.resize(static_cast<std::size_t>(image.width) * image.height * 3);
    while (info.output_scanline < info.output_height) {
        // jpeg_read_scanlines advances output_scanline, so the row pointer is worked out anew for
        // each call.
        JSAMPROW row = &image.pixels[static_cast<std::size_t>(info.output_scanline) * image.width * 3];
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return image;
}

}  // namespace

TEST(JpegWriter, DecodesBackToTheSamePicture) {
    // A 4-channel source must give the same colours; alpha has no place in the decoded picture and
    // is not compared.
    for (const int channels : {3, 4}) {
        const auto source = Gradient(64, 48, channels);
        const auto bytes = WriteJpeg(source, 95);
        ASSERT_GE(bytes.size(), 4u);
        EXPECT_EQ(bytes[0], 0xFF);
        EXPECT_EQ(bytes[1], 0xD8);
        const auto back = DecodeJpeg(bytes);
        ASSERT_EQ(back.width, 64);
        ASSERT_EQ(back.height, 48);
        // Corners, so a mirrored or shifted picture fails.
        auto at = [&](const common::RgbImage& im, int x, int y, int c) {
            return int(im.pixels[(static_cast<std::size_t>(y) * im.width + x) * im.channels + c]);
        };
        // JPEG is lossy, hence the tolerance of 12. The inner point (30, 20) has red 30 * 255 / 63
        // = 121 and green 20 * 255 / 47 = 108.
        for (const auto& [x, y] : {std::pair{0, 0}, {63, 0}, {0, 47}, {63, 47}, {30, 20}})
            for (int c = 0; c < 3; ++c) EXPECT_NEAR(at(back, x, y, c), at(source, x, y, c), 12) << x << "," << y;
    }
}

TEST(JpegWriter, RejectsBadPictures) {
    EXPECT_THROW(WriteJpeg(common::RgbImage{0, 4, 3, {}}), common::SourceError);
    EXPECT_THROW(WriteJpeg(common::RgbImage{2, 2, 3, std::vector<std::uint8_t>(5)}), common::SourceError);
    // Four bytes are the right amount for 2x2 with one channel, so only the channel count can
    // cause the throw.
    EXPECT_THROW(WriteJpeg(common::RgbImage{2, 2, 1, std::vector<std::uint8_t>(4)}), common::SourceError);
}

TEST(TgaWriter, HeaderAndBgrPixelsTopDown) {
    const auto source = Gradient(3, 2, 4);
    const auto bytes = WriteTga(source);
    ASSERT_EQ(bytes.size(), 18u + 3 * 2 * 4);
    EXPECT_EQ(bytes[0], 0);  // id length
    EXPECT_EQ(bytes[1], 0);  // no colour map
    EXPECT_EQ(bytes[2], 2);  // true colour
    EXPECT_EQ(bytes[12] | (bytes[13] << 8), 3);
    EXPECT_EQ(bytes[14] | (bytes[15] << 8), 2);
    EXPECT_EQ(bytes[16], 32);
    EXPECT_EQ(bytes[17], 0x28);  // top-down, 8 alpha bits
    // Pixel (2, 1), the last one: B G R A.
    const std::size_t last = 18 + 5 * 4;
    // Pixel (2, 1) has index 1 * 3 + 2 = 5. Its blue is the constant 100, so finding it first
    // proves the B, G, R order.
    EXPECT_EQ(bytes[last + 0], 100);
    EXPECT_EQ(bytes[last + 1], 255);
    EXPECT_EQ(bytes[last + 2], 255);
    EXPECT_EQ(bytes[last + 3], 255);
    EXPECT_EQ(bytes[18 + 3], 0);  // first pixel's alpha

    const auto rgb = WriteTga(Gradient(2, 2, 3));
    EXPECT_EQ(rgb.size(), 18u + 2 * 2 * 3);
    EXPECT_EQ(rgb[16], 24);
    EXPECT_EQ(rgb[17], 0x20);
}

TEST(TgaWriter, RejectsBadPictures) {
    // The buffer matches 70000 * 1 * 3 bytes, so only the width, above 65535, is at fault.
    EXPECT_THROW(WriteTga(common::RgbImage{70000, 1, 3, std::vector<std::uint8_t>(210000)}), common::SourceError);
    EXPECT_THROW(WriteTga(common::RgbImage{2, 2, 3, std::vector<std::uint8_t>(11)}), common::SourceError);
}
