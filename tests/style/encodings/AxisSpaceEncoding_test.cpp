/*
 * Checks the axis tick-mark space encoding: its defaults, the argument order of TickPlacement, and
 * how the encoding's data type is chosen from the values that have been set. It also checks the
 * mapping from tick spacing units to a date period, and which setters mark the encoding
 * customized. The kind contract and the customized-rule table are run through the shared helpers
 * from EncodingKinds.
 */
#include <lumstylemodel/AxisSpaceEncoding.h>

#include "support/EncodingKinds.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Axis = AxisTickMarkSpaceEncoding_OrSomething;

// One selector shared by every encoding built in this file.
StyleContext const s_selector(StyleElement(20), FieldName(u"[Sales]"), FieldType(4));

TEST(AxisTickMarkSpaceEncoding, StartsWithDefaults) {
    auto const axis = MakeRefCnt<Axis>(s_selector, StyleAttribute(20));
    EXPECT_FALSE(axis->IsCustomized());
    EXPECT_TRUE(axis->GetMajorShow());
    EXPECT_TRUE(axis->GetMinorShow());
    EXPECT_TRUE(axis->GetDomainExpandIncludeZero());
    EXPECT_FALSE(axis->GetReverse());
    EXPECT_EQ(axis->GetRangeType(), 0);
    EXPECT_EQ(axis->GetFoldAxis(), 0);
    EXPECT_EQ(axis->GetScaleType(), 0);
    EXPECT_TRUE(axis->GetProjection().IsEmpty());
    EXPECT_EQ(axis->GetMajorUnits(), 0);
    // An unset spacing or origin reads as a special value rather than as a number.
    EXPECT_TRUE(axis->GetMajorSpacing().IsSpecial());
    EXPECT_TRUE(axis->GetMinorOrigin().IsSpecial());
    EXPECT_EQ(axis->GetDataType(), 8);
}

TEST(TickPlacement, ConstructorTakesSpacingBeforeOrigin) {
    // A default placement has an unset special origin, a spacing of unknown type and units 0.
    lumdatamodel::TickPlacement const unset;
    EXPECT_EQ(unset.origin.GetSpecial(), DataValueTypes::SpecialUnset);
    EXPECT_EQ(unset.spacing.GetDataType(), DataTypeUnknown);
    EXPECT_EQ(unset.units, 0);

    DataValue const spacing = DataValue::MakeInt(10);
    DataValue const origin = DataValue::MakeDate(2024, 1, 1);
    auto const axis = MakeRefCnt<Axis>(s_selector, StyleAttribute(20));
    // TickPlacement takes spacing, then origin, then units. The date is passed as the origin, so a
    // swapped order would show up in the getters.
    axis->SetMajorTickInfo(lumdatamodel::TickPlacement(spacing, origin, TickSpacingUnits(5)));
    EXPECT_EQ(axis->GetMajorSpacing(), spacing);
    EXPECT_EQ(axis->GetMajorOrigin(), origin);
    EXPECT_EQ(axis->GetMajorUnits(), 5);
    EXPECT_EQ(axis->GetMajorTickInfo().origin, origin);
    // Setting the major placement leaves the minor spacing special.
    EXPECT_TRUE(axis->GetMinorTickInfo().spacing.IsSpecial());
}

TEST(AxisTickMarkSpaceEncoding, DataTypeComesFromTheFirstSetValue) {
    DataValue const date = DataValue::MakeDate(2024, 3, 1);
    DataValue const integer = DataValue::MakeInt(4);
    DataValue const real = DataValue::MakeReal(0.5);
    DataValue const special = DataValue::MakeSpecial(DataValueTypes::SpecialAll, DataTypeString);
    struct Case {
        char const *name;
        std::function<void(Axis &)> set;
        DataType expected;
    };
    // The cases show the order in which the data type is chosen. The fixed-range start comes
    // first, then the range end, then an origin, then the major spacing, then the minor spacing.
    // Special values are skipped. For example, a range of real to date wins over an integer origin
    // and gives Real.
    Case const cases[] = {
        {"nothing set", [](Axis &) {}, DataTypeUnspecified},
        {"special values only",
         [=](Axis &a) {
             // A range made only of special values leaves the type unspecified.
             a.SetFixedRange({special, special});
         },
         DataTypeUnspecified},
        {"minor spacing only", [=](Axis &a) { a.SetMinorSpacing(date); }, DataTypeDate},
        {"major before minor spacing",
         [=](Axis &a) {
             a.SetMinorSpacing(date);
             a.SetMajorSpacing(integer);
         },
         DataTypeInteger},
        {"origins before spacings",
         [=](Axis &a) {
             a.SetMajorSpacing(integer);
             a.SetMinorOrigin(real);
         },
         DataTypeReal},
        {"range end before origins",
         [=](Axis &a) {
             a.SetMajorOrigin(integer);
             a.SetFixedRange({special, date});
         },
         DataTypeDate},
        {"range start first",
         [=](Axis &a) {
             a.SetMajorOrigin(integer);
             a.SetFixedRange({real, date});
         },
         DataTypeReal},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        auto const axis = MakeRefCnt<Axis>(s_selector, StyleAttribute(20));
        c.set(*axis);
        EXPECT_EQ(axis->GetDataType(), c.expected);
    }
}

TEST(TickSpacingUnitsToDatePeriodType, OneToElevenShiftDownEverythingElseIsZero) {
    for (int units = -2; units <= 14; ++units) {
        SCOPED_TRACE(units);
        // Units 1 to 11 shift down by one, so 5 gives 4. Zero, negative values and 12 or more give
        // 0.
        int const expected = units >= 1 && units <= 11 ? units - 1 : 0;
        EXPECT_EQ(TickSpacingUnitsToDatePeriodType(TickSpacingUnits(units)), expected);
    }
}

using testencodings::Change;
using testencodings::Maker;
using testencodings::s_nothing;

// Runs the shared contract for the space kind.
TEST(AxisTickMarkSpaceEncoding, KindContract) { testencodings::ExpectKindContract(StyleEncodingTypeSpace); }

// Spacings, the show flags, reverse, include-zero, fold, range type and scale type mark the
// encoding customized. Fixed range, origins, units and projection do not.
TEST(AxisTickMarkSpaceEncoding, CustomizedRules) {
    DataValue const number = DataValue::MakeInt(5);
    std::vector<testencodings::Customization> rows;
    rows.insert(
        rows.end(),
        {
            {"axis: new", Maker<Axis>(), s_nothing, false},
            {"axis: major spacing", Maker<Axis>(), Change<Axis>([=](Axis &e) { e.SetMajorSpacing(number); }), true},
            {"axis: minor spacing", Maker<Axis>(), Change<Axis>([=](Axis &e) { e.SetMinorSpacing(number); }), true},
            {"axis: major hidden", Maker<Axis>(), Change<Axis>([](Axis &e) { e.SetMajorShow(false); }), true},
            {"axis: minor hidden", Maker<Axis>(), Change<Axis>([](Axis &e) { e.SetMinorShow(false); }), true},
            {"axis: reversed", Maker<Axis>(), Change<Axis>([](Axis &e) { e.SetReverse(true); }), true},
            {"axis: zero not included", Maker<Axis>(),
             Change<Axis>([](Axis &e) { e.SetDomainExpandIncludeZero(false); }), true},
            {"axis: folded", Maker<Axis>(), Change<Axis>([](Axis &e) { e.SetFoldAxis(AxisFoldState(1)); }), true},
            {"axis: range type", Maker<Axis>(), Change<Axis>([](Axis &e) { e.SetRangeType(AxisRangeType(2)); }), true},
            {"axis: scale type", Maker<Axis>(), Change<Axis>([](Axis &e) { e.SetScaleType(ScaleType(1)); }), true},
            {"axis: fixed range", Maker<Axis>(), Change<Axis>([=](Axis &e) {
                 // A fixed range alone leaves the encoding uncustomized.
                 e.SetFixedRange({number, number});
             }),
             false},
            {"axis: major origin", Maker<Axis>(), Change<Axis>([=](Axis &e) { e.SetMajorOrigin(number); }), false},
            {"axis: minor origin", Maker<Axis>(), Change<Axis>([=](Axis &e) { e.SetMinorOrigin(number); }), false},
            {"axis: units", Maker<Axis>(), Change<Axis>([](Axis &e) {
                 // Setting both unit values still leaves the encoding uncustomized.
                 e.SetMajorUnits(TickSpacingUnits(3));
                 e.SetMinorUnits(TickSpacingUnits(4));
             }),
             false},
            {"axis: projection", Maker<Axis>(), Change<Axis>([](Axis &e) { e.SetProjection(u"albers"); }), false},
        });

    // The shared helper applies each change to a fresh encoding and compares the customized flag
    // with the row.
    testencodings::ExpectCustomizedRules(rows);
}

} // namespace
