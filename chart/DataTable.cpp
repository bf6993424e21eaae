#include <lumstylemodel/chart/DataTable.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

namespace lumstylemodel::chart {

namespace {

constexpr double s_secondsPerDay = 86400.0;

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

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
    static constexpr int s_days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : s_days[month - 1];
}

// "hh:mm" or "hh:mm:ss" (seconds may have a fraction), then an optional 'Z':
// the fraction of a day.
std::optional<double> ParseTimeOfDay(std::string_view text) {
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
        if (!whole || *whole > 60)
            return std::nullopt;
        seconds = *whole;
        if (rest.size() > 2) {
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
    return (*hours * 3600.0 + *minutes * 60.0 + seconds) / s_secondsPerDay;
}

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

} // namespace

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

bool Column::IsMissing(std::size_t row) const {
    if (type == ColumnType::Text)
        return TrimBlanks(texts[row]).empty();
    return std::isnan(values[row]);
}

Column const *DataTable::Find(std::string_view name) const {
    for (Column const &column : columns)
        if (column.name == name)
            return &column;
    return nullptr;
}

DataTable MakeDataTable(CsvTable &&csv, std::string document) {
    DataTable table;
    table.document = std::move(document);
    table.rowCount = csv.GetRowCount();
    table.columns.reserve(csv.header.size());
    for (std::size_t c = 0; c < csv.header.size(); ++c) {
        Column column;
        column.name = std::move(csv.header[c]);
        column.texts = std::move(csv.columns[c]);
        for (ColumnType const candidate : {ColumnType::Number, ColumnType::Date}) {
            std::size_t missing = 0;
            std::vector<double> values = ParseAll(column.texts, candidate, missing);
            if (values.size() == column.texts.size() && missing < column.texts.size()) {
                column.type = candidate;
                column.values = std::move(values);
                column.missingCount = missing;
                break;
            }
        }
        if (column.type == ColumnType::Text) {
            for (std::size_t row = 0; row < column.texts.size(); ++row)
                column.missingCount += column.IsMissing(row) ? 1 : 0;
        }
        table.columns.push_back(std::move(column));
    }
    return table;
}

std::optional<double> ParseNumber(std::string_view text) {
    text = TrimBlanks(text);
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
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<double> ParseDate(std::string_view text) {
    text = TrimBlanks(text);
    auto const year = ReadDigits(text, 0, 4);
    auto const month = ReadDigits(text, 5, 2);
    auto const day = ReadDigits(text, 8, 2);
    if (!year || !month || !day || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    if (*month < 1 || *month > 12 || *day < 1 || *day > DaysInMonth(*year, *month))
        return std::nullopt;
    double result = static_cast<double>(DaysFromCivil(*year, *month, *day));
    if (text.size() > 10) {
        if (text[10] != 'T' && text[10] != ' ')
            return std::nullopt;
        std::optional<double> const time = ParseTimeOfDay(text.substr(11));
        if (!time)
            return std::nullopt;
        result += *time;
    }
    return result;
}

// Howard Hinnant's days_from_civil and civil_from_days (proleptic Gregorian).
long long DaysFromCivil(int year, int month, int day) {
    long long const y = static_cast<long long>(year) - (month <= 2 ? 1 : 0);
    long long const era = (y >= 0 ? y : y - 399) / 400;
    long long const yearOfEra = y - era * 400;
    long long const dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    long long const dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

CivilDate CivilFromDays(long long days) {
    days += 719468;
    long long const era = (days >= 0 ? days : days - 146096) / 146097;
    long long const dayOfEra = days - era * 146097;
    long long const yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    long long const dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    long long const monthIndex = (5 * dayOfYear + 2) / 153;
    int const day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    int const month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    long long const year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    return {static_cast<int>(year), month, day};
}

} // namespace lumstylemodel::chart
