/*
 * Compares two style rules, two palettes or two data values field by field and reports the first
 * field that differs as text of the form "what: first / second", or an empty string when none
 * differs. A Differences collector keeps only the first difference: once one is recorded, every
 * later Check or Note is ignored, so the order of the checks decides which difference is reported.
 * A rule pair is first split by format versus encoding. Formats compare their string and rich-text
 * runs. Encodings must share a kind and then go through EncodingComparer, a visitor over the first
 * encoding that reads the second as the same type, followed by the collation records every
 * encoding carries.
 */
#include <lumstylemodel/io/RuleIdentity.h>

#include "io/JsonWriter.h"
#include "io/Values.h"

#include <lumstylemodel/AxisSpaceEncoding.h>
#include <lumstylemodel/CategoricalMapEncodings.h>
#include <lumstylemodel/ColumnWidthEncoding.h>
#include <lumstylemodel/Format.h>
#include <lumstylemodel/HighlightAndTextEncodings.h>
#include <lumstylemodel/InterpolatedColorEncodings.h>
#include <lumstylemodel/SizeEncodings.h>

#include <bit>
#include <cmath>

namespace lumstylemodel::io {

namespace {

// Readable forms of the compared values, for the difference text.
std::string Show(TString const &text) { return "\"" + text.ToUtf8() + "\""; }
std::string Show(bool value) { return value ? "true" : "false"; }
std::string Show(std::int64_t value) { return std::to_string(value); }
// The double is shown as JsonWriter writes it: the shortest text that reads back to the same
// number, and the quoted strings for non-finite values. Take is called without Finish, so the
// shown text has no trailing line break.
std::string Show(double value) {
    detail::JsonWriter writer;
    writer.Double(value);
    return writer.Take();
}
std::string Show(ColorObject const &color) { return detail::ColorText(color); }
// Data values are shown as their JSON form, through the same writer the documents use.
std::string Show(DataValue const &value) {
    detail::JsonWriter writer;
    detail::WriteDataValue(writer, value);
    return writer.Take();
}
std::string Show(MultiBucket const &key) {
    detail::JsonWriter writer;
    detail::WriteMultiBucket(writer, key);
    return writer.Take();
}

bool Same(TString const &a, TString const &b) { return a == b; }
bool Same(bool a, bool b) { return a == b; }
bool Same(std::int64_t a, std::int64_t b) { return a == b; }
// Compares bit patterns rather than using ==, so 0.0 and -0.0 count as different because their
// sign bits differ. Any two NaNs count as the same, whatever their payload, which == would never
// report.
bool Same(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b) || (std::isnan(a) && std::isnan(b));
}
bool Same(ColorObject const &a, ColorObject const &b) { return a == b; }
bool Same(DataValue const &a, DataValue const &b) { return detail::IdenticalDataValues(a, b); }
// Bucket lists are compared element by element with IdenticalDataValues; lists of different
// lengths differ without looking at any element.
bool Same(MultiBucket const &a, MultiBucket const &b) {
    auto const &x = a.GetBuckets();
    auto const &y = b.GetBuckets();
    if (x.size() != y.size())
        return false;
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (!detail::IdenticalDataValues(x[i], y[i]))
            return false;
    }
    return true;
}

// Collects the first difference; later checks are skipped once one is found.
class Differences {
public:
    // A difference is recorded exactly when the text is non-empty. Text from Check always contains
    // ": ", so it can never be empty.
    bool Found() const { return !m_text.empty(); }
    // Moves the text out, so call this once, after the last check.
    std::string Take() { return std::move(m_text); }

    // Same and Show are chosen by T, and both operands share that type, which is why callers cast
    // enums and sizes to std::int64_t. The message string is built only when a first difference is
    // found.
    template <class T>
    void Check(std::string_view what, T const &a, T const &b) {
        if (!Found() && !Same(a, b))
            m_text = std::string(what) + ": " + Show(a) + " / " + Show(b);
    }
    // For differences that are not a pair of values, such as a key present in only one map.
    void Note(std::string text) {
        if (!Found())
            m_text = std::move(text);
    }

private:
    std::string m_text;
};

// The colour count is checked before the loop. The loop runs while nothing has been found, so b's
// colours are read by index only when both counts matched.
void ComparePalettes(Differences &d, std::string const &what, LumoraColorPalette const &a,
                     LumoraColorPalette const &b) {
    d.Check(what + " id", a.GetPaletteId().AsString(), b.GetPaletteId().AsString());
    d.Check(what + " name id", std::int64_t(a.GetNameId()), std::int64_t(b.GetNameId()));
    d.Check(what + " type", std::int64_t(a.GetType()), std::int64_t(b.GetType()));
    d.Check(what + " flags", std::int64_t(a.GetFlags()), std::int64_t(b.GetFlags()));
    d.Check(what + " colour count", std::int64_t(a.GetNumColors()), std::int64_t(b.GetNumColors()));
    for (int i = 0; i < a.GetNumColors() && !d.Found(); ++i)
        d.Check(what + " colour " + std::to_string(i), a.GetColors()[std::size_t(i)], b.GetColors()[std::size_t(i)]);
}

// Recurses depth-first into each node's tuple. The size check comes first, so b[i] is read only
// while the two lengths are still equal.
void CompareTreeNodes(Differences &d, std::vector<TypeAndCollation> const &a, std::vector<TypeAndCollation> const &b) {
    d.Check("encoding collation tree size", std::int64_t(a.size()), std::int64_t(b.size()));
    for (std::size_t i = 0; i < a.size() && !d.Found(); ++i) {
        d.Check("encoding collation tree type", std::int64_t(a[i].type), std::int64_t(b[i].type));
        d.Check("encoding collation tree collation", a[i].collation.GetName(), b[i].collation.GetName());
        CompareTreeNodes(d, a[i].tuple, b[i].tuple);
    }
}

// Runs after the kind-specific visit, so a collation difference is reported only when the
// kind-specific fields all matched.
void CompareCollationRecords(Differences &d, Encoding const &a, Encoding const &b) {
    d.Check("encoding collation noUpdate", a.GetNoCollationUpdate(), b.GetNoCollationUpdate());
    d.Check("encoding collation alreadyChecked", a.GetAlreadyCheckedForNoCollationUpdate(),
            b.GetAlreadyCheckedForNoCollationUpdate());
    d.Check("encoding collation string", a.GetCollationString(), b.GetCollationString());
    auto const &x = a.GetCollationHistory();
    auto const &y = b.GetCollationHistory();
    d.Check("encoding collation history length", std::int64_t(x.size()), std::int64_t(y.size()));
    for (std::size_t i = 0; i < x.size() && !d.Found(); ++i)
        d.Check("encoding collation history entry", x[i], y[i]);
    TypeAndCollationTree const &s = a.GetCollationTree();
    TypeAndCollationTree const &t = b.GetCollationTree();
    d.Check("encoding collation tree strings", s.HasStrings(), t.HasStrings());
    d.Check("encoding collation tree undefined", s.HasUndefinedCollations(), t.HasUndefinedCollations());
    CompareTreeNodes(d, s.GetRoot(), t.GetRoot());
}

// After the sizes, each key of a is looked up in b. With equal sizes and every key found, the key
// sets match. The first missing or differing key in a's iteration order is the one reported.
template <class Map, class SameValue>
void CompareMaps(Differences &d, std::string_view what, Map const &a, Map const &b, SameValue sameValue) {
    d.Check(std::string(what) + " size", std::int64_t(a.size()), std::int64_t(b.size()));
    for (auto const &[key, value] : a) {
        if (d.Found())
            return;
        // find matches keys by the map's own lookup.
        auto const found = b.find(key);
        if (found == b.end()) {
            d.Note(std::string(what) + ": " + Show(key) + " only in the first");
            return;
        }
        // The stored keys are then compared again with Same, so keys that look up alike but are
        // not identical are still reported.
        d.Check(std::string(what) + " key", key, found->first);
        // sameValue is skipped once a difference exists, including one found on the key just
        // above.
        if (!d.Found() && !sameValue(value, found->second))
            d.Note(std::string(what) + ": the values of " + Show(key) + " differ");
    }
}

// Compares an encoding (the visited one) with another of the same kind.
class EncodingComparer final : public ConstEncodingVisitor {
public:
    // Each Visit method static_casts m_other to the visited type without checking.
    // DescribeRuleDifference visits only after the two encodings' GetType values are equal, and
    // these casts rely on that.
    EncodingComparer(Differences &d, Encoding const &other) : m_d(d), m_other(other) {}

    void VisitPaletteColor(PaletteColorEncoding const &a) override {
        auto const &b = static_cast<PaletteColorEncoding const &>(m_other);
        m_d.Check("encoding basePalette", a.GetBasePalette().AsString(), b.GetBasePalette().AsString());
        CompareMaps(m_d, "encoding entries", a.GetMapping(), b.GetMapping(),
                    [](ColorObject const &x, ColorObject const &y) { return x == y; });
        CompareMaps(m_d, "encoding categories", a.GetCategoryMapping(), b.GetCategoryMapping(),
                    [](ColorPaletteID const &x, ColorPaletteID const &y) { return x == y; });
        m_d.Check("encoding customized", a.IsCustomized(), b.IsCustomized());
    }
    void VisitShape(ShapeEncoding const &a) override {
        auto const &b = static_cast<ShapeEncoding const &>(m_other);
        m_d.Check("encoding basePalette", a.GetBasePalette(), b.GetBasePalette());
        CompareMaps(m_d, "encoding entries", a.GetMapping(), b.GetMapping(),
                    [](TString const &x, TString const &y) { return x == y; });
        m_d.Check("encoding customized", a.IsCustomized(), b.IsCustomized());
    }
    void VisitInterpolatedColor(InterpolatedColorEncoding const &a) override { CompareRamps(a); }
    // A custom ramp compares the shared ramp fields, then its embedded palette with the "encoding
    // ramp" prefix, e.g. "encoding ramp colour 3: …".
    void VisitCustomInterpolatedColor(CustomInterpolatedColorEncoding const &a) override {
        CompareRamps(a);
        ComparePalettes(m_d, "encoding ramp", a.GetPalette(),
                        static_cast<CustomInterpolatedColorEncoding const &>(m_other).GetPalette());
    }
    void VisitSpace(AxisTickMarkSpaceEncoding_OrSomething const &a) override {
        auto const &b = static_cast<AxisTickMarkSpaceEncoding_OrSomething const &>(m_other);
        m_d.Check("encoding rangeType", std::int64_t(a.GetRangeType()), std::int64_t(b.GetRangeType()));
        m_d.Check("encoding rangeStart", a.GetFixedRange().first, b.GetFixedRange().first);
        m_d.Check("encoding rangeEnd", a.GetFixedRange().second, b.GetFixedRange().second);
        CompareTicks("encoding majorTicks", a.GetMajorTickInfo(), b.GetMajorTickInfo());
        CompareTicks("encoding minorTicks", a.GetMinorTickInfo(), b.GetMinorTickInfo());
        m_d.Check("encoding majorShow", a.GetMajorShow(), b.GetMajorShow());
        m_d.Check("encoding minorShow", a.GetMinorShow(), b.GetMinorShow());
        m_d.Check("encoding reverse", a.GetReverse(), b.GetReverse());
        m_d.Check("encoding includeZero", a.GetDomainExpandIncludeZero(), b.GetDomainExpandIncludeZero());
        m_d.Check("encoding fold", std::int64_t(a.GetFoldAxis()), std::int64_t(b.GetFoldAxis()));
        m_d.Check("encoding scaleType", std::int64_t(a.GetScaleType()), std::int64_t(b.GetScaleType()));
        m_d.Check("encoding projection", a.GetProjection(), b.GetProjection());
    }
    // Text and categorical highlight encodings compare no kind-specific fields, so only their
    // collation records are compared.
    void VisitText(TextEncoding const &) override {}
    void VisitCategoricalHighlight(CategoricalHighlightEncoding const &) override {}
    void VisitCategoricalSize(CategoricalSizeEncoding const &a) override {
        auto const &b = static_cast<CategoricalSizeEncoding const &>(m_other);
        m_d.Check("encoding ratio", a.GetMinToMaxRatio(), b.GetMinToMaxRatio());
        m_d.Check("encoding reversed", a.IsReversed(), b.IsReversed());
        m_d.Check("encoding customized", a.IsCustomized(), b.IsCustomized());
    }
    void VisitQuantitativeSize(QuantitativeSizeEncoding const &a) override { CompareQuantitative(a); }
    void VisitRangeSize(RangeSizeEncoding const &a) override { CompareQuantitative(a); }
    void VisitCenterSize(CenterSizeEncoding const &a) override { CompareQuantitative(a); }
    // The width count is compared first. Every overridden column of a must then be present in b,
    // and its width is compared with b's width for that column.
    void VisitColumnWidth(ColumnWidthEncoding const &a) override {
        auto const &b = static_cast<ColumnWidthEncoding const &>(m_other);
        m_d.Check("encoding defaultWidth", std::int64_t(a.GetDefaultWidth()), std::int64_t(b.GetDefaultWidth()));
        m_d.Check("encoding widths size", std::int64_t(a.GetWidthOverrides().size()),
                  std::int64_t(b.GetWidthOverrides().size()));
        // Unlike CompareMaps, this loop keeps running after a difference, but Check and Note then
        // record nothing more.
        for (auto const &[column, width] : a.GetWidthOverrides()) {
            if (!b.HasWidthOverride(column)) {
                m_d.Note("encoding widths: column " + std::to_string(column) + " only in the first");
                return;
            }
            m_d.Check("encoding width of column " + std::to_string(column), std::int64_t(width),
                      std::int64_t(b.GetWidthOverrideOrDefault(column)));
        }
    }

private:
    // Shared by both interpolated colour kinds. m_other is read through the interpolated base
    // type.
    void CompareRamps(InterpolatedColorEncoding const &a) {
        auto const &b = static_cast<InterpolatedColorEncoding const &>(m_other);
        m_d.Check("encoding palette", a.GetPaletteId().AsString(), b.GetPaletteId().AsString());
        m_d.Check("encoding reversed", a.IsReversed(), b.IsReversed());
        m_d.Check("encoding steps", std::int64_t(a.GetNumSteps()), std::int64_t(b.GetNumSteps()));
        m_d.Check("encoding min", a.GetMin(), b.GetMin());
        m_d.Check("encoding max", a.GetMax(), b.GetMax());
        m_d.Check("encoding center", a.GetCenter(), b.GetCenter());
        m_d.Check("encoding centerSymmetric", a.IsCenterSymmetric(), b.IsCenterSymmetric());
        m_d.Check("encoding totalsInclusion", std::int64_t(a.GetTotalsInclusion()),
                  std::int64_t(b.GetTotalsInclusion()));
    }
    // Shared by quantitative, range and center size encodings. m_other is read through the
    // quantitative base type.
    void CompareQuantitative(QuantitativeSizeEncoding const &a) {
        auto const &b = static_cast<QuantitativeSizeEncoding const &>(m_other);
        m_d.Check("encoding ratio", a.GetMinToMaxRatio(), b.GetMinToMaxRatio());
        m_d.Check("encoding reversed", a.IsReversed(), b.IsReversed());
        m_d.Check("encoding min", a.GetFixedMin(), b.GetFixedMin());
        m_d.Check("encoding max", a.GetFixedMax(), b.GetFixedMax());
        m_d.Check("encoding fromZero", a.IsFromZero(), b.IsFromZero());
        // The qualified call reads the quantitative base's own IsCustomized even when the visited
        // kind overrides it. The unqualified call below uses the override, if any, so both answers
        // are compared.
        m_d.Check("encoding quantitativeCustomized", a.QuantitativeSizeEncoding::IsCustomized(),
                  b.QuantitativeSizeEncoding::IsCustomized());
        m_d.Check("encoding customized", a.IsCustomized(), b.IsCustomized());
    }
    // Origin and spacing are compared with whichever Same overload their types select, and the
    // unit through its integer value.
    void CompareTicks(std::string const &what, lumdatamodel::TickPlacement const &a,
                      lumdatamodel::TickPlacement const &b) {
        m_d.Check(what + " origin", a.origin, b.origin);
        m_d.Check(what + " spacing", a.spacing, b.spacing);
        m_d.Check(what + " units", std::int64_t(a.units), std::int64_t(b.units));
    }

    // These are references, so the comparer must not outlive the collector or the other encoding.
    Differences &m_d;
    Encoding const &m_other;
};

// Equal selectors return at once. Otherwise the listed fields are checked in order, with the field
// count before the field names.
void CompareSelectors(Differences &d, StyleContext const &a, StyleContext const &b) {
    if (a == b)
        return;
    d.Check("element", std::int64_t(a.GetElement()), std::int64_t(b.GetElement()));
    d.Check("field count", std::int64_t(a.GetFieldNames().size()), std::int64_t(b.GetFieldNames().size()));
    for (std::size_t i = 0; i < a.GetFieldNames().size() && !d.Found(); ++i)
        d.Check("field", a.GetFieldNames()[i].GetFullValue(), b.GetFieldNames()[i].GetFullValue());
    d.Check("fieldType", std::int64_t(a.GetFieldType()), std::int64_t(b.GetFieldType()));
    d.Check("fieldScope", std::int64_t(a.GetFieldScope()), std::int64_t(b.GetFieldScope()));
    d.Check("dataClass", std::int64_t(a.GetDataClass()), std::int64_t(b.GetDataClass()));
    d.Check("pseudoClass", std::int64_t(a.GetPseudoClass()), std::int64_t(b.GetPseudoClass()));
    d.Check("class", a.GetClass(), b.GetClass());
    d.Check("id", a.GetID(), b.GetID());
    // This Note records something only when none of the listed fields differed. That way a pair
    // that operator== calls unequal is never reported as identical.
    d.Note("selector hashes differ");
}

} // namespace

// Whether each rule is a format is compared first, and the function returns on a mismatch. Both
// branches below dereference AsFormat or AsEncoding on both rules, so they must be of the same
// kind.
std::string DescribeRuleDifference(Attribute const &a, Attribute const &b) {
    Differences d;
    d.Check("rule is a format", a.IsFormat(), b.IsFormat());
    if (d.Found())
        return d.Take();
    CompareSelectors(d, a.GetStyleContext(), b.GetStyleContext());
    // Selector, property and important do not return early. A difference found in any of them
    // simply leaves every later check silent.
    d.Check("property", std::int64_t(a.GetAttr()), std::int64_t(b.GetAttr()));
    d.Check("important", a.GetImportant(), b.GetImportant());
    // Both rules are formats here, since the first check matched.
    if (a.IsFormat()) {
        Format const &x = *a.AsFormat();
        Format const &y = *b.AsFormat();
        d.Check("value", x.GetString(), y.GetString());
        d.Check("has rich text", x.HasRichText(), y.HasRichText());
        // The runs are read only when both rules have rich text and nothing has differed yet.
        if (!d.Found() && x.HasRichText()) {
            // GetRichText gives copies: keep them while their runs are read.
            FormattedText const first = x.GetRichText();
            FormattedText const second = y.GetRichText();
            auto const &runs = first.GetRuns();
            auto const &other = second.GetRuns();
            // The run count is compared before the loop, so other[i] is read only when both counts
            // are equal.
            d.Check("rich text run count", std::int64_t(runs.size()), std::int64_t(other.size()));
            for (std::size_t i = 0; i < runs.size() && !d.Found(); ++i) {
                d.Check("rich text run text", runs[i].text, other[i].text);
                d.Check("rich text run emphasis", std::int64_t(runs[i].emphasis), std::int64_t(other[i].emphasis));
            }
        }
        return d.Take();
    }
    Encoding const &x = *a.AsEncoding();
    Encoding const &y = *b.AsEncoding();
    // The kinds must match before the visitor casts the second encoding to the first one's type.
    d.Check("encoding kind", std::int64_t(x.GetType()), std::int64_t(y.GetType()));
    if (d.Found())
        return d.Take();
    EncodingComparer comparer(d, y);
    // The visit runs before the collation records, so a kind-specific difference takes precedence
    // over a collation one.
    x.Accept(comparer);
    CompareCollationRecords(d, x, y);
    return d.Take();
}

// Identical means no difference text. This relies on every recorded difference being non-empty.
bool AreRulesIdentical(Attribute const &a, Attribute const &b) { return DescribeRuleDifference(a, b).empty(); }

// Uses "palette" as the prefix, e.g. "palette colour count: 8 / 9".
std::string DescribePaletteDifference(LumoraColorPalette const &a, LumoraColorPalette const &b) {
    Differences d;
    ComparePalettes(d, "palette", a, b);
    return d.Take();
}

bool AreDataValuesIdentical(DataValue const &a, DataValue const &b) { return detail::IdenticalDataValues(a, b); }

} // namespace lumstylemodel::io
