/*
 * Exercises ColumnWidthEncoding, which keeps a default width plus per-column width overrides keyed
 * by an unsigned column index. The tests set, replace and clear overrides and check that lookups
 * fall back to the default. They then check that equality compares the default, the override map
 * and the important flag but not insertion order, and finally run the shared kind and
 * customization checks.
 */
#include <lumstylemodel/ColumnWidthEncoding.h>

#include "support/EncodingKinds.h"

#include <gtest/gtest.h>

namespace {

StyleContext const s_selector(StyleElement(30), FieldName(u"[Region]"), FieldType(1));

TEST(ColumnWidthEncoding, OverridesFallBackToTheDefault) {
    ColumnWidthEncoding widths(s_selector, StyleAttribute(30));
    // Before any default is set, a column with no override reads 0.
    EXPECT_EQ(widths.GetWidthOverrideOrDefault(3), 0);
    EXPECT_FALSE(widths.HasAnyWidthOverride());

    widths.SetDefaultWidth(80);
    widths.SetWidthOverride(3, 120);
    // The second set for column 3 replaces 120, so the map keeps one entry, holding 130.
    widths.SetWidthOverride(3, 130);
    EXPECT_EQ(widths.GetWidthOverrideOrDefault(3), 130);
    EXPECT_EQ(widths.GetWidthOverrideOrDefault(4), 80);
    EXPECT_TRUE(widths.HasWidthOverride(3));
    EXPECT_FALSE(widths.HasWidthOverride(4));
    EXPECT_TRUE(widths.HasAnyWidthOverride());

    EXPECT_EQ(widths.GetDefaultWidth(), 80);
    EXPECT_EQ(widths.GetWidthOverrides(), (std::unordered_map<unsigned int, int>{{3u, 130}}));

    // Column 4 has no override, so clearing it is expected to change nothing.
    widths.ClearWidthOverride(4);
    widths.ClearWidthOverride(3);
    EXPECT_FALSE(widths.HasAnyWidthOverride());
    EXPECT_TRUE(widths.GetWidthOverrides().empty());
    // With the map empty again, column 3 falls back to the default of 80.
    EXPECT_EQ(widths.GetWidthOverrideOrDefault(3), 80);
}

TEST(ColumnWidthEncoding, EqualityIgnoresInsertionOrder) {
    ColumnWidthEncoding left(s_selector, StyleAttribute(30));
    ColumnWidthEncoding right(s_selector, StyleAttribute(30));
    for (unsigned int column : {1u, 2u, 3u, 4u})
        left.SetWidthOverride(column, static_cast<int>(column) * 10);
    for (unsigned int column : {4u, 2u, 3u, 1u})
        right.SetWidthOverride(column, static_cast<int>(column) * 10);
    EXPECT_TRUE(left == right);

    // Each change below is undone before the next one, so every inequality check tests a single
    // difference.
    right.SetDefaultWidth(5);
    EXPECT_TRUE(left != right);
    right.SetDefaultWidth(0);
    right.SetWidthOverride(4, 41);
    EXPECT_TRUE(left != right);
    right.SetWidthOverride(4, 40);
    right.SetImportant(true);
    EXPECT_TRUE(left != right);
    right.SetImportant(false);
    right.ClearWidthOverride(1);
    // The maps hold the same number of overrides but with different keys (5 instead of 1), and
    // they must still compare unequal.
    right.SetWidthOverride(5, 10);
    EXPECT_TRUE(left != right);
}

TEST(ColumnWidthEncoding, KindContract) { testencodings::ExpectKindContract(StyleEncodingTypeColumnWidth); }

TEST(ColumnWidthEncoding, CustomizedRules) {
    // A new column width encoding is expected to count as customized with no change applied.
    testencodings::ExpectCustomizedRules({
        {"column width: new", testencodings::Maker<ColumnWidthEncoding>(), testencodings::s_nothing, true},
    });
}

} // namespace
