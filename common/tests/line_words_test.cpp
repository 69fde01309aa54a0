/*
 * Covers the helpers that line-based text readers are built on: cutting a line into words,
 * trimming, reading numbers, and LineWords, which hands out a line's words one by one. The number
 * parsers answer nullopt for a bad word, while LineWords turns a bad or missing word into a
 * SourceError naming source and line. The last test fixes how that error words its message.
 */
#include "common/line_words.h"

#include <gtest/gtest.h>

#include <cstdint>

#include <cmath>

namespace common {
namespace {

// Runs of blanks yield no empty words, so an empty or blank line gives an empty list.
TEST(SplitWords, SplitsOnEveryBlank) {
    const struct {
        const char* line;
        std::vector<std::string> words;
    } cases[] = {
        {"", {}},
        {" \t\r\n", {}},
        {"brush 0 0", {"brush", "0", "0"}},
        {"\tface  +x\tt\r", {"face", "+x", "t"}},  // tabs, runs of blanks, a CR from a CRLF file
        {"a\vb\fc", {"a", "b", "c"}},
        {"#comment stays a word", {"#comment", "stays", "a", "word"}},
    };
    for (const auto& c : cases) EXPECT_EQ(SplitWords(c.line), c.words) << '"' << c.line << '"';
}

// Both functions must agree on what a blank is, including \v and \f; otherwise a line could look
// empty to one and not to the other.
TEST(Trim, TakesOffTheBlanksSplitWordsSplitsAt) {
    const struct {
        const char* text;
        const char* trimmed;
    } cases[] = {
        {"", ""},
        {" \t\r\n\v\f", ""},
        {"row ..xx..", "row ..xx.."},
        {"\t  two  words \r", "two  words"},  // blanks inside stay
        {"\vx\f", "x"},
    };
    for (const auto& c : cases) EXPECT_EQ(Trim(c.text), c.trimmed) << '"' << c.text << '"';
}

// The whole word must be used up, so "1x" and "1 " fail although they begin with a number. One
// leading plus is accepted, but not a second sign after it, as in "+-1".
TEST(ParseNumbers, TakeOnlyWordsThatAreWhollyNumbers) {
    const struct {
        const char* word;
        std::optional<double> value;
    } decimals[] = {
        {"12", 12},
        {"-0.5", -0.5},
        {"+2", 2},
        {"1e3", 1000},
        {".25", 0.25},
        {"", std::nullopt},
        {"x", std::nullopt},
        {"1x", std::nullopt},
        {"1 ", std::nullopt},
        {"+", std::nullopt},
        {"+-1", std::nullopt},
        {"--1", std::nullopt},
        {"1e999", std::nullopt},
    };
    for (const auto& c : decimals) {
        EXPECT_EQ(ParseNumber<double>(c.word), c.value) << c.word;
        const auto asFloat = ParseNumber<float>(c.word);
        // Must stop the test on a mismatch, since the comparison below dereferences c.value and
        // that is undefined when it is empty.
        ASSERT_EQ(asFloat.has_value(), c.value.has_value()) << c.word;
        if (asFloat) {
            EXPECT_EQ(*asFloat, static_cast<float>(*c.value)) << c.word;
        }
    }
    // Reading as double and narrowing afterwards rounds twice, which can differ from rounding
    // once.
    EXPECT_EQ(ParseNumber<float>("0.1"), 0.1f);  // rounded as the compiler rounds the literal

    const struct {
        const char* word;
        int base;
        std::optional<std::int64_t> value;
    } wholes[] = {
        {"255", 10, 255},
        {"-7", 10, -7},
        {"+7", 10, 7},
        {"ff", 16, 255},
        {"C0", 16, 192},
        {"1.5", 10, std::nullopt},
        {"ff", 10, std::nullopt},
        {"0x10", 16, std::nullopt},
        {"", 10, std::nullopt},
        {"4294967296", 10, 4294967296},  // past 32 bits, as long is on Windows
        {"-2147483649", 10, -2147483649},
        {"99999999999999999999999", 10, std::nullopt},
    };
    // Base 16 takes bare digits in either case, "C0" being 12 * 16 = 192, but no "0x" prefix. A
    // value beyond 64 bits gives nullopt instead of wrapping.
    for (const auto& c : wholes) EXPECT_EQ(ParseWholeNumber(c.word, c.base), c.value) << c.word;
}

TEST(LineWords, ReadsInOrderAndNamesTheSourceAndLine) {
    LineWords words("box 1 2.5 x", "hut.model", 7);
    // The argument is not looked up in the line; it names the expected item for the error message,
    // as "depth" and "material" show below.
    EXPECT_EQ(words.word("shape"), "box");
    EXPECT_EQ(words.integer("width"), 1);
    EXPECT_FLOAT_EQ(words.number("height"), 2.5f);
    try {
        words.number("depth");
        FAIL() << "'x' was read as a number";
    } catch (const SourceError& e) {
        EXPECT_STREQ(e.what(), "hut.model:7: 'x' is not a number (depth)");
        EXPECT_EQ(e.source(), "hut.model");
        EXPECT_EQ(e.line(), 7);
    }
    // The word that failed as a number was still consumed: nothing is left after "x", so the next
    // read reports a missing word.
    EXPECT_TRUE(words.done());
    try {
        words.word("material");
        FAIL() << "read past the end of the line";
    } catch (const SourceError& e) {
        EXPECT_STREQ(e.what(), "hut.model:7: missing material");
    }
    LineWords extra("a b", "s", 2);
    extra.word("first");
    // end() demands that the line is used up; "b" is still unread here.
    EXPECT_THROW(extra.end(), SourceError);
}

// The message grows with what is known: source and line, source only, or the bare text.
TEST(SourceError, SaysWhereAsMuchAsIsKnown) {
    EXPECT_STREQ(SourceError("song.txt", 3, "unknown command 'x'").what(), "song.txt:3: unknown command 'x'");
    EXPECT_STREQ(SourceError("song.txt", "no order line").what(), "song.txt: no order line");
    const SourceError whole("song.txt", "no order line");
    // Zero means that no line is known, so it must not appear in the message.
    EXPECT_EQ(whole.line(), 0);
    EXPECT_STREQ(SourceError("more than 31 samples").what(), "more than 31 samples");
}

}  // namespace
}  // namespace common
