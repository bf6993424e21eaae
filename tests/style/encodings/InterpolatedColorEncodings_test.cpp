/*
 * Checks the plain and custom interpolated colour ramps. It covers their defaults, how the step
 * count's sign is handled, what the protected CloneHelper copies onto another ramp, how the custom
 * kind owns its palette, and when each kind counts as customized. The customization table is built
 * by running AddRampRules once for each kind, for the settings they share. Rows are then added for
 * the palette rules, where the two kinds differ, and the whole table is checked by
 * ExpectCustomizedRules.
 */
#include <lumstylemodel/InterpolatedColorEncodings.h>

#include "support/EncodingKinds.h"

#include <gtest/gtest.h>

namespace {

// The CloneHelper test gives its target a different element, field and attribute, so the test can
// show the selector is not copied.
StyleContext const s_selector(StyleElement(11), FieldName(u"[Profit]"), FieldType(4));

// Opens up CloneHelper.
class RampProbe : public InterpolatedColorEncoding {
public:
    using InterpolatedColorEncoding::CloneHelper;
    using InterpolatedColorEncoding::InterpolatedColorEncoding;
};

TEST(InterpolatedColorEncoding, StartsAutomaticWithDefaults) {
    auto const ramp = MakeRefCnt<InterpolatedColorEncoding>(s_selector, StyleAttribute(4));
    EXPECT_TRUE(ramp->IsRampAutomatic());
    EXPECT_FALSE(ramp->HasPaletteId());
    EXPECT_FALSE(ramp->IsCustomized());
    EXPECT_FALSE(ramp->IsStepped());
    EXPECT_FALSE(ramp->IsReversed());
    EXPECT_FALSE(ramp->HasFixedMin());
    EXPECT_FALSE(ramp->HasFixedMax());
    EXPECT_FALSE(ramp->HasFixedCenter());
    // The minimum starts as the unset special value with an unknown data type, not as a number.
    EXPECT_EQ(ramp->GetMin().GetSpecial(), DataValueTypes::SpecialUnset);
    EXPECT_EQ(ramp->GetMin().GetDataType(), DataTypeUnknown);
    EXPECT_TRUE(ramp->IsCenterSymmetric());
    // Totals inclusion starts at 1 and the step count at 0, so a new ramp is not stepped.
    EXPECT_EQ(ramp->GetTotalsInclusion(), 1);
    EXPECT_EQ(ramp->GetNumSteps(), 0);
}

TEST(InterpolatedColorEncoding, StepsKeepTheirSign) {
    auto const ramp = MakeRefCnt<InterpolatedColorEncoding>(s_selector, StyleAttribute(4));
    // The count is stored as given, even when negative. In the cases shown, only a positive count
    // (1, not 0 or -3) makes the ramp stepped.
    ramp->SetNumSteps(-3);
    EXPECT_EQ(ramp->GetNumSteps(), -3);
    EXPECT_FALSE(ramp->IsStepped());
    ramp->SetNumSteps(1);
    EXPECT_TRUE(ramp->IsStepped());
}

TEST(InterpolatedColorEncoding, CloneHelperCopiesRampSettingsButNotTheRamp) {
    auto const source = MakeRefCnt<RampProbe>(s_selector, StyleAttribute(4));
    source->SetReversed(true);
    source->SetNumSteps(7);
    source->SetTotalsInclusion(TotalsInclusion(3));
    source->SetFixedMin(DataValue::MakeInt(-5));
    source->SetCenterSymmetric(false);
    source->SetPaletteId(ColorPaletteID(u"blue_10_0"));
    source->SetImportant(true);
    source->SetID(u"ramp-1");

    StyleContext const otherSelector(StyleElement(12), FieldName(u"[Sales]"), FieldType(4));
    auto const target = MakeRefCnt<CustomInterpolatedColorEncoding>(otherSelector, StyleAttribute(9));
    target->SetFixedMax(DataValue::MakeInt(50));
    target->SetPaletteId(ColorPaletteID(u"red_10_0"));

    // Copies onto a target of the custom kind that already has its own fixed max and palette id.
    source->CloneHelper(target.get());

    EXPECT_TRUE(target->IsReversed());
    EXPECT_EQ(target->GetNumSteps(), 7);
    EXPECT_EQ(target->GetTotalsInclusion(), 3);
    EXPECT_EQ(target->GetMin(), DataValue::MakeInt(-5));
    // An unset value on the source leaves the target's fixed one alone.
    EXPECT_EQ(target->GetMax(), DataValue::MakeInt(50));
    // The source has no fixed center, so the target stays unfixed. The source's center symmetry
    // (false) is copied.
    EXPECT_FALSE(target->HasFixedCenter());
    EXPECT_FALSE(target->IsCenterSymmetric());
    EXPECT_TRUE(target->GetImportant());
    EXPECT_EQ(target->GetID(), TString(u"ramp-1"));
    // Neither the palette id nor the rest of the selector moves.
    EXPECT_EQ(target->GetPaletteId(), ColorPaletteID(u"red_10_0"));
    EXPECT_EQ(target->GetElement(), StyleElement(12));
    EXPECT_EQ(target->GetAttr(), StyleAttribute(9));
}

TEST(CustomInterpolatedColorEncoding, OwnsItsPalette) {
    auto const custom = MakeRefCnt<CustomInterpolatedColorEncoding>(s_selector, StyleAttribute(4));
    EXPECT_EQ(custom->GetPalette().GetNumColors(), 0);
    EXPECT_TRUE(custom->IsRampAutomatic());

    LumoraColorPalette palette(ColorPaletteID(u"mine"), ColorPaletteTypeOrderedDiverging, CoreData::StringIdNone);
    palette.AddColor(ColorObject(0, 0, 255));
    palette.AddColor(ColorObject(255, 0, 0));
    // SetPalette keeps its own copy, so the third colour added to the local palette afterwards is
    // not seen and the count stays 2. Setting a palette also ends the automatic state.
    custom->SetPalette(palette);
    palette.AddColor(ColorObject(0, 255, 0));
    EXPECT_EQ(custom->GetPalette().GetNumColors(), 2);
    EXPECT_FALSE(custom->IsRampAutomatic());

    RefCntPtr<Attribute> const copy(custom->Clone());
    auto &clone = static_cast<CustomInterpolatedColorEncoding &>(*copy);
    // The clone owns a separate palette: resetting the clone's ramp leaves the original's two
    // colours and palette id in place.
    clone.ResetRamp();
    EXPECT_TRUE(clone.IsRampAutomatic());
    EXPECT_EQ(custom->GetPalette().GetNumColors(), 2);
    EXPECT_EQ(custom->GetPalette().GetPaletteId(), ColorPaletteID(u"mine"));
}

using testencodings::Change;
using testencodings::Customization;
using testencodings::Maker;
using testencodings::s_nothing;
using testencodings::TwoColorRamp;

TEST(InterpolatedColorEncoding, KindContract) { testencodings::ExpectKindContract(StyleEncodingTypeInterpolatedColor); }

TEST(CustomInterpolatedColorEncoding, KindContract) { testencodings::ExpectKindContract(StyleEncodingTypeCustomInterpolatedColor); }

// The rules shared by plain and custom ramps.
void AddRampRules(std::vector<Customization> &rows, std::function<RefCntPtr<Encoding>()> make) {
    using R = InterpolatedColorEncoding;
    // Each row holds a name, a maker, a change and whether the changed encoding should count as
    // customized. The same rows run against whichever kind make builds.
    DataValue const number = DataValue::MakeReal(2.5);
    // A special value set as the fixed minimum does not count as customizing, so that row expects
    // false.
    DataValue const special = DataValue::MakeSpecial(DataValueTypes::SpecialAll, DataTypeReal);
    rows.insert(
        rows.end(),
        {
            {"ramp: new", make, s_nothing, false},
            {"ramp: reversed", make, Change<R>([](R &e) { e.SetReversed(true); }), true},
            {"ramp: one step", make, Change<R>([](R &e) { e.SetNumSteps(1); }), true},
            {"ramp: negative steps", make, Change<R>([](R &e) { e.SetNumSteps(-3); }), false},
            {"ramp: fixed min", make, Change<R>([=](R &e) { e.SetFixedMin(number); }), true},
            {"ramp: special min", make, Change<R>([=](R &e) { e.SetFixedMin(special); }), false},
            {"ramp: fixed max", make, Change<R>([=](R &e) { e.SetFixedMax(number); }), true},
            {"ramp: fixed max reset", make, Change<R>([=](R &e) {
                 e.SetFixedMax(number);
                 // Resetting the fixed max returns it to the default, so the encoding no longer
                 // counts as customized.
                 e.ResetFixedMax();
             }),
             false},
            {"ramp: fixed center", make, Change<R>([=](R &e) { e.SetFixedCenter(number); }), true},
            {"ramp: not center symmetric", make, Change<R>([](R &e) { e.SetCenterSymmetric(false); }), true},
            {"ramp: totals inclusion 0", make, Change<R>([](R &e) { e.SetTotalsInclusion(TotalsInclusion(0)); }), true},
            {"ramp: totals inclusion 2", make, Change<R>([](R &e) { e.SetTotalsInclusion(TotalsInclusion(2)); }), true},
        });
}

TEST(InterpolatedColorEncoding, CustomizedRules) {
    using R = InterpolatedColorEncoding;
    using C = CustomInterpolatedColorEncoding;
    std::vector<Customization> rows;
    AddRampRules(rows, Maker<R>());
    AddRampRules(rows, Maker<C>());
    // A palette id alone customizes a plain ramp. A custom ramp needs a palette with colours.
    // ResetRamp undoes both.
    rows.insert(rows.end(), {
                                {"plain ramp: palette id", Maker<R>(),
                                 Change<R>([](R &e) { e.SetPaletteId(ColorPaletteID(u"blue_10_0")); }), true},
                                {"plain ramp: palette id, then ResetRamp", Maker<R>(), Change<R>([](R &e) {
                                     e.SetPaletteId(ColorPaletteID(u"blue_10_0"));
                                     e.ResetRamp();
                                 }),
                                 false},
                                {"custom ramp: palette id only", Maker<C>(),
                                 Change<C>([](C &e) { e.SetPaletteId(ColorPaletteID(u"blue_10_0")); }), false},
                                {"custom ramp: palette with colours", Maker<C>(),
                                 Change<C>([](C &e) { e.SetPalette(TwoColorRamp()); }), true},
                                {"custom ramp: palette, then ResetRamp", Maker<C>(), Change<C>([](C &e) {
                                     e.SetPalette(TwoColorRamp());
                                     e.ResetRamp();
                                 }),
                                 false},
                            });

    // Runs every row, plain and custom, through the shared helper.
    testencodings::ExpectCustomizedRules(rows);
}

} // namespace
