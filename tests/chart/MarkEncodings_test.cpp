/*
 * Checks how marks get their colours and sizes from style rules and data fields. Each test loads a
 * CSV into the fixture's table, builds a rule such as a palette, a ramp, a size encoding or a
 * fixed format, and passes it with a field to EncodeColors or EncodeSizes. It then compares each
 * row's colour or size, the legend and the category order with values worked out from the rule.
 * The last tests check that map entries keep their own collation and that NaturalLess and
 * FindCategories order categories naturally.
 */
#include <lumstylemodel/chart/MarkEncodings.h>

#include <lumstylemodel/CategoricalMapEncodings.h>
#include <lumstylemodel/ColorPalettePreferences.h>
#include <lumstylemodel/Format.h>
#include <lumstylemodel/InterpolatedColorEncodings.h>
#include <lumstylemodel/SizeEncodings.h>

#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <vector>

namespace lumstylemodel::chart {
namespace {

// The colour and size attributes and the mark context that every rule below is made for.
StyleAttribute const s_color = StyleAttribute(130);
StyleAttribute const s_size = StyleAttribute(131);
StyleContext const s_marks(StyleElementMark);

class MarkEncodingsTest : public testing::Test {
protected:
    // Replaces the fixture's table with the parsed CSV, so a column returned by an earlier call
    // refers into a table that is gone. The field must exist, as the result of Find is
    // dereferenced without a check.
    Column const &Load(std::string const &csv, char const *field) {
        m_table = MakeDataTable(ReadCsv(csv, "t.csv"), "t.csv");
        return *m_table.Find(field);
    }
    // Bundles a colour rule and a field with the lookup, the first theme and the row count of the
    // table loaded last; the second slot is null and the last is left empty.
    ColorInputs Colors(Attribute const *rule, Column const *field) {
        return {rule, nullptr, field, &m_lookup, StyleTheme1, m_table.rowCount, {}};
    }

    DataTable m_table;
    ColorPaletteLookup m_lookup{nullptr};
};

TEST_F(MarkEncodingsTest, CategoriesTakeMapEntriesThenTheBasePalette) {
    Column const &region = Load("region\nEast\nWest\nEast\nNorth\n", "region");
    auto encoding = MakeRefCnt<PaletteColorEncoding>(s_marks, s_color);
    // Categories without a map entry take their colours from this palette.
    encoding->SetBasePalette(ColorPaletteID(u"blue_10_0"));
    ColorObject const red(255, 0, 0);
    // Only West is mapped. As the expected colours below show, East and North then take palette
    // colours 0 and 1, so a mapped category uses up no palette slot.
    encoding->SetMapEntry(MultiBucket{DataValue(Collation(), u"West")}, red, true);
    MarkColors const colors = EncodeColors(Colors(encoding.get(), &region));
    LumoraColorPalette const *blue = m_lookup.GetPalette(ColorPaletteID(u"blue_10_0"), 0);
    ASSERT_NE(blue, nullptr);
    EXPECT_EQ(colors.legend.labels, (std::vector<std::string>{"East", "North", "West"})); // sorted, not by row
    // Rows in file order: East, West, East, North.
    std::vector<ColorObject> const expected = {blue->GetColor(0), red, blue->GetColor(0), blue->GetColor(1)};
    EXPECT_EQ(colors.perRow, expected);
    // Each row's index into the sorted labels: East 0, North 1, West 2.
    EXPECT_EQ(colors.categoryOfRow, (std::vector<std::size_t>{0, 2, 0, 1}));
    EXPECT_EQ(colors.legend.colors[2], red);
    EXPECT_EQ(colors.legend.title, "region");
}

TEST_F(MarkEncodingsTest, WithoutARuleTheThemesDefaultsApply) {
    Column const &region = Load("region,n\nEast,1\nWest,3\n", "region");
    // Two categories call for the default nominal palette of two colours.
    LumoraColorPalette const *nominal = m_lookup.GetDefaultNominalPalette(2, StyleTheme1);
    MarkColors const categories = EncodeColors(Colors(nullptr, &region));
    EXPECT_EQ(categories.perRow, (std::vector<ColorObject>{nominal->GetColor(0), nominal->GetColor(1)}));

    // For a number field the values 1 and 3 are the ends of the data, so they take the ramp's
    // normalized ends 0 and 1.
    LumoraColorPalette const *ramp = m_lookup.GetDefaultInterpolatedPositivePalette(StyleTheme1);
    MarkColors const numbers = EncodeColors(Colors(nullptr, m_table.Find("n")));
    EXPECT_EQ(numbers.perRow, (std::vector<ColorObject>{ramp->GetColorNormalized(0), ramp->GetColorNormalized(1)}));
    EXPECT_EQ(numbers.legend.kind, Legend::Kind::Ramp);

    // With no field, each of the table's two rows takes the first colour of a one-colour default
    // palette, and no legend is made.
    MarkColors const single = EncodeColors(Colors(nullptr, nullptr));
    EXPECT_EQ(single.perRow, std::vector<ColorObject>(2, m_lookup.GetDefaultNominalPalette(1, StyleTheme1)->GetColor(0)));
    EXPECT_EQ(single.legend.kind, Legend::Kind::None);
}

TEST_F(MarkEncodingsTest, AFixedColourColoursEveryMark) {
    Column const &region = Load("region\nEast\nWest\n", "region");
    // A format holding a colour wins over the field's categories, and it does the same when given
    // as the base rule with no rule or field.
    auto fixed = MakeRefCnt<Format>(s_marks, s_color);
    fixed->SetColor(ColorObject(1, 2, 3));
    EXPECT_EQ(EncodeColors(Colors(fixed.get(), &region)).perRow, std::vector<ColorObject>(2, ColorObject(1, 2, 3)));
    ColorInputs base = Colors(nullptr, nullptr);
    base.baseRule = fixed.get();
    EXPECT_EQ(EncodeColors(base).perRow, std::vector<ColorObject>(2, ColorObject(1, 2, 3)));
}

TEST_F(MarkEncodingsTest, RampsFollowFixedEndsReversalStepsAndCentre) {
    // Rows 0, 5 and 10, then an empty cell that becomes the missing row 3.
    Column const &n = Load("n\n0\n5\n10\n\"\"\n", "n");
    auto ramp = MakeRefCnt<CustomInterpolatedColorEncoding>(s_marks, s_color);
    // A two-stop ramp from black to grey 200, so a normalized position p gives the level 200 p,
    // and the red channel alone tells it.
    LumoraColorPalette palette;
    palette.AddColor(ColorObject(0, 0, 0));
    palette.AddColor(ColorObject(200, 200, 200));
    ramp->SetPalette(palette);
    auto const grey = [](int level) { return ColorObject(level, level, level); };
    struct Case {
        char const *name;
        std::function<void(CustomInterpolatedColorEncoding &)> set;
        std::vector<ColorObject> colors; // rows 0, 5, 10
    };
    // Worked levels: a fixed maximum of 20 puts 5 at 5/20 of 200 = 50. A fixed minimum of 5 clamps
    // 0 up to 5, so both get level 0. Two steps round 5 up to the top step. A centre of 2.5 puts
    // level 100 at 2.5, so 5 lies a third of the way up the upper half: 100 + 100/3 = 133. A
    // symmetric centre of 2 reaches 8 each way, spanning -6 to 10, so 0 gets 6/16 of 200 = 75 and
    // 5 gets 11/16 of 200 = 137.5.
    std::vector<Case> const cases = {
        {"data ends", [](auto &) {}, {grey(0), grey(100), grey(200)}},
        {"fixed maximum", [](auto &e) { e.SetFixedMax(DataValue::MakeInt(20)); }, {grey(0), grey(50), grey(100)}},
        {"fixed minimum clamps", [](auto &e) { e.SetFixedMin(DataValue::MakeReal(5)); }, {grey(0), grey(0), grey(200)}},
        {"reversed", [](auto &e) { e.SetReversed(true); }, {grey(200), grey(100), grey(0)}},
        {"two steps", [](auto &e) { e.SetNumSteps(2); }, {grey(0), grey(200), grey(200)}},
        {"centre at 2.5", [](auto &e) {
             e.SetFixedCenter(DataValue::MakeReal(2.5));
             e.SetCenterSymmetric(false);
         },
         {grey(0), grey(133), grey(200)}},
        {"symmetric centre at 2", [](auto &e) { e.SetFixedCenter(DataValue::MakeInt(2)); },
         {grey(75), grey(138), grey(200)}},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case edits its own clone, so the settings of one case never reach the next.
        RefCntPtr<CustomInterpolatedColorEncoding> encoding(static_cast<CustomInterpolatedColorEncoding *>(ramp->Clone()));
        c.set(*encoding);
        MarkColors const colors = EncodeColors(Colors(encoding.get(), &n));
        ASSERT_EQ(colors.perRow.size(), 4u);
        for (std::size_t row = 0; row < 3; ++row) {
            // Only the red channel is compared, within one level for rounding.
            EXPECT_NEAR(colors.perRow[row].Red(), c.colors[row].Red(), 1) << row;
        }
        // The empty cell gets this fixed grey whatever the ramp's settings.
        EXPECT_EQ(colors.perRow[3], ColorObject(170, 170, 170)); // missing
    }
}

TEST_F(MarkEncodingsTest, RulesOfTheWrongKindAreRefused) {
    // n is a number field and word a text field.
    Column const &n = Load("n,word\n1,a\n", "n");
    auto palette = MakeRefCnt<PaletteColorEncoding>(s_marks, s_color);
    auto ramp = MakeRefCnt<InterpolatedColorEncoding>(s_marks, s_color);
    // A palette rule needs categories and an interpolated rule needs numbers; either mismatch
    // throws.
    EXPECT_THROW(EncodeColors(Colors(palette.get(), &n)), MarkEncodingError);
    EXPECT_THROW(EncodeColors(Colors(ramp.get(), m_table.Find("word"))), MarkEncodingError);
    // Run again to read the message, which names the field and the kinds of rule that fit it.
    try {
        EncodeColors(Colors(palette.get(), &n));
    } catch (MarkEncodingError const &error) {
        EXPECT_STREQ(error.what(), "the rule for the marks' encoding does not fit the number field \"n\": expected a "
                                   "colour or an interpolated colour encoding");
    }
    auto sizes = MakeRefCnt<CategoricalSizeEncoding>(s_marks, s_size, std::pair<int, int>(4, 1));
    // A categorical size rule on a number field is refused in the same way.
    EXPECT_THROW(EncodeSizes({sizes.get(), nullptr, &n, 10, 1, {}}), MarkEncodingError);
}

TEST_F(MarkEncodingsTest, SizesSpanRatioTimesBaseToBase) {
    Column const &n = Load("n,kind\n0,a\n5,b\n10,c\n", "n");
    auto base = MakeRefCnt<Format>(s_marks, s_size);
    // The base size is the largest mark; the quantitative rule's smallest is 0.2 of it.
    base->SetFloat(100);
    auto quantitative = MakeRefCnt<QuantitativeSizeEncoding>(s_marks, s_size);
    quantitative->SetMinToMaxRatio(0.2);
    // Relative areas are floats: equal to a thousandth of a square pixel.
    auto const near = [](std::vector<double> const &actual, std::vector<double> const &expected) {
        ASSERT_EQ(actual.size(), expected.size());
        for (std::size_t i = 0; i < actual.size(); ++i)
            EXPECT_NEAR(actual[i], expected[i], 1e-3) << i;
    };
    // 0 maps to 0.2 × 100 = 20 and 10 maps to 100, with 5 halfway at 60.
    near(EncodeSizes({quantitative.get(), base.get(), &n, 40, 3, {}}), {20, 60, 100});
    quantitative->SetReversed(true);
    near(EncodeSizes({quantitative.get(), base.get(), &n, 40, 3, {}}), {100, 60, 20});
    quantitative->SetReversed(false);
    quantitative->SetFixedMax(DataValue::MakeInt(20));
    // A fixed maximum of 20 puts 10 at half the span, 20 + 80 × 0.5 = 60, and 5 at a quarter, 40.
    near(EncodeSizes({quantitative.get(), base.get(), &n, 40, 3, {}}), {20, 40, 60});
    auto categorical = MakeRefCnt<CategoricalSizeEncoding>(s_marks, s_size, std::pair<int, int>(4, 1));
    categorical->SetMinToMaxRatio(0.5);
    // The three categories a, b and c are spread evenly from 0.5 × 100 = 50 up to 100.
    near(EncodeSizes({categorical.get(), base.get(), m_table.Find("kind"), 40, 3, {}}), {50, 75, 100});
    // With no rule and no base, every row takes the given default of 40; the row count of 3 sets
    // how many sizes there are.
    EXPECT_EQ(EncodeSizes({nullptr, nullptr, nullptr, 40, 3, {}}), (std::vector<double>{40, 40, 40}));
    // A base without a rule sizes every mark to the base.
    EXPECT_EQ(EncodeSizes({nullptr, base.get(), &n, 40, 3, {}}), (std::vector<double>{100, 100, 100}));
}

} // namespace
} // namespace lumstylemodel::chart

namespace lumstylemodel::chart {
namespace {

TEST_F(MarkEncodingsTest, KeysTakeTheCollationOfTheEncodingsEntries) {
    Column const &region = Load("region\nEast\nWest\n", "region");
    auto encoding = MakeRefCnt<PaletteColorEncoding>(s_marks, s_color);
    // The entry is keyed under the en_US collation, while the field's values carry their own.
    encoding->SetMapEntry(MultiBucket{DataValue(Collation(u"en_US"), u"West")}, ColorObject(9, 9, 9), true);
    MarkColors const colors = EncodeColors(Colors(encoding.get(), &region));
    EXPECT_EQ(colors.perRow[1], ColorObject(9, 9, 9));
    // Found under its own collation: the entries were not re-keyed.
    EXPECT_EQ(encoding->GetMapping().begin()->first.GetBuckets().front().GetCollation(), Collation(u"en_US"));
}

// The collation of categories, listed once in order; every pair is checked.
TEST(Categories, SortInNaturalOrder) {
    std::vector<std::string> const ordered = {
        "", "007", "7", "10", "A", "a", "Apple", "apple", "b", "Item 2", "Item 10", "item 11", "Zulu",
        "\xC3\x89" "clair", // É: UTF-8 after ASCII
    };
    for (std::size_t i = 0; i < ordered.size(); ++i) {
        for (std::size_t j = 0; j < ordered.size(); ++j) {
            SCOPED_TRACE(testing::Message() << '"' << ordered[i] << "\" vs \"" << ordered[j] << '"');
            EXPECT_EQ(NaturalLess(ordered[i], ordered[j]), i < j);
        }
    }
    // Rows Item 10, b, empty, Item 2, b: duplicates share one category, and the empty value sorts
    // first.
    DataTable const rows = MakeDataTable(ReadCsv("k,n\nItem 10,1\nb,2\n,3\nItem 2,4\nb,5\n", "t.csv"), "t.csv");
    std::vector<std::size_t> categoryOfRow;
    EXPECT_EQ(FindCategories(rows.columns[0], categoryOfRow), (std::vector<std::string>{"", "b", "Item 2", "Item 10"}));
    // Row 0 is Item 10 at index 3, and rows 1 and 4 are both b at index 1.
    EXPECT_EQ(categoryOfRow, (std::vector<std::size_t>{3, 1, 0, 2, 1}));
}

} // namespace
} // namespace lumstylemodel::chart
