// Typed columns made from a CSV table: each column is a number, date or text
// column, inferred from its fields.
//
//   DataTable table = MakeDataTable(ReadCsv(text, "sales.csv"), "sales.csv");
//   Column const *sales = table.Find("sales");   // null for an unknown field
//   if (sales && sales->type == ColumnType::Number)
//       sales->values[0];                         // the first row's number
//
// Inference. Blank fields (empty or only blanks) are missing values and do
// not vote. A column is a number column when every other field is a decimal
// number (an optional sign, digits with an optional point, an optional
// exponent; surrounding blanks allowed; infinities and NaN are text), a date
// column when every other field is a date (s_dateFormats: YYYY-MM-DD or
// YYYY/MM/DD, optionally followed by 'T' or a blank and hh:mm or hh:mm:ss,
// with an optional 'Z'; or "Jan 1 2000"), and a text column otherwise, also
// when every field is blank. A column of which at least half the fields are
// dates and the rest are not raises CsvError at the first field that is not
// (row, column, line and its text): broken dates are never made text.
#pragma once

#include <lumstylemodel/chart/Export.h>

#include <lumstylemodel/chart/CsvReader.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumstylemodel::chart {

enum class ColumnType { Number, Date, Text };

// "number", "date", "text".
LUMSTYLEMODEL_CHART_API char const *ColumnTypeWord(ColumnType type);

// Dates are held in days (Column::values); a day's seconds convert them.
inline constexpr double s_secondsPerDay = 86400;

struct LUMSTYLEMODEL_CHART_API Column {
    std::string name;
    ColumnType type = ColumnType::Text;
    // Number and date columns: the value of each row, NaN where the field is
    // blank. Dates are days since 1970-01-01, the time of day as a fraction.
    std::vector<double> values;
    // Every column: the fields as written.
    std::vector<std::string> texts;
    std::size_t missingCount = 0;

    bool IsMissing(std::size_t row) const;
};

struct LUMSTYLEMODEL_CHART_API DataTable {
    std::string document;
    std::vector<Column> columns;
    std::size_t rowCount = 0;

    // The column with exactly this name, or null.
    Column const *Find(std::string_view name) const;
};

LUMSTYLEMODEL_CHART_API DataTable MakeDataTable(CsvTable &&csv, std::string document);

// The parsers of inference, exposed for the tests and for axis labels.
LUMSTYLEMODEL_CHART_API std::optional<double> ParseNumber(std::string_view text);
// Days since 1970-01-01 (negative before it); none for text that is not a
// valid date (the month 1 to 12, the day within the month, leap years kept).
LUMSTYLEMODEL_CHART_API std::optional<double> ParseDate(std::string_view text);
inline constexpr char const *s_dateFormats =
    "YYYY-MM-DD, YYYY/MM/DD, YYYY-MM-DD HH:MM[:SS], YYYY-MM-DDTHH:MM[:SS][Z] or Mon D YYYY";
// The civil date of a day number: {year, month 1-12, day 1-31}.
struct LUMSTYLEMODEL_CHART_API CivilDate {
    int year;
    int month;
    int day;
};
LUMSTYLEMODEL_CHART_API CivilDate CivilFromDays(long long days);
LUMSTYLEMODEL_CHART_API long long DaysFromCivil(int year, int month, int day);

} // namespace lumstylemodel::chart
