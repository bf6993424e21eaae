/*
 * Checks the categorical, quantitative, range and center size encodings. It covers how the
 * categorical min-to-max ratio follows from the range given at construction, the quantitative
 * defaults, and the fixed bounds. It also covers the range and center kinds, which keep their own
 * customized flag beside the one they inherit. The customization table at the end is checked by
 * ExpectCustomizedRules.
 */
#include <lumstylemodel/SizeEncodings.h>

#include "support/EncodingKinds.h"

#include <gtest/gtest.h>

namespace {

StyleContext const s_selector(StyleElement(11), FieldName(u"[Sales]"), FieldType(4));

TEST(CategoricalSizeEncoding, RatioFromRangeInSinglePrecision) {
    struct Case {
        std::pair<int, int> range;
        int attribute;
        double ratio;
    };
    // With a positive first bound, the expected ratio is second over first, rounded to float.
    // Attribute 7 gives twice what 146 gives, so (3,1) gives 0.3333333432674408 under 146 and
    // 0.6666666865348816 under 7. With a zero or negative first bound, a fixed 0.1 is expected
    // under 146 and 0.2 under 7 or 0.
    Case const cases[] = {
        {{4, 1}, 146, 0.25},
        {{4, 1}, 7, 0.5},
        {{3, 1}, 146, 0.3333333432674408},
        {{3, 1}, 7, 0.6666666865348816},
        {{1, 3}, 146, 3.0},
        {{0, 5}, 146, 0.1},
        {{0, 5}, 7, 0.2},
        {{-2, 5}, 146, 0.1},
        {{-2, 5}, 0, 0.2},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.range.first << ", " << c.range.second << ") attribute "
                                        << c.attribute);
        auto const sizes = MakeRefCnt<CategoricalSizeEncoding>(s_selector, StyleAttribute(c.attribute), c.range);
        // EXPECT_EQ compares doubles exactly, so the float-rounded values must match bit for bit.
        EXPECT_EQ(sizes->GetMinToMaxRatio(), c.ratio);
        EXPECT_TRUE(sizes->IsCustomized());
        EXPECT_FALSE(sizes->IsReversed());
    }
}

TEST(QuantitativeSizeEncoding, DefaultsAndFixedValues) {
    auto const halved = MakeRefCnt<QuantitativeSizeEncoding>(s_selector, StyleAttribute(146));
    auto const sizes = MakeRefCnt<RangeSizeEncoding>(s_selector, StyleAttribute(7));
    // The default ratio under attribute 146 is half the one under attribute 7.
    EXPECT_EQ(halved->GetMinToMaxRatio(), 0.005);
    EXPECT_EQ(sizes->GetMinToMaxRatio(), 0.01);
    EXPECT_FALSE(sizes->IsFromZero());
    EXPECT_FALSE(sizes->IsReversed());
    EXPECT_TRUE(sizes->IsCustomized());
    EXPECT_FALSE(sizes->HasFixedMin());
    EXPECT_FALSE(sizes->HasFixedMax());

    sizes->SetFixedMax(DataValue::MakeReal(12.5));
    EXPECT_TRUE(sizes->HasFixedMax());
    EXPECT_EQ(sizes->GetFixedMax(), DataValue::MakeReal(12.5));
    sizes->SetFixedMin(DataValue::MakeSpecial(DataValueTypes::SpecialMissing, DataTypeReal));
    // A special missing value does not count as a fixed minimum.
    EXPECT_FALSE(sizes->HasFixedMin());
    sizes->ResetFixedMax();
    EXPECT_FALSE(sizes->HasFixedMax());
    // After the reset, the max reads back as the unset special value.
    EXPECT_EQ(sizes->GetFixedMax().GetSpecial(), DataValueTypes::SpecialUnset);
}

TEST(RangeSizeEncoding, ClonesKeepBothCustomizedFlags) {
    auto const range = MakeRefCnt<RangeSizeEncoding>(s_selector, StyleAttribute(7));
    // The qualified call clears only the inherited flag. The range kind's own flag stays set.
    range->QuantitativeSizeEncoding::SetCustomized(false);
    RefCntPtr<Attribute> const copy(range->Clone());
    auto &clone = static_cast<RangeSizeEncoding &>(*copy);
    EXPECT_TRUE(clone.IsCustomized());
    // The qualified query reads the inherited flag, which the clone carries over as false.
    EXPECT_FALSE(clone.QuantitativeSizeEncoding::IsCustomized());
}

using testencodings::Change;
using testencodings::Maker;
using testencodings::s_nothing;

TEST(CategoricalSizeEncoding, KindContract) { testencodings::ExpectKindContract(StyleEncodingTypeCategoricalSize); }

TEST(QuantitativeSizeEncoding, KindContract) { testencodings::ExpectKindContract(StyleEncodingTypeQuantitativeSize); }

TEST(RangeSizeEncoding, KindContract) { testencodings::ExpectKindContract(StyleEncodingTypeRangeSize); }

TEST(CenterSizeEncoding, KindContract) { testencodings::ExpectKindContract(StyleEncodingTypeCenterSize); }

TEST(SizeEncodings, CustomizedRules) {
    DataValue const number = DataValue::MakeInt(5);
    std::vector<testencodings::Customization> rows;
    using Cat = CategoricalSizeEncoding;
    using Q = QuantitativeSizeEncoding;
    // Categorical and quantitative kinds start customized and lose it only when cleared. For the
    // range and center kinds, Change<Q> reaches only the inherited setter, so they stay customized
    // until their own setter clears them.
    rows.insert(rows.end(),
                {
                    {"categorical size: new", Maker<Cat>(std::pair{1, 2}), s_nothing, true},
                    {"categorical size: settings", Maker<Cat>(std::pair{1, 2}), Change<Cat>([](Cat &e) {
                         e.SetReversed(true);
                         e.SetMinToMaxRatio(0.7);
                     }),
                     true},
                    {"categorical size: cleared", Maker<Cat>(std::pair{1, 2}),
                     Change<Cat>([](Cat &e) { e.SetCustomized(false); }), false},
                    {"quantitative size: new", Maker<Q>(), s_nothing, true},
                    {"quantitative size: settings", Maker<Q>(), Change<Q>([=](Q &e) {
                         e.SetFixedMin(number);
                         e.SetFromZero(true);
                         e.SetReversed(true);
                     }),
                     true},
                    {"quantitative size: cleared", Maker<Q>(), Change<Q>([](Q &e) { e.SetCustomized(false); }), false},
                    {"range size: inherited flag cleared", Maker<RangeSizeEncoding>(),
                     Change<Q>([](Q &e) { e.SetCustomized(false); }), true},
                    {"range size: own flag cleared", Maker<RangeSizeEncoding>(),
                     Change<RangeSizeEncoding>([](RangeSizeEncoding &e) { e.SetCustomized(false); }), false},
                    {"center size: inherited flag cleared", Maker<CenterSizeEncoding>(),
                     Change<Q>([](Q &e) { e.SetCustomized(false); }), true},
                    {"center size: own flag cleared", Maker<CenterSizeEncoding>(),
                     Change<CenterSizeEncoding>([](CenterSizeEncoding &e) { e.SetCustomized(false); }), false},
                });
    // Runs every row through the shared helper.
    testencodings::ExpectCustomizedRules(rows);
}

} // namespace
