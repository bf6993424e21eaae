// The parsed document under every reader: positions, malformed text and the
// limits, seen through the readers' errors.
#include <lumstylemodel/io/StyleDocuments.h>

#include "support/StyleDocumentErrors.h"

#include <gtest/gtest.h>

namespace {

using namespace lumstylemodel::io;
using testdocs::CaptureDocumentError;
using Kind = StyleDocumentError::Kind;

// Runs the palette reader on the text under the name "p.json" and hands back only the error it
// raises, so each test checks kind, line, column and pointer rather than a document.
std::optional<StyleDocumentError> ReadPalettes(std::string_view text) {
    return CaptureDocumentError([&] { ReadPaletteDocument(text, "p.json"); });
}

TEST(JsonTreeTest, MalformedTextIsASyntaxErrorAtItsPlace) {
    using namespace std::string_literals;
    // line and column are 1-based places of the reported character; problem is a piece of the
    // message, matched below as a substring so the message may say more.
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
        {"{\"a\": tru}", 1, 7, "invalid literal"},
        {"{\"a\": 1 // note\n}", 1, 9, "invalid literal"},
    };
    // Worked example: in "{\"palettes\": [1,]}" the ']' is the 17th character, so the stray comma
    // is not what gets reported. "{\"format\": " has 11 characters, so end of input is placed at
    // column 12, one past the last. The s suffix keeps the NUL inside the two NUL texts, which a
    // plain literal would cut off there.
    for (Case const &c : cases) {
        SCOPED_TRACE(c.text);
        auto const error = ReadPalettes(c.text);
        // ASSERT ends the whole test, not only this case, so a text that reads without error hides
        // every later case.
        ASSERT_TRUE(error);
        EXPECT_EQ(error->GetKind(), Kind::Syntax);
        EXPECT_EQ(error->GetLine(), c.line) << error->what();
        EXPECT_EQ(error->GetColumn(), c.column) << error->what();
        EXPECT_NE(error->GetProblem().find(c.problem), std::string::npos) << error->what();
        EXPECT_EQ(CompareJsonReaders(c.text), "");
    }
}

// Each kind of syntax error names the first character of the offending
// token; a character a string may not hold is named itself.
TEST(JsonTreeTest, SyntaxErrorsPointAtTheFirstCharacterOfTheOffendingToken) {
    using namespace std::string_literals;
    struct Case {
        char const *name;
        std::string text;
        std::size_t line;
        std::size_t column;
    } const cases[] = {
        {"missing comma before a key", "{\"format\": \"x\",\n  \"version\": 1 \"layers\": []}", 2, 16},
        {"missing comma before a string", "[\"a\" \"bc\"]", 1, 6},
        {"missing comma before a literal", "[1 true]", 1, 4},
        {"missing comma before a number", "[true 12345]", 1, 7},
        {"missing comma before an object", "[1 {}]", 1, 4},
        {"missing colon", "{\"a\" \"b\"}", 1, 6},
        {"a separator in place of a colon", "{\"a\" , 1}", 1, 6},
        {"a key that is no string", "{\"a\": 1, 2: 3}", 1, 10},
        {"a number for a key", "{12345: 1}", 1, 2},
        {"a closing bracket of the wrong kind", "{\"a\": [1}", 1, 9},
        {"a separator before a closing bracket", "[1,\n  ]", 2, 3},
        {"a literal misspelt", "[nul]", 1, 2},
        {"a literal broken by a bracket", "{\"a\": tru}", 1, 7},
        {"a number without digits", "[-x]", 1, 2},
        {"a number without a fraction", "[1.e5]", 1, 2},
        {"a number beyond any double", "[1, 1e400]", 1, 5},
        {"text after the document", "{}  {}", 1, 5},
        {"a comment", "[1 // two\n]", 1, 4},
        {"unexpected end of input", "{\"a\": [1, ", 1, 11},
        {"a control character in a string", "[\"ab\tc\"]", 1, 5},
        {"an invalid escape", "[\"ab\\qc\"]", 1, 6},
        {"ill-formed UTF-8 in a string", "[\"ab\xFF\"]", 1, 5},
        {"a long key then a missing colon", "{\"" + std::string(300, 'k') + "\" 1}", 1, 305},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        auto const error = ReadPalettes(c.text);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->GetKind(), Kind::Syntax) << error->what();
        EXPECT_EQ(error->GetLine(), c.line) << error->what();
        EXPECT_EQ(error->GetColumn(), c.column) << error->what();
        EXPECT_EQ(CompareJsonReaders(c.text), "");
    }
}

TEST(JsonTreeTest, ColumnsCountCharactersAndIgnoreAByteOrderMark) {
    auto const accented = ReadPalettes("{\"format\": \"lumstylemodel/palettes\", \"version\": 1,\n"
                                       " \"palettes\": [{\"id\": \"\xC3\xA9t\xC3\xA9\", \"colors\": 5}]}");
    ASSERT_TRUE(accented);
    EXPECT_EQ(accented->GetLine(), 2u);
    EXPECT_EQ(accented->GetColumn(), 39u);
    EXPECT_EQ(accented->GetPointer(), "/palettes/0/colors");

    // EF BB BF is the UTF-8 byte order mark. Column 12 counts from the brace after the mark, while
    // offset 14 is 0-based and counts bytes from the start of the text with the mark included: 3 +
    // 11.
    auto const marked = ReadPalettes("\xEF\xBB\xBF{\"format\": 3, \"version\": 1}");
    ASSERT_TRUE(marked);
    EXPECT_EQ(marked->GetColumn(), 12u);
    EXPECT_EQ(marked->GetOffset(), 14u);
}

// JSON Pointer escaping turns "~" into "~0" and "/" into "~1", so the key "a/b~c" stays one
// segment.
TEST(JsonTreeTest, PointersEscapeTildesAndSlashes) {
    auto const error = CaptureDocumentError([] {
        ReadStyleSheetDocument(R"({"format": "lumstylemodel/style-sheet", "version": 1, "properties": {"a/b~c": "x"}, "layers": []})",
                               "s.json");
    });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->GetPointer(), "/properties/a~1b~0c");
}

// Both depths fail at column 65, the first bracket past 64 levels. The reader stops there, so the
// remaining brackets of the long case never move the position.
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
    // The error is Type, not Limit, because 64 nested arrays parse and only the palette reader
    // then refuses the content.
    EXPECT_EQ(deepest->GetKind(), Kind::Type);
}

TEST(JsonTreeTest, AnArrayLongerThanTheLimitIsRefused) {
    std::string text = R"({"format": "lumstylemodel/palettes", "version": 1, "palettes": [)";
    // (1 << 20) + 1 is 1,048,577 values, one past the limit. The loop leaves a trailing comma,
    // which the next line turns into the closing bracket.
    for (int i = 0; i < (1 << 20) + 1; ++i)
        text += "0,";
    text.back() = ']';
    text += '}';
    auto const error = ReadPalettes(text);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->GetKind(), Kind::Limit);
    // Index 1048576 is the 1,048,577th value, the first one the limit does not allow.
    EXPECT_EQ(error->GetPointer(), "/palettes/1048576");
    EXPECT_EQ(CompareJsonReaders(text), "");
}

TEST(JsonTreeTest, ADocumentLargerThanTheLimitIsRefusedBeforeParsing) {
    // << binds tighter than |, so the text is (64 << 20) | 1 = 67,108,865 bytes, one past 64 MiB.
    // All spaces would parse as end of input, so a Limit error at offset 0 shows the size is
    // checked first.
    std::string const text(std::size_t(64) << 20 | 1, ' ');
    auto const error = ReadPalettes(text);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->GetKind(), Kind::Limit);
    EXPECT_EQ(error->GetOffset(), 0u);
}

} // namespace
