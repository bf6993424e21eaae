/*
 * Gives the columns of a parsed CSV table their types and parses the numbers and dates in them.
 * MakeDataTable moves each CSV column into a Column and uses ParseAll to try ParseNumber, then
 * ParseDate, on every non-blank field; it keeps the first type that all fields pass. Otherwise the
 * column stays text, unless RefuseBrokenDates judges it a date column with bad fields and throws
 * CsvError. Blank fields become NaN in number and date columns, and IsMissing relies on that.
 * Dates are stored as days since 1970-01-01, plus any time of day as a fraction, via
 * DaysFromCivil, and CivilFromDays is its inverse.
 */
#include <lumstylemodel/chart/DataTable.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

namespace lumstylemodel::chart {

namespace {

// Only spaces and tabs count as blanks.
std::string_view TrimBlanks(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t'))
        ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t'))
        --end;
    return text.substr(begin, end - begin);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads exactly `count` digits at `text[at]`.
std::optional<int> ReadDigits(std::string_view text, std::size_t at, std::size_t count) {
    // Fails when fewer than count characters remain or any of them is not a digit; no sign is
    // accepted.
    if (at + count > text.size())
        return std::nullopt;
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (!IsDigit(text[i]))
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// Gregorian rule: 2000 is a leap year, 1900 is not.
bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
    static constexpr int s_days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Expects a month from 1 to 12; DayOf checks that before calling.
    return month == 2 && IsLeapYear(year) ? 29 : s_days[month - 1];
}

// "hh:mm" or "hh:mm:ss" (seconds may have a fraction), then an optional 'Z':
// the fraction of a day.
std::optional<double> ParseTimeOfDay(std::string_view text) {
    // Only a 'Z' suffix is accepted; an offset such as "+02:00" fails the checks below.
    if (!text.empty() && text.back() == 'Z')
        text.remove_suffix(1);
    auto const hours = ReadDigits(text, 0, 2);
    auto const minutes = ReadDigits(text, 3, 2);
    if (!hours || !minutes || text.size() < 5 || text[2] != ':' || *hours > 23 || *minutes > 59)
        return std::nullopt;
    double seconds = 0;
    if (text.size() > 5) {
        if (text[5] != ':' || text.size() < 8)
            return std::nullopt;
        std::string_view const rest = text.substr(6);
        auto const whole = ReadDigits(rest, 0, 2);
        // 60 is allowed, for a leap second.
        if (!whole || *whole > 60)
            return std::nullopt;
        seconds = *whole;
        if (rest.size() > 2) {
            // A point must be followed by at least one digit, so "12:00:05." is refused.
            if (rest[2] != '.' || rest.size() == 3)
                return std::nullopt;
            double scale = 0.1;
            for (char const c : rest.substr(3)) {
                if (!IsDigit(c))
                    return std::nullopt;
                seconds += (c - '0') * scale;
                scale /= 10;
            }
        }
    }
    // For "09:30:15.5" the sum is 34215.5 seconds before the division.
    return (*hours * 3600.0 + *minutes * 60.0 + seconds) / s_secondsPerDay;
}

// Returns an empty vector at the first non-blank field that fails to parse, and the caller detects
// that by its size; blank fields give NaN and are counted in missing.
std::vector<double> ParseAll(std::vector<std::string> const &texts, ColumnType type, std::size_t &missing) {
    std::vector<double> values;
    values.reserve(texts.size());
    missing = 0;
    for (std::string const &text : texts) {
        if (TrimBlanks(text).empty()) {
            values.push_back(std::numeric_limits<double>::quiet_NaN());
            ++missing;
            continue;
        }
        std::optional<double> const value = type == ColumnType::Number ? ParseNumber(text) : ParseDate(text);
        if (!value)
            return {};
        values.push_back(*value);
    }
    return values;
}

// A text column that looks like dates (at least half of its fields are)
// but has fields that do not parse is a mistake in the data, not text:
// raise CsvError at the first such field.
void RefuseBrokenDates(Column const &column, std::vector<std::size_t> const &rowLines, std::size_t columnIndex,
                       std::string const &document) {
    // firstOther is the first non-blank field that is not a date.
    std::size_t dates = 0, others = 0, firstOther = 0;
    for (std::size_t row = 0; row < column.texts.size(); ++row) {
        if (column.IsMissing(row))
            continue;
        if (ParseDate(column.texts[row]))
            ++dates;
        else if (others++ == 0)
            firstOther = row;
    }
    // Throws only when there is at least one date, at least one non-date, and dates are at least
    // as many: 3 dates and one "n/a" throw, while 1 date and 2 names stay text.
    if (dates == 0 || others == 0 || dates < others)
        return;
    // Rows count from the header (row 1), as the reader's errors do.
    throw CsvError(document, firstOther + 2, columnIndex + 1, rowLines.empty() ? 0 : rowLines[firstOther],
                   "\"" + column.texts[firstOther] + "\" in \"" + column.name + "\" is not a date, though " +
                       std::to_string(dates) + " of the column's fields are; expected " + s_dateFormats);
}

} // namespace

// Returns "unknown" for a value outside the three named ones.
char const *ColumnTypeWord(ColumnType type) {
    switch (type) {
    case ColumnType::Number:
        return "number";
    case ColumnType::Date:
        return "date";
    case ColumnType::Text:
        return "text";
    }
    return "unknown";
}

// Text columns have no values, so blankness is read from the text; number and date columns mark
// blanks as NaN. row must be below the row count.
bool Column::IsMissing(std::size_t row) const {
    if (type == ColumnType::Text)
        return TrimBlanks(texts[row]).empty();
    return std::isnan(values[row]);
}

// Linear scan by exact, case-sensitive name that returns the first match, or nullptr when none
// matches.
Column const *DataTable::Find(std::string_view name) const {
    for (Column const &column : columns)
        if (column.name == name)
            return &column;
    return nullptr;
}

// Consumes csv, moving its header names and column fields out; csv.columns must have an entry for
// each header name.
DataTable MakeDataTable(CsvTable &&csv, std::string document) {
    DataTable table;
    table.document = std::move(document);
    table.rowCount = csv.GetRowCount();
    table.columns.reserve(csv.header.size());
    for (std::size_t c = 0; c < csv.header.size(); ++c) {
        Column column;
        column.name = std::move(csv.header[c]);
        column.texts = std::move(csv.columns[c]);
        // Number is tried before Date.
        for (ColumnType const candidate : {ColumnType::Number, ColumnType::Date}) {
            std::size_t missing = 0;
            std::vector<double> values = ParseAll(column.texts, candidate, missing);
            // A type is accepted only when every field parsed (a failed ParseAll returns an empty
            // vector) and at least one field is not blank, so an all-blank column stays text.
            if (values.size() == column.texts.size() && missing < column.texts.size()) {
                column.type = candidate;
                column.values = std::move(values);
                column.missingCount = missing;
                break;
            }
        }
        // missingCount is still 0 for a text column, so it is counted here.
        if (column.type == ColumnType::Text) {
            for (std::size_t row = 0; row < column.texts.size(); ++row)
                column.missingCount += column.IsMissing(row) ? 1 : 0;
            RefuseBrokenDates(column, csv.rowLines, c, table.document);
        }
        table.columns.push_back(std::move(column));
    }
    return table;
}

std::optional<double> ParseNumber(std::string_view text) {
    text = TrimBlanks(text);
    // from_chars accepts a leading '-' but not a '+', so one '+' is dropped here: "+1.5e3" reads
    // as 1500.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    // Only digits, one point, signs and an exponent: from_chars alone would
    // take "inf", "nan" and hexadecimal-looking text.
    for (char const c : text) {
        if (!IsDigit(c) && c != '.' && c != '-' && c != '+' && c != 'e' && c != 'E')
            return std::nullopt;
    }
    double value = 0;
    auto const [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed, so "1e" and "1.2.3" fail; out-of-range and non-finite
    // results are refused too.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

namespace {

std::optional<double> DayOf(int year, int month, int day) {
    // Checks the day against the month's length, so 2000-02-29 passes and 1900-02-29 fails.
    if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return std::nullopt;
    return static_cast<double>(DaysFromCivil(year, month, day));
}

// "Jan 1 2000", "Jan 01 2000", "jan 1, 2000": an English month's first three
// letters, the day, the year.
std::optional<double> ParseMonthDayYear(std::string_view text) {
    static constexpr std::array<std::string_view, 12> s_months{"jan", "feb", "mar", "apr", "may", "jun",
                                                               "jul", "aug", "sep", "oct", "nov", "dec"};
    // Ten characters is the shortest form, "Jan 1 2000".
    if (text.size() < 10 || text[3] != ' ')
        return std::nullopt;
    std::string month;
    for (char const c : text.substr(0, 3))
        month += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    auto const found = std::find(s_months.begin(), s_months.end(), month);
    if (found == s_months.end())
        return std::nullopt;
    std::size_t at = 4;
    int day = 0;
    std::size_t digits = 0;
    // Takes one or two day digits; DayOf checks the day's range later.
    for (; at < text.size() && IsDigit(text[at]) && digits < 2; ++at, ++digits)
        day = day * 10 + (text[at] - '0');
    if (digits == 0)
        return std::nullopt;
    if (at < text.size() && text[at] == ',')
        ++at;
    if (at >= text.size() || text[at] != ' ')
        return std::nullopt;
    auto const year = ReadDigits(text, at + 1, 4);
    // The year must be exactly four digits and end the text. For "jan 1, 2000" the comma moves at
    // to 6, the year is read at 7, and 7 + 4 = 11 is the size.
    if (!year || at + 5 != text.size())
        return std::nullopt;
    return DayOf(*year, static_cast<int>(found - s_months.begin()) + 1, day);
}

} // namespace

std::optional<double> ParseDate(std::string_view text) {
    text = TrimBlanks(text);
    // The named-month form is tried first, then the numeric forms.
    if (std::optional<double> const named = ParseMonthDayYear(text))
        return named;
    auto const year = ReadDigits(text, 0, 4);
    auto const month = ReadDigits(text, 5, 2);
    // Reading the day at 8 succeeds only when at least 10 characters exist, which keeps the reads
    // of text[4] and text[7] below in range.
    auto const day = ReadDigits(text, 8, 2);
    // YYYY-MM-DD or YYYY/MM/DD, one separator throughout.
    if (!year || !month || !day || (text[4] != '-' && text[4] != '/') || text[7] != text[4])
        return std::nullopt;
    std::optional<double> result = DayOf(*year, *month, *day);
    if (!result)
        return std::nullopt;
    // Anything after the date must be 'T' or a space followed by a time of day, e.g.
    // "2000-03-01T12:00Z", and its fraction is added to the day number.
    if (text.size() > 10) {
        if (text[10] != 'T' && text[10] != ' ')
            return std::nullopt;
        std::optional<double> const time = ParseTimeOfDay(text.substr(11));
        if (!time)
            return std::nullopt;
        *result += *time;
    }
    return result;
}

// Howard Hinnant's days_from_civil and civil_from_days (proleptic Gregorian).
long long DaysFromCivil(int year, int month, int day) {
    // Counts the year from March so the leap day falls at its end; January and February belong to
    // the previous year.
    long long const y = static_cast<long long>(year) - (month <= 2 ? 1 : 0);
    // Floors the division for negative years, giving 400-year eras of 146097 days each.
    long long const era = (y >= 0 ? y : y - 399) / 400;
    long long const yearOfEra = y - era * 400;
    long long const dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    long long const dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // The offset makes 1970-01-01 day 0.
    return era * 146097 + dayOfEra - 719468;
}

CivilDate CivilFromDays(long long days) {
    // Shifts day 0 back to the March-based epoch, then splits the count into era, year of era and
    // day of year.
    days += 719468;
    long long const era = (days >= 0 ? days : days - 146096) / 146097;
    long long const dayOfEra = days - era * 146097;
    long long const yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    long long const dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    long long const monthIndex = (5 * dayOfYear + 2) / 153;
    int const day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    // monthIndex 0 is March, and 10 and 11 are January and February, which fall in the next
    // calendar year. Tracing 0 gives dayOfYear 306 and monthIndex 10, hence 1970-01-01.
    int const month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    long long const year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    return {static_cast<int>(year), month, day};
}

} // namespace lumstylemodel::chart
