/*
 * Encodes a two-colour picture with libjpeg and checks that the reader returns it as RGBA, then
 * feeds the reader broken streams and expects a FormatError that names the file.
 */
#include <gtest/gtest.h>

#include "fixtures.h"
#include "scene/formats/format_error.h"
#include "scene/formats/image.h"

namespace scene::formats {
namespace {

// 16 x 8: left half red, right half blue.
std::vector<std::uint8_t> SplitPicture() {
    std::vector<std::uint8_t> rgb;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) {
            const bool left = x < 8;
            rgb.insert(rgb.end(), {std::uint8_t(left ? 255 : 0), 0, std::uint8_t(left ? 0 : 255)});
        }
    }
    return rgb;
}

TEST(JpegReader, DecodesToRgbaRows) {
    const auto jpeg = fixtures::EncodeJpeg(16, 8, SplitPicture());
    const Image image = DecodeJpeg(jpeg, "boom.jpg");
    ASSERT_EQ(image.width, 16);
    ASSERT_EQ(image.height, 8);
    ASSERT_EQ(image.pixels.size(), 16u * 8u * 4u);
    // Four bytes per pixel with rows from the top: pixel (2, 3) starts at (3 * 16 + 2) * 4 = 200.
    const auto at = [&](int x, int y, int channel) { return int(image.pixels[(y * 16 + x) * 4 + channel]); };
    // Lossy: compare with a margin, away from the edge between the halves.
    EXPECT_GT(at(2, 3, 0), 200);
    EXPECT_LT(at(2, 3, 2), 60);
    EXPECT_LT(at(13, 6, 0), 60);
    EXPECT_GT(at(13, 6, 2), 200);
    // JPEG carries no alpha, so the reader must fill in 255; this one can be compared exactly.
    EXPECT_EQ(at(0, 0, 3), 255);
    EXPECT_EQ(at(15, 7, 3), 255);
}

TEST(JpegReader, RejectsDamagedStreams) {
    const auto jpeg = fixtures::EncodeJpeg(16, 8, SplitPicture());
    const std::vector<std::vector<std::uint8_t>> damaged = {
        {0xFF, 0xD8},
        {0xFF, 0xD8, 0xFF, 0xE0, 0x00},
        std::vector<std::uint8_t>(jpeg.begin(), jpeg.begin() + 40),
        std::vector<std::uint8_t>(jpeg.begin(), jpeg.begin() + static_cast<long>(jpeg.size() * 3 / 4)),
        {'n', 'o', 't', ' ', 'j', 'p', 'e', 'g'},
        {},
    };
    for (const auto& bytes : damaged) {
        try {
            DecodeJpeg(bytes, "textures/broken.jpg");
            // Does not leave the test, so the remaining streams are still tried.
            ADD_FAILURE() << bytes.size() << " bytes accepted";
        } catch (const FormatError& error) {
            EXPECT_NE(std::string(error.what()).find("textures/broken.jpg"), std::string::npos) << error.what();
        }
    }
}

}  // namespace
}  // namespace scene::formats
