/*
 * Checks ByteReader's reads in both byte orders and its behaviour at the end of the data, where a
 * failed read has to leave the position alone and clear ok().
 */
#include "common/byte_reader.h"

#include <gtest/gtest.h>

#include <array>

using common::ByteReader;

TEST(ByteReader, ReadsBothByteOrders) {
    const std::array<std::uint8_t, 8> bytes{0x01, 0x02, 0x03, 0x04, 0xFF, 0xFE, 0x00, 0x80};
    ByteReader reader(bytes);
    EXPECT_EQ(reader.u16le(), 0x0201);
    EXPECT_EQ(reader.u16be(), 0x0304);
    // FF FE with the low byte first is 0xFEFF, which as a signed 16-bit value is 65279 - 65536 =
    // -257.
    EXPECT_EQ(reader.i16le(), -257);
    EXPECT_EQ(reader.u16le(), 0x8000);
    EXPECT_TRUE(reader.ok());
    EXPECT_EQ(reader.remaining(), 0u);
}

TEST(ByteReader, ShortReadFailsWithoutMovingOrReadingPastTheEnd) {
    const std::array<std::uint8_t, 3> bytes{1, 2, 3};
    ByteReader reader(bytes);
    EXPECT_EQ(reader.u32le(), 0u);
    EXPECT_FALSE(reader.ok());
    EXPECT_EQ(reader.position(), 0u);
    char out[4] = {'x', 'x', 'x', 'x'};
    EXPECT_FALSE(reader.bytes(out, 4));
    // A failed copy clears the buffer rather than leaving the caller's old "x" in it.
    EXPECT_EQ(out[0], 0);
    EXPECT_TRUE(reader.view(4).empty());
}

TEST(ByteReader, SeekAndSkipAreChecked) {
    const std::array<std::uint8_t, 4> bytes{};
    ByteReader reader(bytes);
    // The position just past the last byte is valid; one further is not.
    EXPECT_TRUE(reader.seek(4));
    EXPECT_FALSE(reader.seek(5));
    ByteReader other(bytes);
    // The largest size_t would wrap round if simply added to a position. A fresh reader is used
    // because the first has already failed.
    EXPECT_FALSE(other.skip(std::size_t(-1)));
    EXPECT_FALSE(other.ok());
}

TEST(ByteReader, FixedStringStopsAtNul) {
    const std::array<std::uint8_t, 6> bytes{'a', 'b', 0, 'c', 'd', 'e'};
    ByteReader reader(bytes);
    EXPECT_EQ(reader.fixedString(4), "ab");
    // The first read used up all four bytes, including the "c" after the NUL, so this one starts
    // at "d".
    EXPECT_EQ(reader.fixedString(2), "de");
    EXPECT_TRUE(reader.ok());
}
