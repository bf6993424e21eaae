/*
 * Turns CSV text into a header and per-column field lists, and rejects malformed input with a
 * CsvError that locates the problem by row, column and source line. ReadCsv builds a CsvParser
 * over the text. Its Parse pulls records one at a time through NextRecord, which reads each field
 * with ReadField or ReadQuotedField and checks it with FindInvalidUtf8. All these steps share the
 * parser's position, line and row counters, which only move forward, so messages can name the line
 * where a record or field began even when quoted fields span several lines. The first record is
 * the header, and every later record must match its width.
 */
#include <lumstylemodel/chart/CsvReader.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unordered_set>
#include <utility>

namespace lumstylemodel::chart {

namespace {

std::string FormatCsvError(std::string const &document, std::size_t row, std::size_t column, std::size_t line,
                           std::string const &problem) {
    return document + ": row " + std::to_string(row) + ", column " + std::to_string(column) + " (line " +
           std::to_string(line) + "): " + problem;
}

constexpr char s_quote = '"';
constexpr char s_separator = ',';
// UTF-8 byte order mark, skipped only when it opens the text.
constexpr std::string_view s_byteOrderMark = "\xEF\xBB\xBF";

// Walks the text one field at a time; knows where it is for messages.
class CsvParser {
public:
    // The parser holds a reference to the document name, so it must not outlive that string;
    // ReadCsv keeps it alive for the whole parse.
    CsvParser(std::string_view text, std::string const &document) : m_text(text), m_document(document) {
        if (m_text.starts_with(s_byteOrderMark))
            m_position = s_byteOrderMark.size();
    }

    CsvTable Parse() {
        CsvTable table;
        std::vector<std::string> record;
        // Text that is empty or holds only blank lines gives no first record.
        if (!NextRecord(record))
            Fail(1, 1, "the document is empty; expected a header row");
        CheckHeader(record);
        table.header = std::move(record);
        // Each data record must have exactly this many fields, and field c of each record is moved
        // into columns[c], so the table is stored column by column.
        std::size_t const width = table.header.size();
        table.columns.resize(width);

        std::size_t recordLine = 0;
        while (NextRecord(record, &recordLine)) {
            if (record.size() != width) {
                // Points at the first field where the counts differ: a 2-field row under a 3-name
                // header reports column 3, and a 5-field row reports column 4.
                std::size_t const column = std::min(record.size(), width) + 1;
                Fail(m_row, column, recordLine,
                     "the row has " + std::to_string(record.size()) + (record.size() == 1 ? " field" : " fields") +
                         " and the header " + std::to_string(width));
            }
            for (std::size_t c = 0; c < width; ++c)
                table.columns[c].push_back(std::move(record[c]));
            // rowLines[i] is the line where data row i began, kept for later messages about that
            // row.
            table.rowLines.push_back(recordLine);
        }
        if (table.rowLines.empty())
            Fail(2, 1, m_line, "the document has a header row and no data rows");
        return table;
    }

private:
    [[noreturn]] void Fail(std::size_t row, std::size_t column, std::size_t line, std::string const &problem) const {
        throw CsvError(m_document, row, column, line, problem);
    }
    [[noreturn]] void Fail(std::size_t row, std::size_t column, std::string const &problem) const {
        Fail(row, column, m_line, problem);
    }

    void CheckHeader(std::vector<std::string> const &header) const {
        // Holds views into the header strings, which outlive this set.
        std::unordered_set<std::string_view> seen;
        for (std::size_t c = 0; c < header.size(); ++c) {
            if (header[c].empty())
                Fail(1, c + 1, m_headerLine, "the header names no field here; every column needs a name");
            if (!seen.insert(header[c]).second)
                Fail(1, c + 1, m_headerLine, "the header names \"" + header[c] + "\" twice");
        }
    }

    bool AtEnd() const { return m_position >= m_text.size(); }
    char Peek() const { return m_text[m_position]; }
    bool AtLineEnd() const {
        // A line end is "\n" or "\r\n"; a lone "\r" is not one. Callers must have checked AtEnd
        // first, because Peek does not.
        return Peek() == '\n' || (Peek() == '\r' && m_position + 1 < m_text.size() && m_text[m_position + 1] == '\n');
    }
    void SkipLineEnd() {
        // Callers have checked AtLineEnd, so a '\r' here is always followed by '\n'.
        m_position += Peek() == '\r' ? 2 : 1;
        ++m_line;
    }

    // Reads the next non-empty record into `fields`; false at the end of the text.
    bool NextRecord(std::vector<std::string> &fields, std::size_t *startLine = nullptr) {
        // Blank lines between records are skipped and do not count as rows; a line of spaces is
        // not blank, so it becomes a one-field record.
        while (!AtEnd() && AtLineEnd())
            SkipLineEnd();
        if (AtEnd())
            return false;
        ++m_row;
        // m_row 1 is the header, so its start line is kept for CheckHeader's messages.
        if (m_row == 1)
            m_headerLine = m_line;
        if (startLine)
            *startLine = m_line;
        fields.clear();
        while (true) {
            // Captured before reading, since a quoted field can move m_line past several newlines.
            std::size_t const fieldLine = m_line;
            fields.emplace_back();
            ReadField(fields.back(), fields.size());
            // Gets the field's size when all of it is valid UTF-8, or else the offset of the first
            // bad byte, which the message reports counting from 1.
            std::size_t const invalid = FindInvalidUtf8(fields.back());
            if (invalid != fields.back().size())
                Fail(m_row, fields.size(), fieldLine,
                     "the field is not UTF-8 text (byte " + std::to_string(invalid + 1) + " of the field)");
            if (AtEnd())
                return true;
            if (Peek() == s_separator) {
                ++m_position;
                if (AtEnd()) { // "a,b," ends with an empty field
                    fields.emplace_back();
                    return true;
                }
                continue;
            }
            // Both field readers stop only at a separator, a line end or the end of the text, so a
            // line end is next here.
            SkipLineEnd();
            return true;
        }
    }

    void ReadField(std::string &field, std::size_t column) {
        if (!AtEnd() && Peek() == s_quote) {
            ReadQuotedField(field, column);
            return;
        }
        std::size_t const start = m_position;
        while (!AtEnd()) {
            char const c = Peek();
            if (c == s_separator || c == '\n')
                break;
            if (c == '\r') {
                if (AtLineEnd())
                    break;
                Fail(m_row, column, "a carriage return without a line feed; quote the field to keep it");
            }
            if (c == s_quote)
                Fail(m_row, column, "a quote inside an unquoted field; quote the whole field and double the quote");
            ++m_position;
        }
        field.assign(m_text.substr(start, m_position - start));
    }

    void ReadQuotedField(std::string &field, std::size_t column) {
        std::size_t const openLine = m_line;
        ++m_position; // the opening quote
        while (true) {
            // Each pass copies the text up to the next quote. Newlines inside the field are kept
            // as they are and counted, so later messages still name the right line.
            std::size_t const close = m_text.find(s_quote, m_position);
            if (close == std::string_view::npos)
                Fail(m_row, column, openLine, "the quoted field is never closed");
            std::string_view const chunk = m_text.substr(m_position, close - m_position);
            m_line += static_cast<std::size_t>(std::count(chunk.begin(), chunk.end(), '\n'));
            field.append(chunk);
            m_position = close + 1;
            // Inside quotes, "" stands for one quote: "a""b" reads as a"b.
            if (!AtEnd() && Peek() == s_quote) { // a doubled quote
                field.push_back(s_quote);
                ++m_position;
                continue;
            }
            break;
        }
        // Only a separator, a line end or the end of the text may follow the closing quote, so
        // "ab"c is refused.
        if (!AtEnd() && Peek() != s_separator && !AtLineEnd())
            Fail(m_row, column, "text after the closing quote of the field");
    }

    std::string_view m_text;
    std::string const &m_document;
    // Byte offset into m_text; every read moves it forward.
    std::size_t m_position = 0;
    // Physical line of m_position, counting from 1.
    std::size_t m_line = 1;
    // Records read so far, header included.
    std::size_t m_row = 0;
    std::size_t m_headerLine = 1;
};

} // namespace

// Keeps each part on its own as well as in the formatted message.
CsvError::CsvError(std::string document, std::size_t row, std::size_t column, std::size_t line, std::string problem)
    : std::runtime_error(FormatCsvError(document, row, column, line, problem)), m_document(std::move(document)),
      m_row(row), m_column(column), m_line(line), m_problem(std::move(problem)) {}

CsvTable ReadCsv(std::string_view text, std::string const &document) { return CsvParser(text, document).Parse(); }

// Returns the offset of the first byte that starts an invalid sequence, or text.size() when all is
// valid. Stray continuation bytes, leads above 0xF7, truncated or badly continued sequences,
// overlong forms, surrogates and values above 0x10FFFF all count as invalid.
std::size_t FindInvalidUtf8(std::string_view text) {
    auto const *bytes = reinterpret_cast<unsigned char const *>(text.data());
    std::size_t const size = text.size();
    std::size_t i = 0;
    while (i < size) {
        unsigned char const lead = bytes[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        std::uint32_t code = 0;
        std::uint32_t minimum = 0;
        // The lead byte sets the length and the payload bits; minimum is the smallest value that
        // needs that length.
        if ((lead & 0xE0) == 0xC0) {
            length = 2, code = lead & 0x1F, minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, code = lead & 0x0F, minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, code = lead & 0x07, minimum = 0x10000;
        } else {
            return i;
        }
        if (size - i < length)
            return i;
        for (std::size_t k = 1; k < length; ++k) {
            unsigned char const next = bytes[i + k];
            if ((next & 0xC0) != 0x80)
                return i;
            // C3 A9 gives (0x03 << 6) | 0x29 = 0xE9, at least 0x80, so it is valid; C0 80 gives 0,
            // below 0x80, and is refused as overlong.
            code = (code << 6) | (next & 0x3F);
        }
        bool const surrogate = code >= 0xD800 && code <= 0xDFFF;
        if (code < minimum || code > 0x10FFFF || surrogate)
            return i;
        i += length;
    }
    return size;
}

} // namespace lumstylemodel::chart
