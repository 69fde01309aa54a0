// The map's entity text as the game reads it: blocks from the map file's
// stream, lights and bots. (Block layout and class names: obsp_entity_test.)
#include <gtest/gtest.h>

#include "Unit1_entities.h"

namespace krellshot {
namespace {

// Builds an in-memory stream over the bytes of the text, so the reader can be tested without a map
// file.
scene::TStream StreamOf(const std::string& text) {
    return scene::TStream(std::vector<std::uint8_t>(text.begin(), text.end()), "test.obsp");
}

// This and kBot end in a closing brace and a line feed. Dropping those two characters gives the
// text a block has once read, which is why the tests below use size() - 2.
const std::string kLight = "{\n\"classname\" \"light\"\n\"origin\" \"10 20 30\"\n\"light\" \"300\"\n}\n";
const std::string kBot = "{\n\"classname\" \"bot_pos\"\n\"origin\" \"-5 0 2.5\"\n\"model_01\" \"grunt\"\n}\n";

TEST(ReadEntityBlock, TextRunsFromBraceThroughLastLineFeed) {
    scene::TStream stream = StreamOf(kLight + kBot);
    std::string block;
    ASSERT_TRUE(ReadEntityBlock(stream, block));
    EXPECT_EQ(block, kLight.substr(0, kLight.size() - 2));
    // The closing brace and its line feed are consumed although they are not returned, so the next
    // read starts at the following block.
    EXPECT_EQ(stream.Position(), kLight.size());
    ASSERT_TRUE(ReadEntityBlock(stream, block));
    EXPECT_EQ(block, kBot.substr(0, kBot.size() - 2));
    // At the end of the stream the call fails and also clears the string, which still held the bot
    // block.
    EXPECT_FALSE(ReadEntityBlock(stream, block));
    EXPECT_TRUE(block.empty());
}

struct LightCase {
    const char* name;
    std::string block;
    float a, b, c, intensity;
};

TEST(ParseLightEntity, Cases) {
    // The blocks have no closing brace, as ReadEntityBlock returns them. Malformed numbers give 0
    // rather than an error: "10  20 30" keeps a = 10 but loses both 20 and 30, and "1,5" reads as
    // 0, not 1, while the 2 and 3 after it still count.
    const LightCase cases[] = {
        {"plain", "{\n\"classname\" \"light\"\n\"origin\" \"10 20 30\"\n\"light\" \"300\"\n", 10, 20, 30, 300},
        {"signs and decimals", "{\n\"classname\" \"light\"\n\"origin\" \"-1.5 +2 3e1\"\n\"light\" \"12.5\"\n", -1.5f, 2,
         30, 12.5f},
        {"two spaces: b and c read 0", "{\n\"classname\" \"light\"\n\"origin\" \"10  20 30\"\n\"light\" \"300\"\n", 10,
         0, 0, 300},
        {"lines between class and origin are skipped",
         "{\n\"classname\" \"light\"\n\"_color\" \"1 1 1\"\n\"origin\" \"1 2 3\"\n\"light\" \"50\"\n\"x\" \"y\"\n", 1,
         2, 3, 50},
        {"any five-character key", "{\n\"classname\" \"light\"\n\"origin\" \"1 2 3\"\n\"power\" \"75\"\n", 1, 2, 3, 75},
        {"comma is not a decimal separator", "{\n\"classname\" \"light\"\n\"origin\" \"1,5 2 3\"\n\"light\" \"7\"\n", 0,
         2, 3, 7},
    };
    for (const LightCase& c : cases) {
        // No case expects -9, so an output the parser leaves unwritten fails the check.
        float a = -9, b = -9, cc = -9, intensity = -9;
        ParseLightEntity(c.block, a, b, cc, intensity);
        EXPECT_FLOAT_EQ(a, c.a) << c.name;
        EXPECT_FLOAT_EQ(b, c.b) << c.name;
        EXPECT_FLOAT_EQ(cc, c.c) << c.name;
        EXPECT_FLOAT_EQ(intensity, c.intensity) << c.name;
    }
}

TEST(ParseBotEntity, ModelAndOrigin) {
    float a = 0, b = 0, c = 0;
    std::string model;
    ParseBotEntity(kBot.substr(0, kBot.size() - 2), a, b, c, model);
    EXPECT_FLOAT_EQ(a, -5);
    EXPECT_FLOAT_EQ(b, 0);
    EXPECT_FLOAT_EQ(c, 2.5f);
    EXPECT_EQ(model, "grunt");
}

// The intensity starts at 1 and the model at "x", so the checks show that both are overwritten
// when their lines are absent.
TEST(ParseEntities, MissingOriginGivesValuesWithoutReadingPastTheText) {
    float a = 1, b = 1, c = 1, intensity = 1;
    ParseLightEntity("{\n\"classname\" \"light\"\n", a, b, c, intensity);
    EXPECT_FLOAT_EQ(intensity, 0);
    std::string model = "x";
    ParseBotEntity("{\n", a, b, c, model);
    EXPECT_EQ(model, "");
}

TEST(EntityPlacement, MapAxesAndAttenuation) {
    // The axes rotate: map (a, b, c) becomes world (b, c, a).
    EXPECT_EQ(MapToWorld(10, 20, 30), scene::TAffineVector(20, 30, 10));
    ASSERT_TRUE(LightLinearAttenuation(300).has_value());
    EXPECT_FLOAT_EQ(*LightLinearAttenuation(300), 2.5f / 300);
    EXPECT_FALSE(LightLinearAttenuation(0).has_value());
    EXPECT_FALSE(LightLinearAttenuation(-5).has_value());
    // The value is above zero, so a test of the sign alone would let it through.
    EXPECT_FALSE(LightLinearAttenuation(1e-45f).has_value());  // 2.5 / it is infinite
}

}  // namespace
}  // namespace krellshot
