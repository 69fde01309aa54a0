#include "common/json_writer.h"

#include <gtest/gtest.h>

#include <limits>

TEST(JsonWriter, NestsObjectsAndArraysWithCommas) {
    common::JsonWriter json;
    json.beginObject().field("tick", 3).key("list").beginArray().value(1).value("a\"b\\").endArray();
    json.key("inner").beginObject().field("ok", true).endObject().endObject();
    EXPECT_EQ(json.str(), R"({"tick":3,"list":[1,"a\"b\\"],"inner":{"ok":true}})");
}

TEST(JsonWriter, NonFiniteNumbersBecomeNullAndControlCharsAreEscaped) {
    common::JsonWriter json;
    json.beginArray().value(std::numeric_limits<double>::infinity()).value(0.5).value("\x01").endArray();
    EXPECT_EQ(json.str(), "[null,0.5,\"\\u0001\"]");
}
