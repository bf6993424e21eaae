// Feeds arbitrary bytes to the chart's CSV reader: it may refuse them with a
// CsvError, never crash; what it accepts must be a rectangular table that,
// written back with every field quoted, reads back the same, and whose typed
// columns keep one value per row.
#include <lumstylemodel/chart/CsvReader.h>
#include <lumstylemodel/chart/DataTable.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

std::string Quoted(std::string const &field) {
    std::string out = "\"";
    for (char const c : field) {
        out += c;
        if (c == '"')
            out += '"';
    }
    return out + "\"";
}

std::string WriteBack(lumstylemodel::chart::CsvTable const &table) {
    std::string text;
    for (std::size_t c = 0; c < table.header.size(); ++c)
        text += (c ? "," : "") + Quoted(table.header[c]);
    text += "\r\n";
    for (std::size_t r = 0; r < table.GetRowCount(); ++r) {
        for (std::size_t c = 0; c < table.columns.size(); ++c)
            text += (c ? "," : "") + Quoted(table.columns[c][r]);
        text += "\n";
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const *data, std::size_t size) {
    using namespace lumstylemodel::chart;
    std::string_view const bytes(reinterpret_cast<char const *>(data), size);
    CsvTable table;
    try {
        table = ReadCsv(bytes, "fuzz.csv");
    } catch (CsvError const &error) {
        if (error.GetRow() == 0 || error.GetColumn() == 0 || error.GetLine() == 0)
            std::abort();
        return 0;
    }
    if (table.header.empty() || table.columns.size() != table.header.size() || table.GetRowCount() == 0)
        std::abort();
    for (auto const &column : table.columns)
        if (column.size() != table.GetRowCount())
            std::abort();

    CsvTable const again = ReadCsv(WriteBack(table), "again.csv");
    if (again.header != table.header || again.columns != table.columns)
        std::abort();

    // A column of mostly dates with fields that are not is refused, with
    // its place, as the reader's errors are.
    DataTable typed;
    try {
        typed = MakeDataTable(CsvTable(table), "fuzz.csv");
    } catch (CsvError const &error) {
        if (error.GetRow() < 2 || error.GetColumn() == 0 || error.GetColumn() > table.header.size())
            std::abort();
        return 0;
    }
    for (Column const &column : typed.columns) {
        if (column.texts.size() != typed.rowCount)
            std::abort();
        if (column.type != ColumnType::Text && column.values.size() != typed.rowCount)
            std::abort();
    }
    return 0;
}
