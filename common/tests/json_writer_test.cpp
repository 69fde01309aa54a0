/*
 * Builds small documents with JsonWriter's chained calls and compares the finished text exactly,
 * so commas, escapes and the absence of spaces all count.
 */
#include "common/json_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

TEST(JsonWriter, NestsObjectsAndArraysWithCommas) {
    common::JsonWriter json;
    // The writer places the commas itself: none before the first member, one before "list". The
    // value is the four characters a, quote, b, backslash, and the last two specials each gain a
    // backslash.
    json.beginObject().field("tick", 3).key("list").beginArray().value(1).value("a\"b\\").endArray();
    json.key("inner").beginObject().field("ok", true).endObject().endObject();
    EXPECT_EQ(json.str(), R"({"tick":3,"list":[1,"a\"b\\"],"inner":{"ok":true}})");
}

TEST(JsonWriter, NonFiniteNumbersBecomeNullAndControlCharsAreEscaped) {
    common::JsonWriter json;
    // JSON has no spelling for infinity, hence null; 0.5 is exact in binary, so its text is not a
    // matter of rounding.
    json.beginArray().value(std::numeric_limits<double>::infinity()).value(0.5).value("\x01").endArray();
    EXPECT_EQ(json.str(), "[null,0.5,\"\\u0001\"]");
}

// Every integer type writes its value, whichever of long or long long the
// platform's 64-bit type is (long has 32 bits on Windows).
TEST(JsonWriter, EveryIntegerTypeWritesItsValue) {
    common::JsonWriter json;
    json.beginArray()
        .value(static_cast<short>(-3))
        .value(-4)
        .value(5u)
        .value(-6L)
        .value(7UL)
        .value(std::numeric_limits<long long>::min())
        .value(std::numeric_limits<std::int64_t>::max())
        .value(std::numeric_limits<std::uint64_t>::max())
        .value(std::uint16_t{65535})
        .endArray();
    // The largest unsigned value, 18446744073709551615, would come out as -1 if it passed through
    // a signed 64-bit type, and through a double the long ones would lose digits.
    EXPECT_EQ(json.str(), "[-3,-4,5,-6,7,-9223372036854775808,9223372036854775807,18446744073709551615,65535]");
}
