// JSON text as every reader of ours parses it: nesting is bounded while parsing (the parse stops
// at the first bracket past the limit), brackets inside strings do not count, and numbers beyond
// the float range are refused with their path.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/FileRead.h"

namespace vt::test {
namespace {

std::string nested(int depth, const std::string& inside = "0") {
    return std::string(static_cast<std::size_t>(depth), '[') + inside +
           std::string(static_cast<std::size_t>(depth), ']');
}

TEST(JsonText, NestingIsBoundedWhileParsing) {
    struct Case {
        const char* what;
        std::string text;
        int maxDepth;
        const char* error;  // empty: parses
    };
    const Case cases[] = {
        {"at the limit", nested(kMaxJsonDepth), kMaxJsonDepth, ""},
        {"one past the limit", nested(kMaxJsonDepth + 1), kMaxJsonDepth, "nested deeper than 256 levels"},
        {"objects count as arrays do", "{\"a\":" + nested(kMaxJsonDepth) + "}", kMaxJsonDepth,
         "nested deeper than 256 levels"},
        {"brackets in strings are text", "[\"" + std::string(5000, '[') + "\\\"{{{\"]", kMaxJsonDepth, ""},
        {"deep and never closed", std::string(100000, '['), kMaxJsonDepth, "nested deeper than 256 levels"},
        {"closed and opened again stays shallow", nested(200) + "," + nested(200), kMaxJsonDepth, "not valid JSON"},
        {"a smaller limit", nested(4), 3, "nested deeper than 3 levels"},
        {"broken before it gets deep", "[[1,,[[[[", kMaxJsonDepth, "not valid JSON"},
        {"beyond float range", "{\"a\": [1, 1e39]}", kMaxJsonDepth, "the number at /a/1 is beyond the float range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        auto j = parseJsonText(c.text, error, c.maxDepth);
        if (*c.error == 0) {
            EXPECT_TRUE(j) << error;
            EXPECT_EQ(error, "");
        } else {
            EXPECT_FALSE(j);
            EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        }
    }
    // Two arrays side by side at the limit each: depth is the deepest, not the sum.
    std::string error;
    EXPECT_TRUE(parseJsonText("[" + nested(kMaxJsonDepth - 1) + "," + nested(kMaxJsonDepth - 1) + "]", error)) << error;
}

}  // namespace
}  // namespace vt::test
