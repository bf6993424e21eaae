/*
 * Checks the two locators of JSON values by pointer against one fixed text. A single pointer gives
 * the byte range of its value, with a line and column counted from 1. An array pointer gives every
 * element's range in one call. A pointer the text does not have gives nothing.
 */
#include "inspect/JsonLocation.h"

#include <gtest/gtest.h>

namespace {

using lumstylemodel::inspect::detail::LocateArrayElements;
using lumstylemodel::inspect::detail::LocateJsonPointer;

// Keys holding '/' and '~' need the ~1 and ~0 escapes in pointers, a multi-byte key and an escaped
// quote test column counting and string skipping, and the nested layers give deep pointers.
std::string const s_text = "{\n"
                           "  \"a/b\": 1,\n"
                           "  \"m~n\": [true, {\"é\": \"x\\\"y\"}],\n"
                           "  \"layers\": [ {\"rules\": []}, {\"rules\": [ {\"k\": [1, 2]} , \"two\" ]} ]\n"
                           "}";

TEST(LocateJsonPointer, FindsTheValueItsLineAndColumn) {
    struct Case {
        std::string pointer;
        std::string value;
        std::size_t line;
        std::size_t column;
    };
    Case const cases[] = {
        {"", s_text, 1, 1},
        {"/a~1b", "1", 2, 10},
        {"/m~0n", "[true, {\"é\": \"x\\\"y\"}]", 3, 10},
        {"/m~0n/0", "true", 3, 11},
        // Columns count characters: "é" is two bytes and one column.
        {"/m~0n/1/é", "\"x\\\"y\"", 3, 23},
        {"/layers/1/rules/0/k/1", "2", 4, 52},
        {"/layers/1/rules/1", "\"two\"", 4, 58},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.pointer);
        auto const span = LocateJsonPointer(s_text, c.pointer);
        ASSERT_TRUE(span);
        // begin and end are byte offsets into the text, with end one past the value's last byte.
        EXPECT_EQ(s_text.substr(span->begin, span->end - span->begin), c.value);
        EXPECT_EQ(span->line, c.line);
        EXPECT_EQ(span->column, c.column);
    }
}

TEST(LocateJsonPointer, NoValueForPointersTheDocumentDoesNotHave) {
    // Among these: '-' and the leading zero in '01' are not taken as array indices, 'a' lacks the
    // leading slash, and the number under /a~1b has no children.
    for (char const *pointer : {"/missing", "/a~1b/0", "/m~0n/2", "/m~0n/-", "/m~0n/01", "/layers/0/rules/0", "a",
                                "/layers/x"}) {
        SCOPED_TRACE(pointer);
        EXPECT_FALSE(LocateJsonPointer(s_text, pointer));
    }
    // A text cut off mid-array has no value even where its prefix would hold one, and an empty
    // text has not even a root.
    EXPECT_FALSE(LocateJsonPointer("{\"a\": [1, ", "/a/1"));
    EXPECT_FALSE(LocateJsonPointer("", ""));
}

TEST(LocateArrayElements, GivesEveryElementInOnePass) {
    auto const spans = LocateArrayElements(s_text, "/layers/1/rules");
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_EQ(s_text.substr(spans[0].begin, spans[0].end - spans[0].begin), "{\"k\": [1, 2]}");
    EXPECT_EQ(s_text.substr(spans[1].begin, spans[1].end - spans[1].begin), "\"two\"");
    for (auto const &span : spans) {
        // Each element's line and column must match what PositionOf computes on its own from the
        // element's begin offset.
        auto const single = lumstylemodel::inspect::detail::PositionOf(s_text, span.begin);
        EXPECT_EQ(span.line, single.line);
        EXPECT_EQ(span.column, single.column);
    }
    EXPECT_TRUE(LocateArrayElements(s_text, "/layers/0/rules").empty());
    EXPECT_TRUE(LocateArrayElements(s_text, "/a~1b").empty());
}

} // namespace
