// The parsed document under every reader: positions, malformed text and the
// limits, seen through the readers' errors.
#include <lumstylemodel/io/StyleDocuments.h>

#include "support/StyleDocumentErrors.h"

#include <gtest/gtest.h>

namespace {

using namespace lumstylemodel::io;
using testdocs::CaptureDocumentError;
using Kind = StyleDocumentError::Kind;

std::optional<StyleDocumentError> ReadPalettes(std::string_view text) {
    return CaptureDocumentError([&] { ReadPaletteDocument(text, "p.json"); });
}

TEST(JsonTreeTest, MalformedTextIsASyntaxErrorAtItsPlace) {
    using namespace std::string_literals;
    struct Case {
        std::string text;
        std::size_t line;
        std::size_t column;
        char const *problem;
    } const cases[] = {
        {"", 1, 1, "unexpected end of input"},
        {"{\"format\": ", 1, 12, "unexpected end of input"},
        {"{\"palettes\": [1,]}", 1, 17, "unexpected ']'"},
        {"{\"format\"\0: 1}"s, 1, 10, "a NUL byte"},
        {"{}\0{"s, 1, 3, "a NUL byte"},
        {"{\"format\": \"\xFF\"}", 1, 13, "ill-formed UTF-8"},
        {"{\"format\": \"a\tb\"}", 1, 14, "control character"},
        {"{\n  \"format\": 1e400\n}", 2, 13, "number overflow"},
        {"{} x", 1, 4, "invalid literal"},
        {"{\"a\": tru}", 1, 10, "invalid literal"},
        {"{\"a\": 1 // note\n}", 1, 9, "invalid literal"},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.text);
        auto const error = ReadPalettes(c.text);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->GetKind(), Kind::Syntax);
        EXPECT_EQ(error->GetLine(), c.line) << error->what();
        EXPECT_EQ(error->GetColumn(), c.column) << error->what();
        EXPECT_NE(error->GetProblem().find(c.problem), std::string::npos) << error->what();
    }
}

TEST(JsonTreeTest, ColumnsCountCharactersAndIgnoreAByteOrderMark) {
    auto const accented = ReadPalettes("{\"format\": \"lumstylemodel/palettes\", \"version\": 1,\n"
                                       " \"palettes\": [{\"id\": \"\xC3\xA9t\xC3\xA9\", \"colors\": 5}]}");
    ASSERT_TRUE(accented);
    EXPECT_EQ(accented->GetLine(), 2u);
    EXPECT_EQ(accented->GetColumn(), 39u);
    EXPECT_EQ(accented->GetPointer(), "/palettes/0/colors");

    auto const marked = ReadPalettes("\xEF\xBB\xBF{\"format\": 3, \"version\": 1}");
    ASSERT_TRUE(marked);
    EXPECT_EQ(marked->GetColumn(), 12u);
    EXPECT_EQ(marked->GetOffset(), 14u);
}

TEST(JsonTreeTest, PointersEscapeTildesAndSlashes) {
    auto const error = CaptureDocumentError([] {
        ReadStyleSheetDocument(R"({"format": "lumstylemodel/style-sheet", "version": 1, "properties": {"a/b~c": "x"}, "layers": []})",
                               "s.json");
    });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->GetPointer(), "/properties/a~1b~0c");
}

TEST(JsonTreeTest, NestingDeeperThanTheLimitIsRefusedWithoutRecursion) {
    for (std::size_t depth : {std::size_t(65), std::size_t(200000)}) {
        SCOPED_TRACE(depth);
        auto const error = ReadPalettes(std::string(depth, '[') + std::string(depth, ']'));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->GetKind(), Kind::Limit);
        EXPECT_EQ(error->GetColumn(), 65u);
    }
    // 64 levels are fine as JSON (the reader then finds no palette document).
    auto const deepest = ReadPalettes(std::string(64, '[') + std::string(64, ']'));
    ASSERT_TRUE(deepest);
    EXPECT_EQ(deepest->GetKind(), Kind::Type);
}

TEST(JsonTreeTest, AnArrayLongerThanTheLimitIsRefused) {
    std::string text = R"({"format": "lumstylemodel/palettes", "version": 1, "palettes": [)";
    for (int i = 0; i < (1 << 20) + 1; ++i)
        text += "0,";
    text.back() = ']';
    text += '}';
    auto const error = ReadPalettes(text);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->GetKind(), Kind::Limit);
    EXPECT_EQ(error->GetPointer(), "/palettes/1048576");
}

TEST(JsonTreeTest, ADocumentLargerThanTheLimitIsRefusedBeforeParsing) {
    std::string const text(std::size_t(64) << 20 | 1, ' ');
    auto const error = ReadPalettes(text);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->GetKind(), Kind::Limit);
    EXPECT_EQ(error->GetOffset(), 0u);
}

} // namespace
