#include <lumstylemodel/SizeEncodings.h>

#include <gtest/gtest.h>

namespace {

StyleContext const s_selector(StyleElement(11), FieldName(u"[Sales]"), FieldType(4));

TEST(CategoricalSizeEncoding, RatioFromRangeInSinglePrecision) {
    struct Case {
        std::pair<int, int> range;
        int attribute;
        double ratio;
    };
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
        EXPECT_EQ(sizes->GetMinToMaxRatio(), c.ratio);
        EXPECT_TRUE(sizes->IsCustomized());
        EXPECT_FALSE(sizes->IsReversed());
    }
}

TEST(QuantitativeSizeEncoding, DefaultsAndFixedValues) {
    auto const halved = MakeRefCnt<QuantitativeSizeEncoding>(s_selector, StyleAttribute(146));
    auto const sizes = MakeRefCnt<RangeSizeEncoding>(s_selector, StyleAttribute(7));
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
    EXPECT_FALSE(sizes->HasFixedMin());
    sizes->ResetFixedMax();
    EXPECT_FALSE(sizes->HasFixedMax());
    EXPECT_EQ(sizes->GetFixedMax().GetSpecial(), DataValueTypes::SpecialUnset);
}

TEST(RangeSizeEncoding, ClonesKeepBothCustomizedFlags) {
    auto const range = MakeRefCnt<RangeSizeEncoding>(s_selector, StyleAttribute(7));
    range->QuantitativeSizeEncoding::SetCustomized(false);
    RefCntPtr<Attribute> const copy(range->Clone());
    auto &clone = static_cast<RangeSizeEncoding &>(*copy);
    EXPECT_TRUE(clone.IsCustomized());
    EXPECT_FALSE(clone.QuantitativeSizeEncoding::IsCustomized());
}

} // namespace
