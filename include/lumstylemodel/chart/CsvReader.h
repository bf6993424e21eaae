// Reads comma-separated text with a header row into columns of field texts.
//
//   lumstylemodel::chart::CsvTable table = lumstylemodel::chart::ReadCsv(text, "sales.csv");
//   table.header;        // {"region", "month", "sales"}
//   table.columns[2][0]; // the first data row's "sales" field, as written
//
// The format is RFC 4180 with the usual leniencies: records end with LF or
// CRLF (the last one may have no line end), empty lines are skipped, and a
// UTF-8 byte-order mark at the start is ignored. A field that starts with a
// double quote is quoted: it runs to the next lone quote, may hold commas and
// line ends, and writes a quote as two quotes. Everything else is taken as it
// stands, blanks included.
//
// Errors. A document that breaks the format raises CsvError naming the
// document, the row (1 is the header row), the column (1-based field number)
// and the line of the problem (for a quoted field that never closes, the line
// where it opens; for a row of the wrong length, the line where the row
// starts), and stops at the first problem:
// text that is not UTF-8, a quote inside an unquoted field, text after a
// closing quote, a quoted field that never closes, a bare carriage return, a
// row with more or fewer fields than the header, an empty or repeated header
// name, and a document without a header or without data rows.
#pragma once

#include <lumstylemodel/chart/Export.h>

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace lumstylemodel::chart {

class LUMSTYLEMODEL_CHART_API CsvError : public std::runtime_error {
public:
    // `row`, `column` and `line` are 1-based.
    CsvError(std::string document, std::size_t row, std::size_t column, std::size_t line, std::string problem);

    std::string const &GetDocument() const { return m_document; }
    std::size_t GetRow() const { return m_row; }
    std::size_t GetColumn() const { return m_column; }
    std::size_t GetLine() const { return m_line; }
    std::string const &GetProblem() const { return m_problem; }

private:
    std::string m_document;
    std::size_t m_row;
    std::size_t m_column;
    std::size_t m_line;
    std::string m_problem;
};

struct LUMSTYLEMODEL_CHART_API CsvTable {
    std::vector<std::string> header;
    // columns[c][r]: the field of data row r (0 is the row after the header) in column c.
    std::vector<std::vector<std::string>> columns;
    // The line each data row starts on, for messages about values.
    std::vector<std::size_t> rowLines;

    std::size_t GetRowCount() const { return rowLines.size(); }
};

// `document` names the text in errors (a file path, usually).
LUMSTYLEMODEL_CHART_API CsvTable ReadCsv(std::string_view text, std::string const &document);

// The offset of the first byte of `text` that does not belong to a valid UTF-8
// sequence (overlong forms, surrogates and values above U+10FFFF are
// invalid), or text.size() when all of it is valid.
LUMSTYLEMODEL_CHART_API std::size_t FindInvalidUtf8(std::string_view text);

} // namespace lumstylemodel::chart
