#include "common/text_case.h"

#include <gtest/gtest.h>

namespace common {
namespace {

TEST(TextCase, FoldsAsciiLettersOnly) {
    struct Case {
        std::string_view a, b;
        bool equal;
    };
    const Case cases[] = {
        {"LEGS_IDLE", "legs_idle", true},
        {"Tag_Weapon", "TAG_WEAPON", true},
        {"a", "ab", false},
        {"", "", true},
        {"[", "{", false},                // 0x5B and 0x7B differ by 0x20 but are not letters
        {"\xc3\x89", "\xc3\xa9", false},  // É and é in UTF-8 stay apart
        {"@", "`", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " ~ " + std::string(c.b));
        EXPECT_EQ(EqualsIgnoreCase(c.a, c.b), c.equal);
    }
    EXPECT_TRUE(StartsWithIgnoreCase("TORSO_ATTACK", "torso"));
    EXPECT_FALSE(StartsWithIgnoreCase("TOR", "torso"));
    EXPECT_TRUE(EndsWithIgnoreCase("wall.JPG", ".jpg"));
    EXPECT_FALSE(EndsWithIgnoreCase("jpg", ".jpg"));
    EXPECT_EQ(ToLowerAscii("Bot_Green.MD3"), "bot_green.md3");
}

}  // namespace
}  // namespace common
