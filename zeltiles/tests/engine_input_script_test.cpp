// The input script of replays and tests.
#include <gtest/gtest.h>

#include "input_script.h"

namespace {

// Checks how an input script turns text into the keys held on a given tick, and how it reports
// text it cannot read. The tests parse a script, then either read the keys back through HeldKeys
// or look for part of the error message. HeldKeys has the script fill a keyboard state and gathers
// the codes whose high bit is set, so its result rises by code whatever order the script used.
std::vector<std::uint8_t> HeldKeys(const InputScript& script, std::uint64_t tick) {
    platform::KeyboardState state;
    script.KeysAt(tick, state);
    std::vector<std::uint8_t> held;
    for (int code = 0; code < 256; ++code)
        if (state[code] & 0x80) held.push_back(static_cast<std::uint8_t>(code));
    return held;
}

TEST(InputScript, HoldsExactlyTheListedKeysUntilTheNextLine) {
    InputScript script;
    std::string error;
    ASSERT_TRUE(
        script.Parse("# walk right, jump, then let go\n"
                     "\n"
                     "3 RIGHT\n"
                     "  10 right up   # jumping\n"
                     "12\n"
                     "20 LCTRL SPACE ESC LEFT DOWN\n",
                     error))
        << error;
    EXPECT_TRUE(HeldKeys(script, 1).empty());
    EXPECT_TRUE(HeldKeys(script, 2).empty());
    EXPECT_EQ(HeldKeys(script, 3), (std::vector<std::uint8_t>{0xCD}));
    EXPECT_EQ(HeldKeys(script, 9), (std::vector<std::uint8_t>{0xCD}));
    // The script names right before up, but HeldKeys walks the codes upward, so 0xC8 comes first.
    EXPECT_EQ(HeldKeys(script, 10), (std::vector<std::uint8_t>{0xC8, 0xCD}));
    // A tick with no keys after it lets go of everything held since tick 10.
    EXPECT_TRUE(HeldKeys(script, 12).empty());
    EXPECT_EQ(HeldKeys(script, 20), (std::vector<std::uint8_t>{0x01, 0x1D, 0x39, 0xCB, 0xD0}));
    EXPECT_EQ(HeldKeys(script, 100000), HeldKeys(script, 20));
}

struct BadScript {
    const char* text;
    const char* expected;  // part of the message
    friend void PrintTo(const BadScript& c, std::ostream* os) { *os << c.text; }
};

class InputScriptErrors : public ::testing::TestWithParam<BadScript> {};

TEST_P(InputScriptErrors, NameTheirLine) {
    InputScript script;
    std::string error;
    EXPECT_FALSE(script.Parse(GetParam().text, error));
    EXPECT_NE(error.find(GetParam().expected), std::string::npos) << error;
}

// Blank and comment lines count towards the reported line number, and a repeated tick is refused
// just like a falling one.
INSTANTIATE_TEST_SUITE_P(Lines, InputScriptErrors,
                         ::testing::Values(BadScript{"1 SPACE\nfive LEFT\n", "line 2: \"five\" is not a tick"},
                                           BadScript{"# comment\n0 SPACE\n", "line 2:"},
                                           BadScript{"5 LEFT\n5 RIGHT\n", "line 2: tick 5 does not rise above tick 5"},
                                           BadScript{"5 LEFT\n\n4 RIGHT\n", "line 3: tick 4 does not rise"},
                                           BadScript{"1 SPACE\n2 LEFT JUMP\n", "line 2: unknown key \"JUMP\""},
                                           BadScript{"1 SPACE\n2 LEFT,RIGHT\n", "line 2: unknown key"},
                                           BadScript{"-3 LEFT\n", "line 1:"}, BadScript{"7x LEFT\n", "line 1:"}));

TEST(InputScript, AFailedParseKeepsNothing) {
    InputScript script;
    std::string error;
    ASSERT_TRUE(script.Parse("1 ESC\n", error));
    // The repeated tick makes the parse fail only after one good line has been read.
    EXPECT_FALSE(script.Parse("1 ESC\n1 ESC\n", error));
    EXPECT_EQ(HeldKeys(script, 1), (std::vector<std::uint8_t>{0x01})) << "the old script stays";
}

}  // namespace
