/*
 * Writes small images to the temporary folder and reads them back, then feeds the reader files it
 * must refuse. Writing reports failure through its result and an optional error text, whereas
 * reading throws a FormatError that carries the path.
 */
#include "common/png_writer.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/file_bytes.h"
#include "common/format_error.h"

TEST(PngWriter, RoundTripsPixels) {
    // Width, height and channels come first, then 2 * 2 * 3 = 12 bytes, row by row; four different
    // colours would show swapped pixels or channels.
    common::RgbImage image{2, 2, 3, {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30}};
    const auto path = std::filesystem::temp_directory_path() / "common_png_roundtrip.png";
    std::string error;
    ASSERT_TRUE(common::WritePng(path.string(), image, &error)) << error;
    const common::RgbImage back = common::ReadPng(path.string());
    EXPECT_EQ(back.width, 2);
    EXPECT_EQ(back.height, 2);
    EXPECT_EQ(back.pixels, image.pixels);
    std::filesystem::remove(path);
}

TEST(PngWriter, RejectsMismatchedPixelCount) {
    // 4 * 4 * 3 calls for 48 bytes and only 10 are there, so the writer must refuse before using
    // the missing ones.
    common::RgbImage image{4, 4, 3, std::vector<std::uint8_t>(10)};
    std::string error;
    EXPECT_FALSE(common::WritePng("/tmp/never.png", image, &error));
    EXPECT_FALSE(error.empty());
}

TEST(PngReader, AFileThatIsNotAUsablePngIsNamed) {
    const auto folder = std::filesystem::temp_directory_path() / "common_png_reader";
    std::filesystem::create_directories(folder);
    const std::string missing = (folder / "missing.png").string();
    const std::string text = (folder / "text.png").string();
    const std::string cut = (folder / "cut.png").string();
    ASSERT_TRUE(common::WriteFileBytes(text, {'n', 'o', 't', ' ', 'p', 'n', 'g'}));
    const common::RgbImage image{8, 8, 3, std::vector<std::uint8_t>(8 * 8 * 3, 77)};
    ASSERT_TRUE(common::WritePng(cut, image));
    auto bytes = *common::ReadFileBytes(cut);
    // Half of a valid file still starts like a PNG, so the reader gets past the beginning and must
    // notice the early end.
    bytes.resize(bytes.size() / 2);
    ASSERT_TRUE(common::WriteFileBytes(cut, bytes));
    // The loop below catches the base class, so the more exact type for a missing file is checked
    // here.
    EXPECT_THROW(common::ReadPng(missing), common::MissingFileError);
    for (const std::string& path : {missing, text, cut}) {
        try {
            common::ReadPng(path);
            ADD_FAILURE() << path;
        } catch (const common::FormatError& error) {
            EXPECT_EQ(error.fileName(), path);
            EXPECT_FALSE(error.problem().empty());
        }
    }
    std::filesystem::remove_all(folder);
}
