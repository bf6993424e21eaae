/*
 * Tests ReadCsv's handling of separators, quotes, line ends, byte-order marks and UTF-8, the place
 * and text of each CsvError it throws, and FindInvalidUtf8 on its own. A CsvTable holds the header
 * and the data column by column, so RowsOf turns it back into rows for comparison.
 */
#include <lumstylemodel/chart/CsvReader.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumstylemodel::chart {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// The data rows of a table, row by row.
Rows RowsOf(CsvTable const &table) {
    // Every column holds GetRowCount entries, so column[r] stays in range.
    Rows rows(table.GetRowCount());
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (auto const &column : table.columns)
            rows[r].push_back(column[r]);
    return rows;
}

TEST(CsvReader, ReadsFieldsAsWritten) {
    struct Case {
        char const *name;
        std::string text;
        std::vector<std::string> header;
        Rows rows;
    };
    // Fields keep their blanks and text as written; quotes come off only around a quoted field,
    // where a doubled quote stands for one quote and separators and line ends are kept.
    std::vector<Case> const cases = {
        {"plain", "a,b\n1,2\n3,4\n", {"a", "b"}, {{"1", "2"}, {"3", "4"}}},
        {"no final line end", "a,b\n1,2", {"a", "b"}, {{"1", "2"}}},
        {"CRLF line ends", "a,b\r\n1,2\r\n", {"a", "b"}, {{"1", "2"}}},
        {"blanks are kept", "a, b\n 1 ,2\n", {"a", " b"}, {{" 1 ", "2"}}},
        {"empty fields", "a,b,c\n,,\n1,,3\n", {"a", "b", "c"}, {{"", "", ""}, {"1", "", "3"}}},
        {"trailing separator gives an empty field", "a,b\n1,", {"a", "b"}, {{"1", ""}}},
        {"empty lines are skipped", "\n\na,b\n\n1,2\n\r\n\n3,4\n\n", {"a", "b"}, {{"1", "2"}, {"3", "4"}}},
        {"quoted separators and quotes", "a,b\n\"x,y\",\"say \"\"hi\"\"\"\n", {"a", "b"}, {{"x,y", "say \"hi\""}}},
        {"quoted line ends", "a,b\n\"one\ntwo\",\"three\r\nfour\"\n", {"a", "b"}, {{"one\ntwo", "three\r\nfour"}}},
        {"quoted empty field", "a,b\n\"\",x\n", {"a", "b"}, {{"", "x"}}},
        {"quoted header", "\"first name\",\"a,b\"\nx,y\n", {"first name", "a,b"}, {{"x", "y"}}},
        {"byte-order mark", "\xEF\xBB\xBF" "a\n1\n", {"a"}, {{"1"}}},
        {"UTF-8 text", "city,temp\nZ\xC3\xBCrich,3\n\xE6\x9D\xB1\xE4\xBA\xAC,9\n", {"city", "temp"},
         {{"Z\xC3\xBCrich", "3"}, {"\xE6\x9D\xB1\xE4\xBA\xAC", "9"}}},
        {"one column", "a\n1\n2\n", {"a"}, {{"1"}, {"2"}}},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        CsvTable const table = ReadCsv(c.text, "t.csv");
        EXPECT_EQ(table.header, c.header);
        EXPECT_EQ(RowsOf(table), c.rows);
    }
}

TEST(CsvReader, RowLinesCountEveryLineEnd) {
    CsvTable const table = ReadCsv("a,b\n\"x\ny\",1\n\n2,3\n", "t.csv");
    EXPECT_EQ(table.rowLines, (std::vector<std::size_t>{2, 5}));
}

TEST(CsvReader, ReportsWhereAndWhatIsWrong) {
    struct Case {
        char const *name;
        std::string text;
        std::size_t row;
        std::size_t column;
        std::size_t line;
        char const *problem;
    };
    std::vector<Case> const cases = {
        {"empty document", "", 1, 1, 1, "the document is empty; expected a header row"},
        {"only blank lines", "\n\r\n\n", 1, 1, 4, "the document is empty; expected a header row"},
        {"no data rows", "a,b\n", 2, 1, 2, "the document has a header row and no data rows"},
        {"short row", "a,b,c\n1,2,3\n4,5\n", 3, 3, 3, "the row has 2 fields and the header 3"},
        {"long row", "a,b\n1,2\n\n3,4,5\n", 3, 3, 4, "the row has 3 fields and the header 2"},
        {"one field for two", "a,b\n1\n", 2, 2, 2, "the row has 1 field and the header 2"},
        {"empty header name", "a,,c\n1,2,3\n", 1, 2, 1, "the header names no field here; every column needs a name"},
        {"repeated header name", "a,b,a\n1,2,3\n", 1, 3, 1, "the header names \"a\" twice"},
        {"quote inside an unquoted field", "a,b\n1,x\"y\n", 2, 2, 2,
         "a quote inside an unquoted field; quote the whole field and double the quote"},
        {"text after a closing quote", "a,b\n\"x\"y,2\n", 2, 1, 2, "text after the closing quote of the field"},
        {"unclosed quote", "a,b\n1,2\n3,\"four\nfive\n", 3, 2, 3, "the quoted field is never closed"},
        {"bare carriage return", "a,b\n1,2\r3\n", 2, 2, 2,
         "a carriage return without a line feed; quote the field to keep it"},
        {"invalid UTF-8", "a,b\n1,\xC3(\n", 2, 2, 2, "the field is not UTF-8 text (byte 1 of the field)"},
        {"overlong UTF-8", "a\n\xC0\xAF\n", 2, 1, 2, "the field is not UTF-8 text (byte 1 of the field)"},
        {"UTF-8 surrogate", "a\nok\xED\xA0\x80\n", 2, 1, 2, "the field is not UTF-8 text (byte 3 of the field)"},
        {"truncated UTF-8 in the header", "a,\xE6\x9D\n1,2\n", 1, 2, 1,
         "the field is not UTF-8 text (byte 1 of the field)"},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            (void)ReadCsv(c.text, "data/t.csv");
            ADD_FAILURE() << "no error";
        } catch (CsvError const &error) {
            EXPECT_EQ(error.GetDocument(), "data/t.csv");
            EXPECT_EQ(error.GetRow(), c.row);
            EXPECT_EQ(error.GetColumn(), c.column);
            EXPECT_EQ(error.GetLine(), c.line);
            EXPECT_EQ(error.GetProblem(), c.problem);
        }
    }
}

TEST(CsvReader, MessageNamesDocumentRowColumnAndLine) {
    try {
        (void)ReadCsv("a,b\n1,2\n3\n", "sales.csv");
        FAIL() << "no error";
    } catch (CsvError const &error) {
        // The message reads document, row, column, line, then the problem.
        EXPECT_STREQ(error.what(), "sales.csv: row 3, column 2 (line 3): the row has 1 field and the header 2");
    }
}

TEST(Utf8, FindsTheFirstInvalidByte) {
    struct Case {
        std::string text;
        std::size_t invalid;
    };
    // FindInvalidUtf8 returns the offset of the first byte that starts no valid sequence, or the
    // text's length when all of it is valid; a sequence cut short is reported at its first byte.
    std::vector<Case> const cases = {
        {"", 0},
        {"plain", 5},
        {"\xC3\xA9", 2},                 // U+00E9
        {"\xF0\x9F\x98\x80", 4},         // U+1F600
        {"\xF4\x8F\xBF\xBF", 4},         // U+10FFFF, the last code point
        {"\xF4\x90\x80\x80", 0},         // beyond U+10FFFF
        {"ab\x80", 2},                   // a continuation byte alone
        {"\xE0\x80\x80", 0},             // overlong three-byte form
        {"\xED\xBF\xBF", 0},             // surrogate
        {"x\xF0\x9F\x98", 1},            // cut short
        {"\xFF", 0},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        EXPECT_EQ(FindInvalidUtf8(c.text), c.invalid);
    }
}

} // namespace
} // namespace lumstylemodel::chart
