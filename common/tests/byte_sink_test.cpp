/*
 * Checks ByteSink by its exact bytes and by reading them back with ByteReader. Comparing bytes as
 * well as values matters, since a writer and a reader that shared the same wrong order would still
 * agree with each other. A last test covers patching a length field after the fact and taking the
 * bytes out of the sink.
 */
#include "common/byte_sink.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "common/byte_reader.h"

using common::ByteReader;
using common::ByteSink;

namespace {

// Each case writes one value, pins the bytes (least significant first, or
// most for the big-endian writes) and reads them back through ByteReader, so
// writer and reader agree on the order.
struct SinkCase {
    const char* name;
    std::function<void(ByteSink&)> write;
    std::vector<std::uint8_t> bytes;
    // Does the reading and the comparison itself, and must consume everything the case wrote,
    // because the loop then expects no bytes to remain.
    std::function<bool(ByteReader&)> readsBack;
};

TEST(ByteSink, WritesValuesThatByteReaderReadsBack) {
    // The float bytes follow from the IEEE 754 bits: -1.5f is 0xBFC00000, stored as 00 00 C0 BF.
    // NaN is tested with isnan because it never equals itself. A fixed string always keeps room
    // for its NUL, so "abcd" in a width of 3 leaves only "ab".
    const SinkCase cases[] = {
        {"u8", [](ByteSink& s) { s.u8(0xA5); }, {0xA5}, [](ByteReader& r) { return r.u8() == 0xA5; }},
        {"u16", [](ByteSink& s) { s.u16(0x1234); }, {0x34, 0x12}, [](ByteReader& r) { return r.u16le() == 0x1234; }},
        {"u16be",
         [](ByteSink& s) { s.u16be(0x1234); },
         {0x12, 0x34},
         [](ByteReader& r) { return r.u16be() == 0x1234; }},
        {"u32be",
         [](ByteSink& s) { s.u32be(0x89ABCDEF); },
         {0x89, 0xAB, 0xCD, 0xEF},
         [](ByteReader& r) { return r.u32be() == 0x89ABCDEF; }},
        {"i16 negative", [](ByteSink& s) { s.i16(-2); }, {0xFE, 0xFF}, [](ByteReader& r) { return r.i16le() == -2; }},
        {"u32",
         [](ByteSink& s) { s.u32(0x89ABCDEF); },
         {0xEF, 0xCD, 0xAB, 0x89},
         [](ByteReader& r) { return r.u32le() == 0x89ABCDEF; }},
        {"i32 lowest",
         [](ByteSink& s) { s.i32(std::numeric_limits<std::int32_t>::min()); },
         {0, 0, 0, 0x80},
         [](ByteReader& r) { return r.i32le() == std::numeric_limits<std::int32_t>::min(); }},
        {"f32",
         [](ByteSink& s) { s.f32(-1.5f); },
         {0x00, 0x00, 0xC0, 0xBF},
         [](ByteReader& r) { return r.f32le() == -1.5f; }},
        {"f32 NaN keeps its bits",
         [](ByteSink& s) { s.f32(std::numeric_limits<float>::quiet_NaN()); },
         {0x00, 0x00, 0xC0, 0x7F},
         [](ByteReader& r) { return std::isnan(r.f32le()); }},
        {"text has no terminator",
         [](ByteSink& s) { s.text("RIFF"); },
         {'R', 'I', 'F', 'F'},
         [](ByteReader& r) { return r.fixedString(4) == "RIFF"; }},
        {"fixed string padded",
         [](ByteSink& s) { s.fixedString("ab", 4); },
         {'a', 'b', 0, 0},
         [](ByteReader& r) { return r.fixedString(4) == "ab"; }},
        {"fixed string cut so a NUL ends it",
         [](ByteSink& s) { s.fixedString("abcd", 3); },
         {'a', 'b', 0},
         [](ByteReader& r) { return r.fixedString(3) == "ab"; }},
        {"c string",
         [](ByteSink& s) { s.cString("hi"); },
         {'h', 'i', 0},
         [](ByteReader& r) { return r.fixedString(3) == "hi"; }},
        {"fill",
         [](ByteSink& s) { s.fill(3, 0x7E); },
         {0x7E, 0x7E, 0x7E},
         [](ByteReader& r) { return r.u8() == 0x7E && r.u16le() == 0x7E7E; }},
    };
    for (const auto& c : cases) {
        // A new sink for each case, so the bytes compared are that case's alone.
        ByteSink sink;
        c.write(sink);
        EXPECT_EQ(sink.bytes(), c.bytes) << c.name;
        ByteReader reader(sink.bytes());
        EXPECT_TRUE(c.readsBack(reader)) << c.name;
        // A matching value is not enough: a short read returns zero, so ok() shows that the data
        // was really there.
        EXPECT_TRUE(reader.ok()) << c.name;
        EXPECT_EQ(reader.remaining(), 0u) << c.name;
    }
}

TEST(ByteSink, PatchRewritesAFieldInPlaceAndTakeEmptiesTheSink) {
    ByteSink sink;
    sink.u16(0xBEEF);
    // The field's offset has to be noted before the placeholder is written; here it is 2, just
    // after the 16-bit value.
    const std::size_t lengthField = sink.size();
    sink.u32(0);
    sink.raw("xyz", 3);
    // The total is known only now: 2 + 4 + 3 = 9 bytes, so the placeholder becomes 9, 0, 0, 0 and
    // the bytes around it stay as they were.
    sink.patchU32(lengthField, static_cast<std::uint32_t>(sink.size()));
    const std::vector<std::uint8_t> expected{0xEF, 0xBE, 9, 0, 0, 0, 'x', 'y', 'z'};
    EXPECT_EQ(sink.bytes(), expected);
    EXPECT_EQ(sink.take(), expected);
    EXPECT_EQ(sink.size(), 0u);
}

}  // namespace
