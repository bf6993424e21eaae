// The twelve encoding kinds side by side, for the tests of each kind's own
// header: a table of every kind (made with some settings moved from their
// defaults), and the checks every kind must pass against all the others.
//
//   TEST(TextEncoding, KindContract) { testencodings::ExpectKindContract(StyleEncodingTypeText); }
//   TEST(TextEncoding, CustomizedRules) { testencodings::ExpectCustomizedRules({{"text: new", ...}}); }
#pragma once

#include <lumstylemodel/AxisSpaceEncoding.h>
#include <lumstylemodel/CategoricalMapEncodings.h>
#include <lumstylemodel/ColumnWidthEncoding.h>
#include <lumstylemodel/HighlightAndTextEncodings.h>
#include <lumstylemodel/InterpolatedColorEncodings.h>
#include <lumstylemodel/SizeEncodings.h>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace testencodings {

// The one selector given to every encoding made here; being inline, it is a single instance shared
// by all test files.
inline StyleContext const s_selector(StyleElement(11), FieldName(u"[Sales]"), FieldType(4));

// Downcasts an encoding to the kind T; a reference dynamic_cast throws std::bad_cast when the
// encoding is not a T, which fails the calling test.
template <class T>
T &As(Encoding &encoding) {
    return dynamic_cast<T &>(encoding);
}

// Const form of As, used by the sameSettings comparers.
template <class T>
T const &As(Encoding const &encoding) {
    return dynamic_cast<T const &>(encoding);
}

// Builds a factory for kinds made with no settings changed: each call constructs a new T from the
// shared selector, StyleAttribute(4) and the copied extra arguments.
template <class T, class... Extra>
std::function<RefCntPtr<Encoding>()> Maker(Extra... extra) {
    return [=] { return RefCntPtr<Encoding>(MakeRefCnt<T>(s_selector, StyleAttribute(4), extra...)); };
}

// Builds a fresh two-colour ordered sequential palette on each call, for the custom ramp kind.
inline LumoraColorPalette TwoColorRamp() {
    LumoraColorPalette palette(ColorPaletteID(u"ramp"), ColorPaletteTypeOrderedSequential, CoreData::StringIdNone);
    palette.AddColor(ColorObject(0, 0, 0));
    palette.AddColor(ColorObject(255, 0, 0));
    return palette;
}

// Appends the name of every slot reached, through both visitor kinds.
struct Recorder : EncodingVisitor {
    // Slot names in call order; ExpectKindContract expects exactly one entry, the kind's slot.
    std::vector<std::string> visited;
    // Each name here matches a Kind::slot value in AllKinds, such as "space" for the axis tick
    // mark space kind.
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

// Logs the same names through the const visitor, so each kind's const Accept is checked separately
// from the mutable one.
struct ConstRecorder : ConstEncodingVisitor {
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
    // Only palette and ramp are recorded; ExpectKindContract expects every other kind to leave
    // this list empty.
    std::vector<std::string> visited;
    void VisitPaletteColor(PaletteColorEncoding &) override { visited.push_back("palette"); }
    void VisitInterpolatedColor(InterpolatedColorEncoding &) override { visited.push_back("ramp"); }
};

// Const counterpart, held to the same expectation.
struct ConstColorRecorder : ConstColorEncodingVisitor {
    std::vector<std::string> visited;
    void VisitPaletteColor(PaletteColorEncoding const &) override { visited.push_back("palette"); }
    void VisitInterpolatedColor(InterpolatedColorEncoding const &) override { visited.push_back("ramp"); }
};

// One row of the kind table: name labels the trace, type is the expected GetType tag, and slot is
// the name the recorders must log.
struct Kind {
    char const *name;
    // Makes the kind with some settings moved from their defaults.
    std::function<RefCntPtr<Encoding>()> make;
    StyleEncodingType type;
    char const *slot;
    // Whether the kind's own settings agree.
    std::function<bool(Encoding const &, Encoding const &)> sameSettings;
};

// Twelve kinds, each with a distinct type. Most are made with a few settings changed, which lets
// sameSettings tell whether a clone carried them. The two made by Maker have nothing of their own
// to compare, so plain accepts any pair.
inline std::vector<Kind> AllKinds() {
    auto const plain = [](Encoding const &, Encoding const &) { return true; };
    return {
        {"PaletteColorEncoding",
         [] {
             auto e = MakeRefCnt<PaletteColorEncoding>(s_selector, StyleAttribute(4));
             e->SetBasePalette(ColorPaletteID(u"blue_10_0"));
             e->SetMapEntry(MultiBucket{DataValue::MakeInt(1)}, ColorObject(1, 2, 3), false);
             return RefCntPtr<Encoding>(e);
         },
         StyleEncodingTypePaletteColor, "palette",
         [](Encoding const &a, Encoding const &b) {
             // Palette maps, shapes and column widths compare with their own operator==; the other
             // comparers check only the settings their maker changed.
             return As<PaletteColorEncoding>(a) == As<PaletteColorEncoding>(b);
         }},
        {"InterpolatedColorEncoding",
         [] {
             auto e = MakeRefCnt<InterpolatedColorEncoding>(s_selector, StyleAttribute(4));
             e->SetPaletteId(ColorPaletteID(u"red_10_0"));
             e->SetNumSteps(5);
             e->SetFixedMin(DataValue::MakeInt(3));
             return RefCntPtr<Encoding>(e);
         },
         StyleEncodingTypeInterpolatedColor, "ramp",
         [](Encoding const &a, Encoding const &b) {
             auto const &x = As<InterpolatedColorEncoding>(a);
             auto const &y = As<InterpolatedColorEncoding>(b);
             // Both sides come from the same maker, so these reads check that Clone carried the
             // palette, the step count and the minimum.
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
             // Takes the extra pair {4, 1} at construction; sameSettings checks the ratio and the
             // reverse flag.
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
             // The customized flag is set after the other setters, and sameSettings checks that
             // Clone keeps it.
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
             e->SetCustomized(false);
             e->SetFixedMin(DataValue::MakeInt(2));
             return RefCntPtr<Encoding>(e);
         },
         StyleEncodingTypeRangeSize, "range",
         [](Encoding const &a, Encoding const &b) {
             // IsCustomized is called through the Encoding base, while the fixed minimum needs the
             // downcast.
             return a.IsCustomized() == b.IsCustomized() &&
                    As<RangeSizeEncoding>(a).GetFixedMin() == As<RangeSizeEncoding>(b).GetFixedMin();
         }},
        {"CenterSizeEncoding",
         [] {
             auto e = MakeRefCnt<CenterSizeEncoding>(s_selector, StyleAttribute(4));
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
             // One width override and a default width; the comparison uses ColumnWidthEncoding's
             // operator==.
             e->SetWidthOverride(2, 40);
             e->SetDefaultWidth(70);
             return RefCntPtr<Encoding>(e);
         },
         StyleEncodingTypeColumnWidth, "width",
         [](Encoding const &a, Encoding const &b) { return As<ColumnWidthEncoding>(a) == As<ColumnWidthEncoding>(b); }},
    };
}

// Returns the first kind whose type matches; a type absent from the table throws
// std::invalid_argument, which fails the calling test.
inline Kind const &FindKind(std::vector<Kind> const &kinds, StyleEncodingType type) {
    for (Kind const &kind : kinds)
        if (kind.type == type)
            return kind;
    throw std::invalid_argument("no such encoding kind in the table");
}

// The kind's type tag, visitor slot (through every visitor) and clone, and
// which kinds and field types it is compatible with.
inline void ExpectKindContract(StyleEncodingType type) {
    // Makes every kind afresh, because the compatibility checks below need one instance of each.
    std::vector<Kind> const kinds = AllKinds();
    // Twelve rows are required, so a kind missing from AllKinds stops here before any per-kind
    // check.
    ASSERT_EQ(kinds.size(), 12u);
    Kind const &kind = FindKind(kinds, type);
    SCOPED_TRACE(kind.name);

    RefCntPtr<Encoding> const encoding = kind.make();
    // Importance is set before cloning, so the later check can show that the clone and the
    // original hold the flag separately.
    encoding->SetImportant(true);
    EXPECT_EQ(encoding->GetType(), kind.type);

    Recorder mutableVisitor;
    encoding->Accept(mutableVisitor);
    ConstRecorder constVisitor;
    // Casting to const selects the const Accept overload, so both dispatch paths are exercised.
    static_cast<Encoding const &>(*encoding).Accept(constVisitor);
    EXPECT_EQ(mutableVisitor.visited, std::vector<std::string>{kind.slot});
    EXPECT_EQ(constVisitor.visited, std::vector<std::string>{kind.slot});

    // Colour visitors see palette maps and plain ramps only.
    std::vector<std::string> const colorSlot = kind.slot == std::string("palette") || kind.slot == std::string("ramp")
                                                   ? std::vector<std::string>{kind.slot}
                                                   : std::vector<std::string>{};
    // Only palette and ramp kinds reach a colour visitor; even the custom ramp leaves both lists
    // empty.
    ColorRecorder colorVisitor;
    encoding->Accept(colorVisitor);
    ConstColorRecorder constColorVisitor;
    static_cast<Encoding const &>(*encoding).Accept(constColorVisitor);
    EXPECT_EQ(colorVisitor.visited, colorSlot);
    EXPECT_EQ(constColorVisitor.visited, colorSlot);

    // Clone yields an Attribute, which is viewed as an Encoding through AsEncoding for the type
    // and settings checks.
    RefCntPtr<Attribute> const copy(encoding->Clone());
    // A clone must be a new object, not the original returned again.
    ASSERT_NE(copy.get(), encoding.get());
    Encoding &clone = *copy->AsEncoding();
    EXPECT_EQ(clone.GetType(), kind.type);
    // Compares through the Attribute base operator==, then compares the kind's own settings
    // through sameSettings.
    EXPECT_TRUE(static_cast<Attribute const &>(clone) == *encoding);
    EXPECT_TRUE(kind.sameSettings(clone, *encoding));
    // Clearing importance on the clone must leave the original's flag true, so the two share no
    // state for it.
    clone.SetImportant(false);
    EXPECT_TRUE(encoding->GetImportant());

    // The same kind only, except that a custom ramp also takes a plain one.
    RefCntPtr<Encoding> const asking = kind.make();
    // Compatibility is checked against fresh instances. Every kind accepts its own kind, and the
    // custom ramp also accepts a plain ramp, while a plain ramp does not accept a custom one.
    EXPECT_TRUE(asking->HasCompatibleType(asking.get()));
    for (Kind const &other : kinds) {
        SCOPED_TRACE(std::string("asked about ") + other.name);
        bool expected = kind.type == other.type;
        if (kind.type == StyleEncodingTypeCustomInterpolatedColor)
            expected = expected || other.type == StyleEncodingTypeInterpolatedColor;
        EXPECT_EQ(asking->HasCompatibleType(other.make().get()), expected);
    }

    // Palette maps reject field type 0 and both ramp kinds reject 1 and 2; every other pair,
    // including -1, is compatible.
    for (int fieldType : {0, 1, 2, 3, 4, -1}) {
        SCOPED_TRACE(fieldType);
        bool expected = true;
        if (kind.type == StyleEncodingTypePaletteColor)
            expected = fieldType != 0;
        if (kind.type == StyleEncodingTypeInterpolatedColor || kind.type == StyleEncodingTypeCustomInterpolatedColor)
            expected = fieldType != 1 && fieldType != 2;
        EXPECT_EQ(asking->IsCompatibleWithFieldType(FieldType(fieldType)), expected);
    }
}

// One setting moved from its default on a new encoding, and whether the
// encoding then counts as customized.
struct Customization {
    char const *name;
    std::function<RefCntPtr<Encoding>()> make;
    std::function<void(Encoding &)> change;
    bool customized;
};

// Adapts a change written for one kind to the Encoding& signature; As throws std::bad_cast if make
// built a different kind.
template <class T>
std::function<void(Encoding &)> Change(std::function<void(T &)> change) {
    return [change](Encoding &e) { change(As<T>(e)); };
}

// A change that does nothing, for rows that check a fresh encoding's own customized state.
inline std::function<void(Encoding &)> const s_nothing = [](Encoding &) {};

inline void ExpectCustomizedRules(std::vector<Customization> const &rows) {
    // Every row gets its own new encoding, so one row's change never reaches another.
    for (Customization const &row : rows) {
        SCOPED_TRACE(row.name);
        RefCntPtr<Encoding> const encoding = row.make();
        row.change(*encoding);
        EXPECT_EQ(encoding->IsCustomized(), row.customized);
    }
}

} // namespace testencodings
