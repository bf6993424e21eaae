/*
 * Tests how MakeDataTable types each column as number, date or text, the values, texts and missing
 * counts it keeps, the forms ParseDate accepts as days since 1970-01-01, the CsvError for a date
 * column holding a field that is no date, and the day-count conversions both ways.
 */
#include <lumstylemodel/chart/DataTable.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace lumstylemodel::chart {
namespace {

// The same document name goes to the reader and the table, so errors from either name t.csv.
DataTable TableOf(std::string const &text) { return MakeDataTable(ReadCsv(text, "t.csv"), "t.csv"); }

TEST(DataTable, InfersEachColumnsType) {
    struct Case {
        char const *name;
        std::vector<std::string> fields;
        ColumnType type;
    };
    // A blank field counts as missing and does not decide the type; leading plus signs, leading
    // points and surrounding blanks still read as numbers.
    std::vector<Case> const cases = {
        {"integers", {"1", "-2", "30"}, ColumnType::Number},
        {"decimals and exponents", {"1.5", ".5", "-2e3", "+4", " 7 "}, ColumnType::Number},
        {"numbers with a blank", {"1", "", "3"}, ColumnType::Number},
        {"one word among numbers", {"1", "two", "3"}, ColumnType::Text},
        {"infinity is text", {"1", "inf"}, ColumnType::Text},
        {"nan is text", {"nan", "2"}, ColumnType::Text},
        {"hexadecimal is text", {"0x10"}, ColumnType::Text},
        {"thousands separators are text", {"\"1,000\""}, ColumnType::Text},
        {"dates", {"2024-01-31", "2024-02-29", ""}, ColumnType::Date},
        {"dates with times", {"2024-03-01T12:30", "2024-03-01 08:00:05Z", "2024-03-02T23:59:59.5"}, ColumnType::Date},
        {"an impossible date", {"2023-02-29"}, ColumnType::Text},
        {"month 13", {"2024-13-01"}, ColumnType::Text},
        {"dates in the other formats", {"2024/01/31", "Feb 29 2024", "\"mar 01, 2024\""}, ColumnType::Date},
        {"a word among fewer dates", {"2024-01-01", "soon", "later"}, ColumnType::Text},
        {"all blank", {"", " "}, ColumnType::Text},
        {"words", {"north", "south"}, ColumnType::Text},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        // The reader skips empty lines: an empty field is written quoted.
        std::string quoted = "field\n";
        for (std::string const &field : c.fields)
            quoted += (field.empty() ? std::string("\"\"") : field) + "\n";
        DataTable const table = TableOf(quoted);
        ASSERT_EQ(table.columns.size(), 1u);
        EXPECT_EQ(table.columns[0].type, c.type) << ColumnTypeWord(table.columns[0].type);
        // rowCount includes the quoted blanks, so it equals the number of fields given.
        EXPECT_EQ(table.rowCount, c.fields.size());
    }
}

TEST(DataTable, KeepsValuesTextsAndMissingCounts) {
    // Row 2 is blank in every column; its date is NaN and each column counts one missing field.
    DataTable const table = TableOf("when,sales,region\n2024-01-02,10.5,north\n\"\",,\n1970-01-01,-3,south\n");
    ASSERT_EQ(table.columns.size(), 3u);
    Column const &when = table.columns[0];
    Column const &sales = table.columns[1];
    Column const &region = table.columns[2];
    EXPECT_EQ(when.type, ColumnType::Date);
    // 2024-01-01 is day 19723, so the next day is 19724.
    EXPECT_EQ(when.values[0], 19724);
    EXPECT_TRUE(std::isnan(when.values[1]));
    EXPECT_EQ(when.values[2], 0);
    EXPECT_EQ(sales.values[0], 10.5);
    EXPECT_EQ(sales.values[2], -3);
    EXPECT_EQ(sales.texts[0], "10.5");
    EXPECT_EQ(sales.missingCount, 1u);
    EXPECT_TRUE(sales.IsMissing(1));
    EXPECT_FALSE(sales.IsMissing(0));
    EXPECT_EQ(region.type, ColumnType::Text);
    // A text column keeps only its texts; values stays empty.
    EXPECT_TRUE(region.values.empty());
    EXPECT_EQ(region.missingCount, 1u);
    EXPECT_EQ(table.Find("sales"), &sales);
    // Find matches the name exactly, case included, and gives nullptr on a miss.
    EXPECT_EQ(table.Find("Sales"), nullptr);
}

TEST(DataTable, DatesCountDaysFromTheEpoch) {
    struct Case {
        char const *text;
        double days;
    };
    // Times add a fraction of a day, 12:00 adding 0.5 and 06:00 adding 0.25; 2000-02-29 and
    // 1900-03-01 check the leap rules on both sides of the epoch.
    std::vector<Case> const cases = {
        {"1970-01-01", 0},     {"1969-12-31", -1},         {"2000-02-29", 11016},         {"2000-03-01", 11017},
        {"1900-03-01", -25508}, {"2024-01-01T12:00", 19723.5}, {"2024-01-01T06:00:00Z", 19723.25},
        {"2024/01/01", 19723}, {"2024/01/01 12:00", 19723.5}, {"Jan 1 2024", 19723}, {"jan 01, 2024", 19723},
        {"Feb 29 2024", 19782}, {"DEC 31 1969", -1},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseDate(c.text), c.days);
    }
    // Each form is strict: two-digit months and days, one separator style, single spaces,
    // four-digit years, hours below 24, minutes after an hour, no second 61, and no February 29 in
    // 1900.
    for (char const *bad : {"2024-1-01", "2024/01-01", "Jan 32 2024", "Feb 30 2023", "Janu 1 2024", "Jan 1 24",
                            "Jan  1 2024", "Jan 1 20245", "2024-01-01T25:00", "2024-01-01T12", "2024-01-01X12:00",
                            "2024-01-01T12:00:61", "1900-02-29", "2024-00-10", "2024-04-31"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ParseDate(bad));
    }
}

// A column that looks like dates but holds fields that are not is refused
// with the place and the text, never silently made text.
TEST(DataTable, BrokenDatesAreReportedWithTheirPlace) {
    struct Case {
        char const *csv;
        char const *message;
    };
    // Each message gives the row, column and line of the bad field, quotes it and the column's
    // name, and in the first two cases counts the fields that are dates.
    std::vector<Case> const cases = {
        {"n,day\n1,2024-01-01\n2,2024-13-01\n3,2024-01-03\n",
         "t.csv: row 3, column 2 (line 3): \"2024-13-01\" in \"day\" is not a date, though 2 of the column's fields are"},
        {"day\nJan 1 2000\nJan 2 2000\n\"Jan 1 2000\nlater\"\n",
         "t.csv: row 4, column 1 (line 4): \"Jan 1 2000\nlater\" in \"day\" is not a date, though 2 of the column's"},
        {"day\n2024-01-01\n5\n", "t.csv: row 3, column 1 (line 3): \"5\" in \"day\" is not a date"},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.csv);
        try {
            TableOf(c.csv);
            ADD_FAILURE() << "accepted";
        } catch (CsvError const &error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

TEST(DataTable, CivilDatesRoundTrip) {
    // Steps of 997 days across about 2,190 years each way check that DaysFromCivil inverts
    // CivilFromDays.
    for (long long days = -800000; days <= 800000; days += 997) {
        CivilDate const date = CivilFromDays(days);
        ASSERT_EQ(DaysFromCivil(date.year, date.month, date.day), days);
    }
    CivilDate const leap = CivilFromDays(11016);
    EXPECT_EQ(leap.year, 2000);
    EXPECT_EQ(leap.month, 2);
    EXPECT_EQ(leap.day, 29);
}

} // namespace
} // namespace lumstylemodel::chart
