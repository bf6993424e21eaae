// The twelve encoding kinds side by side: type tags, visitor slots, clones and
// what counts as customized.
#include <lumstylemodel/AxisSpaceEncoding.h>
#include <lumstylemodel/CategoricalMapEncodings.h>
#include <lumstylemodel/ColumnWidthEncoding.h>
#include <lumstylemodel/HighlightAndTextEncodings.h>
#include <lumstylemodel/InterpolatedColorEncodings.h>
#include <lumstylemodel/SizeEncodings.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

StyleContext const s_selector(StyleElement(11), FieldName(u"[Sales]"), FieldType(4));

template <class T>
T &As(Encoding &encoding) {
    // The reference form of dynamic_cast throws std::bad_cast on a wrong kind instead of yielding
    // null, so a mismatched table row fails the test rather than dereferencing null.
    return dynamic_cast<T &>(encoding);
}

template <class T>
T const &As(Encoding const &encoding) {
    // This is the const twin that the sameSettings comparators use.
    return dynamic_cast<T const &>(encoding);
}

template <class T, class... Extra>
std::function<RefCntPtr<Encoding>()> Maker(Extra... extra) {
    // Each call builds a fresh encoding of T with the shared selector and StyleAttribute(4). Extra
    // constructor arguments are copied into the lambda, as CategoricalSizeEncoding needs for its
    // pair.
    return [=] { return RefCntPtr<Encoding>(MakeRefCnt<T>(s_selector, StyleAttribute(4), extra...)); };
}

LumoraColorPalette TwoColorRamp() {
    // A custom palette with two distinct colours gives a custom ramp something to differ by, both
    // in equality and in the customization rules.
    LumoraColorPalette palette(ColorPaletteID(u"ramp"), ColorPaletteTypeOrderedSequential, CoreData::StringIdNone);
    palette.AddColor(ColorObject(0, 0, 0));
    palette.AddColor(ColorObject(255, 0, 0));
    return palette;
}

// Appends the name of every slot reached, through both visitor kinds.
struct Recorder : EncodingVisitor {
    // Slot names collect in call order. A kind that reaches the wrong slot, or reaches a slot
    // twice, yields a vector other than the single expected name.
    std::vector<std::string> visited;
    void VisitPaletteColor(PaletteColorEncoding &) override { visited.push_back("palette"); }
    void VisitInterpolatedColor(InterpolatedColorEncoding &) override { visited.push_back("ramp"); }
    void VisitCustomInterpolatedColor(CustomInterpolatedColorEncoding &) override { visited.push_back("custom"); }
    void VisitShape(ShapeEncoding &) override { visited.push_back("shape"); }
    void VisitSpace(AxisTickMarkSpaceEncoding_OrSomething &) override { visited.push_back("space"); }
    void VisitText(TextEncoding &) override { visited.push_back("text"); }
    void VisitCategoricalSize(CategoricalSizeEncoding &) override { visited.push_back("catsize"); }
    void VisitQuantitativeSize(QuantitativeSizeEncoding &) override { visited.push_back("quantsize"); }
    void VisitCategoricalHighlight(CategoricalHighlightEncoding &) override { visited.push_back("highlight"); }
    void VisitRangeSize(RangeSizeEncoding &) override { visited.push_back("range"); }
    void VisitCenterSize(CenterSizeEncoding &) override { visited.push_back("center"); }
    void VisitColumnWidth(ColumnWidthEncoding &) override { visited.push_back("width"); }
};

struct ConstRecorder : ConstEncodingVisitor {
    // This holds the same slot names as Recorder, reached through the const Accept overload
    // instead.
    std::vector<std::string> visited;
    void VisitPaletteColor(PaletteColorEncoding const &) override { visited.push_back("palette"); }
    void VisitInterpolatedColor(InterpolatedColorEncoding const &) override { visited.push_back("ramp"); }
    void VisitCustomInterpolatedColor(CustomInterpolatedColorEncoding const &) override { visited.push_back("custom"); }
    void VisitShape(ShapeEncoding const &) override { visited.push_back("shape"); }
    void VisitSpace(AxisTickMarkSpaceEncoding_OrSomething const &) override { visited.push_back("space"); }
    void VisitText(TextEncoding const &) override { visited.push_back("text"); }
    void VisitCategoricalSize(CategoricalSizeEncoding const &) override { visited.push_back("catsize"); }
    void VisitQuantitativeSize(QuantitativeSizeEncoding const &) override { visited.push_back("quantsize"); }
    void VisitCategoricalHighlight(CategoricalHighlightEncoding const &) override { visited.push_back("highlight"); }
    void VisitRangeSize(RangeSizeEncoding const &) override { visited.push_back("range"); }
    void VisitCenterSize(CenterSizeEncoding const &) override { visited.push_back("center"); }
    void VisitColumnWidth(ColumnWidthEncoding const &) override { visited.push_back("width"); }
};

// Colour visitors that handle only the two required slots.
struct ColorRecorder : ColorEncodingVisitor {
    // Only the palette and plain ramp slots are overridden. The test expects every other kind,
    // custom ramps included, to record nothing here.
    std::vector<std::string> visited;
    void VisitPaletteColor(PaletteColorEncoding &) override { visited.push_back("palette"); }
    void VisitInterpolatedColor(InterpolatedColorEncoding &) override { visited.push_back("ramp"); }
};

struct ConstColorRecorder : ConstColorEncodingVisitor {
    // Each kind is expected to record exactly what ColorRecorder records.
    std::vector<std::string> visited;
    void VisitPaletteColor(PaletteColorEncoding const &) override { visited.push_back("palette"); }
    void VisitInterpolatedColor(InterpolatedColorEncoding const &) override { visited.push_back("ramp"); }
};

// Each row describes one encoding kind. name labels failures through SCOPED_TRACE, type is the
// expected GetType tag, slot is the string the recorders push, and sameSettings compares the
// kind-specific state the maker moved, checked beside generic Attribute equality after Clone.
struct Kind {
    char const *name;
    // Makes the kind with some settings moved from their defaults.
    std::function<RefCntPtr<Encoding>()> make;
    StyleEncodingType type;
    char const *slot;
    // Whether the kind's own settings agree.
    std::function<bool(Encoding const &, Encoding const &)> sameSettings;
};

// The twelve kinds come in a fixed order, and the compatibility test pairs each encoding with its
// row by that index.
std::vector<Kind> AllKinds() {
    // Highlight and text use this comparator because their makers move no settings, so only
    // generic equality is checked for them.
    auto const plain = [](Encoding const &, Encoding const &) { return true; };
    return {
        {"PaletteColorEncoding",
         [] {
             auto e = MakeRefCnt<PaletteColorEncoding>(s_selector, StyleAttribute(4));
             // Moving the base palette and one map entry away from their defaults gives Clone real
             // state to copy.
             e->SetBasePalette(ColorPaletteID(u"blue_10_0"));
             e->SetMapEntry(MultiBucket{DataValue::MakeInt(1)}, ColorObject(1, 2, 3), false);
             return RefCntPtr<Encoding>(e);
         },
         StyleEncodingTypePaletteColor, "palette",
         [](Encoding const &a, Encoding const &b) {
             // This row compares through the kind's own equality operator, not through
             // field-by-field getters.
             return As<PaletteColorEncoding>(a) == As<PaletteColorEncoding>(b);
         }},
        {"InterpolatedColorEncoding",
         [] {
             auto e = MakeRefCnt<InterpolatedColorEncoding>(s_selector, StyleAttribute(4));
             e->SetPaletteId(ColorPaletteID(u"red_10_0"));
             // The palette id, step count and fixed minimum set here are exactly the three
             // settings this row's sameSettings compares.
             e->SetNumSteps(5);
             e->SetFixedMin(DataValue::MakeInt(3));
             return RefCntPtr<Encoding>(e);
         },
         StyleEncodingTypeInterpolatedColor, "ramp",
         [](Encoding const &a, Encoding const &b) {
             auto const &x = As<InterpolatedColorEncoding>(a);
             auto const &y = As<InterpolatedColorEncoding>(b);
             return x.GetPaletteId() == y.GetPaletteId() && x.GetNumSteps() == y.GetNumSteps() &&
                    x.GetMin() == y.GetMin();
         }},
        {"ShapeEncoding",
         [] {
             auto e = MakeRefCnt<ShapeEncoding>(s_selector, StyleAttribute(4));
             e->SetMapEntry(MultiBucket{DataValue::MakeInt(1)}, u"circle", true);
             return RefCntPtr<Encoding>(e);
         },
         StyleEncodingTypeShape, "shape",
         [](Encoding const &a, Encoding const &b) { return As<ShapeEncoding>(a) == As<ShapeEncoding>(b); }},
        {"AxisTickMarkSpaceEncoding_OrSomething",
         [] {
             auto e = MakeRefCnt<AxisTickMarkSpaceEncoding_OrSomething>(s_selector, StyleAttribute(4));
             e->SetMajorSpacing(DataValue::MakeInt(10));
             // The major spacing and projection moved here are the two values read back when
             // comparing the clone.
             e->SetProjection(u"mercator");
             return RefCntPtr<Encoding>(e);
         },
         StyleEncodingTypeSpace, "space",
         [](Encoding const &a, Encoding const &b) {
             auto const &x = As<AxisTickMarkSpaceEncoding_OrSomething>(a);
             auto const &y = As<AxisTickMarkSpaceEncoding_OrSomething>(b);
             return x.GetMajorSpacing() == y.GetMajorSpacing() && x.GetProjection() == y.GetProjection();
         }},
        {"CategoricalSizeEncoding",
         [] {
             // The pair goes straight to the constructor. The min-to-max ratio and reversal are
             // what sameSettings compares afterwards.
             auto e = MakeRefCnt<CategoricalSizeEncoding>(s_selector, StyleAttribute(4), std::pair{4, 1});
             e->SetReversed(true);
             return RefCntPtr<Encoding>(e);
         },
         StyleEncodingTypeCategoricalSize, "catsize",
         [](Encoding const &a, Encoding const &b) {
             auto const &x = As<CategoricalSizeEncoding>(a);
             auto const &y = As<CategoricalSizeEncoding>(b);
             return x.GetMinToMaxRatio() == y.GetMinToMaxRatio() && x.IsReversed() == y.IsReversed();
         }},
        {"CategoricalHighlightEncoding", Maker<CategoricalHighlightEncoding>(), StyleEncodingTypeCategoricalHighlight,
         "highlight", plain},
        {"QuantitativeSizeEncoding",
         [] {
             auto e = MakeRefCnt<QuantitativeSizeEncoding>(s_selector, StyleAttribute(4));
             e->SetFixedMax(DataValue::MakeReal(9));
             e->SetFromZero(true);
             // A new quantitative size counts as customized, so clearing the flag checks that
             // Clone carries false instead of resetting it to true.
             e->SetCustomized(false);
             return RefCntPtr<Encoding>(e);
         },
         StyleEncodingTypeQuantitativeSize, "quantsize",
         [](Encoding const &a, Encoding const &b) {
             auto const &x = As<QuantitativeSizeEncoding>(a);
             auto const &y = As<QuantitativeSizeEncoding>(b);
             return x.GetFixedMax() == y.GetFixedMax() && x.IsFromZero() == y.IsFromZero() &&
                    x.IsCustomized() == y.IsCustomized();
         }},
        {"RangeSizeEncoding",
         [] {
             auto e = MakeRefCnt<RangeSizeEncoding>(s_selector, StyleAttribute(4));
             // Clearing the flag before cloning makes the IsCustomized comparison meaningful,
             // since a new range size is customized.
             e->SetCustomized(false);
             e->SetFixedMin(DataValue::MakeInt(2));
             return RefCntPtr<Encoding>(e);
         },
         StyleEncodingTypeRangeSize, "range",
         [](Encoding const &a, Encoding const &b) {
             // IsCustomized is read through the base Encoding interface, while the fixed minimum
             // needs the concrete type.
             return a.IsCustomized() == b.IsCustomized() &&
                    As<RangeSizeEncoding>(a).GetFixedMin() == As<RangeSizeEncoding>(b).GetFixedMin();
         }},
        {"CenterSizeEncoding",
         [] {
             auto e = MakeRefCnt<CenterSizeEncoding>(s_selector, StyleAttribute(4));
             // As with range size, the flag is cleared so that a clone which reset it would be
             // caught.
             e->SetCustomized(false);
             e->SetMinToMaxRatio(0.5);
             return RefCntPtr<Encoding>(e);
         },
         StyleEncodingTypeCenterSize, "center",
         [](Encoding const &a, Encoding const &b) {
             return a.IsCustomized() == b.IsCustomized() &&
                    As<CenterSizeEncoding>(a).GetMinToMaxRatio() == As<CenterSizeEncoding>(b).GetMinToMaxRatio();
         }},
        {"TextEncoding", Maker<TextEncoding>(), StyleEncodingTypeText, "text", plain},
        {"CustomInterpolatedColorEncoding",
         [] {
             auto e = MakeRefCnt<CustomInterpolatedColorEncoding>(s_selector, StyleAttribute(4));
             // Giving the palette real colours, together with reversal, ensures the compared
             // palette differs from a default one.
             e->SetPalette(TwoColorRamp());
             e->SetReversed(true);
             return RefCntPtr<Encoding>(e);
         },
         StyleEncodingTypeCustomInterpolatedColor, "custom",
         [](Encoding const &a, Encoding const &b) {
             auto const &x = As<CustomInterpolatedColorEncoding>(a);
             auto const &y = As<CustomInterpolatedColorEncoding>(b);
             return x.GetPalette() == y.GetPalette() && x.IsReversed() == y.IsReversed();
         }},
        {"ColumnWidthEncoding",
         [] {
             auto e = MakeRefCnt<ColumnWidthEncoding>(s_selector, StyleAttribute(4));
             // Both the override map and the default are moved, so the kind's equality operator
             // has each part to compare.
             e->SetWidthOverride(2, 40);
             e->SetDefaultWidth(70);
             return RefCntPtr<Encoding>(e);
         },
         StyleEncodingTypeColumnWidth, "width",
         [](Encoding const &a, Encoding const &b) { return As<ColumnWidthEncoding>(a) == As<ColumnWidthEncoding>(b); }},
    };
}

TEST(EncodingKinds, TypeVisitorSlotAndClone) {
    std::vector<Kind> const kinds = AllKinds();
    // The test stops at once if a kind is added or dropped, because every later test iterates this
    // same table.
    ASSERT_EQ(kinds.size(), 12u);
    for (Kind const &kind : kinds) {
        SCOPED_TRACE(kind.name);
        RefCntPtr<Encoding> const encoding = kind.make();
        // The flag is set before cloning so the clone must carry it; the checks after Clone then
        // confirm the two objects do not share it.
        encoding->SetImportant(true);
        EXPECT_EQ(encoding->GetType(), kind.type);

        Recorder mutableVisitor;
        encoding->Accept(mutableVisitor);
        ConstRecorder constVisitor;
        // The cast selects the const Accept overload, so both dispatch paths are checked against
        // the same slot.
        static_cast<Encoding const &>(*encoding).Accept(constVisitor);
        EXPECT_EQ(mutableVisitor.visited, std::vector<std::string>{kind.slot});
        EXPECT_EQ(constVisitor.visited, std::vector<std::string>{kind.slot});

        // Colour visitors see palette maps and plain ramps only.
        std::vector<std::string> const colorSlot =
            kind.slot == std::string("palette") || kind.slot == std::string("ramp")
                ? std::vector<std::string>{kind.slot}
                : std::vector<std::string>{};
        ColorRecorder colorVisitor;
        encoding->Accept(colorVisitor);
        ConstColorRecorder constColorVisitor;
        static_cast<Encoding const &>(*encoding).Accept(constColorVisitor);
        EXPECT_EQ(colorVisitor.visited, colorSlot);
        EXPECT_EQ(constColorVisitor.visited, colorSlot);

        // Clone hands back an Attribute, and its address must differ from the source, so the copy
        // is a separate object.
        RefCntPtr<Attribute> const copy(encoding->Clone());
        ASSERT_NE(copy.get(), encoding.get());
        // AsEncoding recovers the Encoding view of the copy so that the kind-specific checks can
        // run on it.
        Encoding &clone = *copy->AsEncoding();
        EXPECT_EQ(clone.GetType(), kind.type);
        // The comparison goes through the Attribute operator, the same interface that Clone
        // returns.
        EXPECT_TRUE(static_cast<Attribute const &>(clone) == *encoding);
        EXPECT_TRUE(kind.sameSettings(clone, *encoding));
        // Clearing important on the clone must leave the source still true.
        clone.SetImportant(false);
        EXPECT_TRUE(encoding->GetImportant());
    }
}

TEST(EncodingKinds, CompatibleTypeIsTheSameKindExceptForCustomRamps) {
    std::vector<Kind> const kinds = AllKinds();
    std::vector<RefCntPtr<Encoding>> encodings;
    // Each encoding sits at the same index as the row that made it.
    for (Kind const &kind : kinds)
        encodings.push_back(kind.make());
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        for (std::size_t j = 0; j < kinds.size(); ++j) {
            SCOPED_TRACE(std::string(kinds[i].name) + " asked about " + kinds[j].name);
            // All 144 ordered pairs are checked. The relation is not symmetric: a custom ramp
            // asked about a plain ramp expects true, but a plain ramp asked about a custom ramp
            // expects false.
            bool expected = kinds[i].type == kinds[j].type;
            if (kinds[i].type == StyleEncodingTypeCustomInterpolatedColor)
                expected = expected || kinds[j].type == StyleEncodingTypeInterpolatedColor;
            // encodings[j] is passed as a raw pointer, and the RefCntPtr held in the vector keeps
            // it alive for the call.
            EXPECT_EQ(encodings[i]->HasCompatibleType(encodings[j].get()), expected);
        }
    }
}

TEST(EncodingKinds, FieldTypeCompatibility) {
    for (Kind const &kind : AllKinds()) {
        SCOPED_TRACE(kind.name);
        RefCntPtr<Encoding> const encoding = kind.make();
        // Field types 0 to 4 and -1 are probed. Only the palette rule and the ramp rule narrow the
        // answer, so the other nine kinds are expected to accept all six values, including -1.
        for (int fieldType : {0, 1, 2, 3, 4, -1}) {
            SCOPED_TRACE(fieldType);
            bool expected = true;
            if (kind.type == StyleEncodingTypePaletteColor)
                expected = fieldType != 0;
            if (kind.type == StyleEncodingTypeInterpolatedColor ||
                kind.type == StyleEncodingTypeCustomInterpolatedColor)
                expected = fieldType != 1 && fieldType != 2;
            EXPECT_EQ(encoding->IsCompatibleWithFieldType(FieldType(fieldType)), expected);
        }
    }
}

// One setting moved from its default on a new encoding, and whether the
// encoding then counts as customized.
struct Customization {
    char const *name;
    std::function<RefCntPtr<Encoding>()> make;
    // The change is applied once to the fresh encoding from make, and IsCustomized is read
    // afterwards.
    std::function<void(Encoding &)> change;
    // This holds the expected IsCustomized result after the change.
    bool customized;
};

template <class T>
std::function<void(Encoding &)> Change(std::function<void(T &)> change) {
    // A change written against a concrete type T is adapted to the Encoding& signature. The cast
    // throws if the row's maker builds something that is not a T.
    return [change](Encoding &e) { change(As<T>(e)); };
}

// Leaving the encoding exactly as constructed lets a row check the kind's default customized
// state.
auto const s_nothing = [](Encoding &) {};

// The rules shared by plain and custom ramps.
void AddRampRules(std::vector<Customization> &rows, std::function<RefCntPtr<Encoding>()> make) {
    using R = InterpolatedColorEncoding;
    // These rules run for both ramp makers, so each Change<R> must also cast a
    // CustomInterpolatedColorEncoding to InterpolatedColorEncoding.
    DataValue const number = DataValue::MakeReal(2.5);
    DataValue const special = DataValue::MakeSpecial(DataValueTypes::SpecialAll, DataTypeReal);
    // Most single settings count as customized. The exceptions are a negative step count (one step
    // does count), a special value as fixed minimum (the plain 2.5 counts), and a fixed maximum
    // reset after being set. Totals inclusion 0 and 2 both count, so a new ramp's value is
    // neither.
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
                 // The reset is expected to undo the customization that the set alone causes.
                 e.ResetFixedMax();
             }),
             false},
            {"ramp: fixed center", make, Change<R>([=](R &e) { e.SetFixedCenter(number); }), true},
            {"ramp: not center symmetric", make, Change<R>([](R &e) { e.SetCenterSymmetric(false); }), true},
            {"ramp: totals inclusion 0", make, Change<R>([](R &e) { e.SetTotalsInclusion(TotalsInclusion(0)); }), true},
            {"ramp: totals inclusion 2", make, Change<R>([](R &e) { e.SetTotalsInclusion(TotalsInclusion(2)); }), true},
        });
}

std::vector<Customization> AllCustomizations() {
    using Axis = AxisTickMarkSpaceEncoding_OrSomething;
    using R = InterpolatedColorEncoding;
    using C = CustomInterpolatedColorEncoding;
    // This integer 5 is shared by the axis and quantitative size rows.
    DataValue const number = DataValue::MakeInt(5);
    std::vector<Customization> rows;

    // The rows are appended in order: shared ramp rules for plain and then custom ramps, palette
    // rules, axis, sizes, then highlight, text and column width.
    AddRampRules(rows, Maker<R>());
    AddRampRules(rows, Maker<C>());
    // A palette id alone customizes a plain ramp but not a custom one. A custom ramp needs a
    // palette with colours, and ResetRamp undoes either change.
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

    // Spacing, visibility, reversal, zero inclusion, folding, range type and scale type count as
    // customized. A fixed range, the origins, the units and the projection do not.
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
                 // Even a fixed range whose two ends are equal is expected to leave the axis
                 // uncustomized.
                 e.SetFixedRange({number, number});
             }),
             false},
            {"axis: major origin", Maker<Axis>(), Change<Axis>([=](Axis &e) { e.SetMajorOrigin(number); }), false},
            {"axis: minor origin", Maker<Axis>(), Change<Axis>([=](Axis &e) { e.SetMinorOrigin(number); }), false},
            {"axis: units", Maker<Axis>(), Change<Axis>([](Axis &e) {
                 // Both units are moved together and still leave the axis uncustomized.
                 e.SetMajorUnits(TickSpacingUnits(3));
                 e.SetMinorUnits(TickSpacingUnits(4));
             }),
             false},
            {"axis: projection", Maker<Axis>(), Change<Axis>([](Axis &e) { e.SetProjection(u"albers"); }), false},
        });

    using Cat = CategoricalSizeEncoding;
    using Q = QuantitativeSizeEncoding;
    // Categorical and quantitative size start customized, and SetCustomized(false) clears them.
    // Range and center size rows cast through Change<Q>, so they rely on those kinds being a
    // QuantitativeSizeEncoding. Clearing the flag that way is expected to leave them customized;
    // only their own SetCustomized clears it.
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
                         // Moving these three settings is expected to leave the size customized,
                         // the same as a new one.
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
                    {"highlight: new", Maker<CategoricalHighlightEncoding>(), s_nothing, true},
                    {"text: new", Maker<TextEncoding>(), s_nothing, true},
                    {"column width: new", Maker<ColumnWidthEncoding>(), s_nothing, true},
                });
    return rows;
}

TEST(EncodingKinds, CustomizedRules) {
    // Every row builds its own fresh encoding, so rows cannot affect each other and their order
    // does not matter.
    for (Customization const &row : AllCustomizations()) {
        SCOPED_TRACE(row.name);
        RefCntPtr<Encoding> const encoding = row.make();
        // The change runs on the Encoding reference, and typed rows cast it back to their concrete
        // kind inside Change.
        row.change(*encoding);
        EXPECT_EQ(encoding->IsCustomized(), row.customized);
    }
}

} // namespace
