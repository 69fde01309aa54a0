#include "common/project_version.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string_view>

// --version and the packages print this; a project() call that lost its
// VERSION would leave it empty.
TEST(ProjectVersion, IsMajorMinorPatch) {
    const std::string_view version = common::kProjectVersion;
    int numbers = 0;
    std::size_t at = 0;
    while (at < version.size()) {
        const std::size_t start = at;
        while (at < version.size() && std::isdigit(static_cast<unsigned char>(version[at]))) ++at;
        ASSERT_GT(at, start) << version;
        ++numbers;
        if (at < version.size()) {
            ASSERT_EQ(version[at], '.') << version;
            ++at;
            ASSERT_LT(at, version.size()) << version;
        }
    }
    EXPECT_EQ(numbers, 3) << version;
}
