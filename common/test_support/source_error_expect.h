#pragma once
// The content tools' error tables: a source with a mistake is refused with a
// common::SourceError naming the source, the line and the complaint.
#include <gtest/gtest.h>

#include <string>

#include "common/source_error.h"

namespace common::test {

// One row: the source text, the line the mistake is on (0: the source as a
// whole, seen at its end) and a part of the complaint.
struct SourceErrorCase {
    std::string text;
    int line;
    std::string complaint;
};

// Runs read(text) and expects it to throw "source:line: ...complaint..."
// (or "source: ...complaint..." for line 0).
template <typename Read>
void ExpectSourceError(const Read& read, const std::string& source, const SourceErrorCase& c) {
    SCOPED_TRACE("source text: " + c.text);
    try {
        read(c.text);
        ADD_FAILURE() << "accepted";
    } catch (const SourceError& error) {
        const std::string what = error.what();
        const std::string where = c.line > 0 ? source + ":" + std::to_string(c.line) + ": " : source + ": ";
        EXPECT_EQ(error.source(), source) << what;
        EXPECT_EQ(error.line(), c.line) << what;
        EXPECT_EQ(what.rfind(where, 0), 0u) << what;
        EXPECT_NE(what.find(c.complaint, where.size()), std::string::npos)
            << "wanted \"" << c.complaint << "\" in: " << what;
    }
}

}  // namespace common::test
