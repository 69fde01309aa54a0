/*
 * Holds the project's float reading and writing to the behaviour of std::from_chars and
 * std::to_chars. One table of texts is run through each reader, for double and float: the general
 * function, the strtod form and, where the library has it, the standard one. That last run checks
 * the table itself, so a wrong row cannot pass as a rule. Writing is checked the same way, with a
 * second table and two writers.
 */
#include "common/float_chars.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// A text and what reading it must give; the reader may stop early, so a valid start followed by
// other characters is no error.
struct Case {
    const char* text;
    // For "12abc" this is 2, and for "0x1p3" it is 1, since only the leading zero is read. On a
    // range error the whole number still counts: 5 for "1e999".
    std::size_t used;  // characters read
    std::errc error;
    double value;  // when read; NaN stands for "not a number"
};

// What std::from_chars answers for these; every reader here must answer the same.
const Case kCases[] = {
    {"0.02", 4, std::errc(), 0.02},
    {"-0.5", 4, std::errc(), -0.5},
    {"1e3", 3, std::errc(), 1000.0},
    {"12abc", 2, std::errc(), 12.0},
    {".25", 3, std::errc(), 0.25},
    {"1e", 1, std::errc(), 1.0},
    {"0x1p3", 1, std::errc(), 0.0},
    {"-0x10", 2, std::errc(), -0.0},
    {"inf", 3, std::errc(), HUGE_VAL},
    {"-infinity", 9, std::errc(), -HUGE_VAL},
    {"nan", 3, std::errc(), NAN},
    {"", 0, std::errc::invalid_argument, 0},
    {"+1", 0, std::errc::invalid_argument, 0},
    {" 1", 0, std::errc::invalid_argument, 0},
    {"-", 0, std::errc::invalid_argument, 0},
    {".", 0, std::errc::invalid_argument, 0},
    {"e5", 0, std::errc::invalid_argument, 0},
    {"1e999", 5, std::errc::result_out_of_range, 0},
};

// Number is named by the caller, as it cannot be deduced from the reader; it decides which
// overload the lambda reaches.
template <typename Number, typename Reader>
void ExpectCases(Reader read, const char* name) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(name) + " \"" + c.text + "\"");
        const std::string text = c.text;
        // A start value that no row yields, so an untouched result can be told from a written one.
        Number value = Number(7);
        const auto [ptr, error] = read(text.data(), text.data() + text.size(), value);
        EXPECT_EQ(ptr - text.data(), static_cast<std::ptrdiff_t>(c.used));
        EXPECT_EQ(error, c.error);
        // NaN needs a branch of its own further down, because it compares unequal even to itself.
        if (c.error != std::errc()) {
            EXPECT_EQ(value, Number(7)) << "an error leaves the value as it was";
        } else if (std::isnan(c.value)) {
            EXPECT_TRUE(std::isnan(value));
        } else {
            // For float the table's double is narrowed first: 0.02 as a float is not equal to 0.02
            // as a double.
            EXPECT_EQ(value, static_cast<Number>(c.value));
            // -0.0 == 0.0 holds, so only the sign bit shows that "-0x10" was read as minus zero.
            EXPECT_EQ(std::signbit(value), std::signbit(c.value));
        }
    }
}

TEST(FloatFromChars, ReadsAsFromCharsDoes) {
    ExpectCases<double>([](const char* f, const char* l, double& v) { return common::FloatFromChars(f, l, v); },
                        "double");
    ExpectCases<float>([](const char* f, const char* l, float& v) { return common::FloatFromChars(f, l, v); }, "float");
}

// Called by name, so this form is tested also where the standard library can read floats itself.
TEST(FloatFromChars, StrtodFormReadsAsFromCharsDoes) {
    ExpectCases<double>([](const char* f, const char* l, double& v) { return common::FloatFromCharsByStrtod(f, l, v); },
                        "double");
    ExpectCases<float>([](const char* f, const char* l, float& v) { return common::FloatFromCharsByStrtod(f, l, v); },
                       "float");
}

#if defined(__cpp_lib_to_chars)
// The table itself is what the standard library answers.
TEST(FloatFromChars, TableIsTheStandardLibrarys) {
    ExpectCases<double>([](const char* f, const char* l, double& v) { return std::from_chars(f, l, v); }, "double");
    ExpectCases<float>([](const char* f, const char* l, float& v) { return std::from_chars(f, l, v); }, "float");
}
#endif

// Stops at the end given, not at the end of the characters in memory.
TEST(FloatFromChars, StopsAtTheEndGiven) {
    const std::string text = "2.75123";
    double value = 0;
    // The end lies after "2.75", though the digits "123" follow in memory. strtod knows no end
    // pointer and would read on to 2.75123 if given this text directly.
    const auto [ptr, error] = common::FloatFromCharsByStrtod(text.data(), text.data() + 4, value);
    EXPECT_EQ(error, std::errc());
    EXPECT_EQ(ptr, text.data() + 4);
    EXPECT_EQ(value, 2.75);
}

// The shortest text that reads back the same: a table of what
// std::to_chars writes, and, where it exists, std::to_chars itself.
TEST(FloatToChars, WritesTheShortestTextThatReadsBack) {
    // The rows cover signs, plain and exponent notation, and values such as 0.1f, whose nearest
    // float is not exactly 0.1 but whose shortest text is.
    const struct {
        float value;
        const char* text;
    } kWritten[] = {{0.5f, "0.5"},     {-12.25f, "-12.25"},   {0.1f, "0.1"},     {3.1415927f, "3.1415927"},
                    {1e-05f, "1e-05"}, {123.456f, "123.456"}, {-0.75f, "-0.75"}, {1.5e+10f, "1.5e+10"}};
    for (const auto& c : kWritten) {
        for (auto write : {&common::FloatToChars, &common::FloatToCharsByPrintf}) {
            char buffer[32];
            const auto [end, error] = write(buffer, buffer + sizeof buffer, c.value);
            EXPECT_EQ(error, std::errc());
            // The writer adds no terminator that the test relies on; the text is bounded by the
            // returned end.
            EXPECT_EQ(std::string(buffer, end), c.text);
        }
#if defined(__cpp_lib_to_chars)
        char buffer[32];
        const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, c.value);
        EXPECT_EQ(std::string(buffer, end), c.text) << "the table is the standard library's";
#endif
    }
    // "0.25" needs four characters, so two are too few and the writer must report it.
    char small[2];
    EXPECT_EQ(common::FloatToCharsByPrintf(small, small + sizeof small, 0.25f).ec, std::errc::value_too_large);
}

}  // namespace
