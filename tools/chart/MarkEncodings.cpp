/*
 * Turns a chart's data columns and its style rules into per-row mark colours, a colour legend and
 * per-row mark sizes. EncodeColors picks one colour when no field is bound, the categorical path
 * for text fields and the ramp path for every other field type; both paths fill the MarkColors
 * passed to them. FindCategories numbers categories in the order they first appear, and that
 * numbering drives palette cycling and categorical sizes alike. A rule of the wrong kind for the
 * field's type throws MarkEncodingError through FailKind, and a rule that is a plain format sets
 * one value for all rows.
 */
#include "tools/chart/MarkEncodings.h"

#include "tools/chart/ChartStyle.h"

#include <lumstylemodel/CategoricalMapEncodings.h>
#include <lumstylemodel/Format.h>
#include <lumstylemodel/InterpolatedColorEncodings.h>
#include <lumstylemodel/SizeEncodings.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace lumstyle::chart {

namespace {

// The ramp legend samples the domain at this many evenly spaced values, both ends included.
constexpr std::size_t s_rampLegendStops = 16;
// The grey of a mark whose colour value is missing.
constexpr ColorObject s_missingColor(170, 170, 170);

// Null when the rule is absent or is an encoding rather than a plain format value.
Format const *AsFormat(Attribute const *rule) { return rule && rule->IsFormat() ? rule->AsFormat() : nullptr; }

// Null when the rule is absent, is not an encoding, or is an encoding of a kind other than Kind;
// callers check the rule itself to tell the last two cases from no rule.
template <class Kind>
Kind const *AsEncodingKind(Attribute const *rule) {
    return rule && rule->IsEncoding() ? dynamic_cast<Kind const *>(rule) : nullptr;
}

// Throws and never returns; the message says whether the rule was an encoding or a fixed value,
// and gives the field's type word, its name and what that type needs.
[[noreturn]] void FailKind(Attribute const &rule, Column const &field, char const *expected) {
    throw MarkEncodingError("the rule for the marks' " + std::string(rule.IsEncoding() ? "encoding" : "value") +
                            " does not fit the " + ColumnTypeWord(field.type) + " field \"" + field.name +
                            "\": expected " + expected);
}

// Takes the least and greatest non-NaN values; with no such value the start stays min=+inf,
// max=-inf, and the check below turns an empty or all-missing column into {0, 0}.
Interval Extent(std::vector<double> const &values) {
    Interval extent{std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    for (double const value : values) {
        if (std::isnan(value))
            continue;
        extent.min = std::min(extent.min, value);
        extent.max = std::max(extent.max, value);
    }
    if (extent.min > extent.max)
        return {0, 0};
    return extent;
}

// Where a value lies on the ramp, 0..1, after centring, reversal and steps.
class RampPosition {
public:
    // Fixed min, max and centre from the encoding override the data extent one bound at a time;
    // with no encoding the position is a linear map over the data. A symmetric centre widens the
    // domain to the same reach on both sides: data 0..10 with centre 2 gives reach max(2, 8) = 8
    // and domain -6..10.
    RampPosition(InterpolatedColorEncoding const *encoding, Interval data) {
        m_domain = data;
        if (encoding) {
            m_domain.min = DataValueToNumber(encoding->GetMin()).value_or(data.min);
            m_domain.max = DataValueToNumber(encoding->GetMax()).value_or(data.max);
            m_center = DataValueToNumber(encoding->GetCenter());
            m_reversed = encoding->IsReversed();
            m_steps = encoding->GetNumSteps();
            if (m_center && encoding->IsCenterSymmetric()) {
                double const reach = std::max(*m_center - m_domain.min, m_domain.max - *m_center);
                m_domain = {*m_center - reach, *m_center + reach};
            }
        }
    }

    Interval GetDomain() const { return m_domain; }
    bool HasCenter() const { return m_center.has_value(); }

    // A centre strictly inside the domain maps to 0.5, and each side is scaled on its own: domain
    // 0..10 with centre 2 puts 1 at 0.25 and 6 at 0.5 + 0.5 * 4 / 8 = 0.75. Without such a centre
    // the map is linear, and a zero-width domain gives 0.5.
    double operator()(double value) const {
        double t = 0.5;
        if (m_center && *m_center > m_domain.min && *m_center < m_domain.max) {
            t = value < *m_center ? 0.5 * (value - m_domain.min) / (*m_center - m_domain.min)
                                  : 0.5 + 0.5 * (value - *m_center) / (m_domain.max - *m_center);
        } else if (m_domain.Span() > 0) {
            t = (value - m_domain.min) / m_domain.Span();
        }
        t = std::clamp(t, 0.0, 1.0);
        // Steps snap t to one of m_steps evenly spaced levels that include both ends. With 4
        // steps, t = 0.6 falls in step floor(2.4) = 2 and becomes 2/3, and the min keeps t = 1 at
        // step 3 so it stays 1. A single step always yields 0.5.
        if (m_steps > 0) {
            double const step = std::min(std::floor(t * m_steps), m_steps - 1.0);
            t = m_steps == 1 ? 0.5 : step / (m_steps - 1.0);
        }
        // Reversal comes last, so it mirrors the stepped value too.
        return m_reversed ? 1 - t : t;
    }

private:
    Interval m_domain;
    std::optional<double> m_center;
    bool m_reversed = false;
    int m_steps = 0;
};

// The collation of the encoding's own keys: the data of a CSV file has none,
// and keys of the encoding's collation find its entries without re-keying them.
Collation KeyCollation(PaletteColorEncoding const *encoding) {
    // The collation is read from the first bucket of the first mapping entry, and only when that
    // bucket holds a string; otherwise a default Collation is returned.
    if (encoding && !encoding->GetMapping().empty()) {
        std::vector<DataValue> const &buckets = encoding->GetMapping().begin()->first.GetBuckets();
        if (!buckets.empty() && buckets.front().GetDataType() == DataTypeString)
            return buckets.front().GetCollation();
    }
    return Collation();
}

// Colours the rows of a text field by category. A plain format paints every category alike.
// Otherwise each category takes its palette map entry when there is one, else the base palette's
// colour at its first-seen index modulo the palette's size, so a three-colour palette gives the
// fourth category the first colour again.
void EncodeCategories(ColorInputs const &in, MarkColors &out) {
    Column const &field = *in.field;
    std::vector<std::string> const categories = FindCategories(field, out.categoryOfRow);
    std::vector<ColorObject> colors(categories.size());
    if (Format const *fixed = AsFormat(in.rule)) {
        std::fill(colors.begin(), colors.end(), fixed->GetColor());
    } else {
        auto const *palette = AsEncodingKind<PaletteColorEncoding>(in.rule);
        // No rule at all is allowed and falls through to the default palette; only a rule of
        // another kind fails.
        if (in.rule && !palette)
            FailKind(*in.rule, field, "a colour or a palette colour encoding");
        LumoraColorPalette const *base = nullptr;
        // A named base palette that the lookup cannot find also falls back to the default nominal
        // palette, which is asked for one colour per category.
        if (palette && palette->HasBasePalette())
            base = in.lookup->GetPalette(palette->GetBasePalette(), 0);
        if (!base)
            base = in.lookup->GetDefaultNominalPalette(static_cast<int>(categories.size()), in.theme);
        Collation const collation = KeyCollation(palette);
        for (std::size_t i = 0; i < categories.size(); ++i) {
            // Each key is a single bucket built with the map's own collation, so HasMapEntry
            // matches the entries as they are keyed.
            MultiBucket const key{DataValue(collation, TString::FromUtf8(categories[i]))};
            if (palette && palette->HasMapEntry(key))
                colors[i] = palette->GetMapEntry(key);
            else
                colors[i] = base->GetColor(static_cast<int>(i % static_cast<std::size_t>(base->GetNumColors())));
        }
    }
    // Each row's colour is its category's colour, found through categoryOfRow as FindCategories
    // filled it above.
    out.perRow.resize(in.rowCount);
    for (std::size_t row = 0; row < in.rowCount; ++row)
        out.perRow[row] = colors[out.categoryOfRow[row]];
    out.legend.kind = Legend::Kind::Categories;
    out.legend.labels = categories;
    out.legend.colors = std::move(colors);
}

// Colours the rows of a non-text field along a colour ramp; a plain format paints every row one
// colour and leaves the legend untouched.
void EncodeRamp(ColorInputs const &in, MarkColors &out) {
    Column const &field = *in.field;
    if (Format const *fixed = AsFormat(in.rule)) {
        out.perRow.assign(in.rowCount, fixed->GetColor());
        return;
    }
    auto const *encoding = AsEncodingKind<InterpolatedColorEncoding>(in.rule);
    if (in.rule && !encoding)
        FailKind(*in.rule, field, "a colour or an interpolated colour encoding");
    RampPosition const position(encoding, Extent(field.values));
    LumoraColorPalette const *ramp = nullptr;
    // A custom encoding carries its own palette; otherwise a palette id is looked up. With
    // neither, or with an id the lookup cannot find, the default palette is diverging when a
    // centre is set and positive when it is not.
    if (auto const *custom = AsEncodingKind<CustomInterpolatedColorEncoding>(in.rule))
        ramp = &custom->GetPalette();
    else if (encoding && encoding->HasPaletteId())
        ramp = in.lookup->GetPalette(encoding->GetPaletteId(), 0);
    if (!ramp)
        ramp = position.HasCenter() ? in.lookup->GetDefaultInterpolatedDivergingPalette(in.theme)
                                    : in.lookup->GetDefaultInterpolatedPositivePalette(in.theme);
    out.perRow.resize(in.rowCount);
    for (std::size_t row = 0; row < in.rowCount; ++row) {
        double const value = field.values[row];
        // Missing values (NaN) get the fixed grey instead of a ramp colour.
        out.perRow[row] = std::isnan(value) ? s_missingColor : ramp->GetColorNormalized(position(value));
    }
    Interval const domain = position.GetDomain();
    out.legend.kind = Legend::Kind::Ramp;
    out.legend.domain = domain;
    out.legend.dates = field.type == ColumnType::Date;
    // Legend stops span the domain evenly: domain 0..30 gives stops at 0, 2, 4 … 30. Each stop
    // goes through the same position map as the rows, so stepping and reversal show in the legend.
    for (std::size_t i = 0; i < s_rampLegendStops; ++i) {
        double const value = domain.min + domain.Span() * static_cast<double>(i) / (s_rampLegendStops - 1);
        out.legend.colors.push_back(ramp->GetColorNormalized(position(value)));
    }
}

} // namespace

// Numbers each distinct text in the order of its first row: texts b, a, b give categories {b, a}
// and categoryOfRow {0, 1, 0}. The map's keys are views into column.texts, which outlives the map
// because the map lives only inside this call.
std::vector<std::string> FindCategories(Column const &column, std::vector<std::size_t> &categoryOfRow) {
    std::vector<std::string> categories;
    std::unordered_map<std::string_view, std::size_t> index;
    categoryOfRow.resize(column.texts.size());
    for (std::size_t row = 0; row < column.texts.size(); ++row) {
        auto const [found, added] = index.try_emplace(column.texts[row], categories.size());
        if (added)
            categories.push_back(column.texts[row]);
        categoryOfRow[row] = found->second;
    }
    return categories;
}

// With no field bound, every row takes the base rule's fixed colour or, lacking one, the first
// colour of a one-colour default nominal palette, and the legend gets no title.
MarkColors EncodeColors(ColorInputs const &in) {
    MarkColors out;
    if (!in.field) {
        ColorObject color;
        if (Format const *fixed = AsFormat(in.baseRule))
            color = fixed->GetColor();
        else
            color = in.lookup->GetDefaultNominalPalette(1, in.theme)->GetColor(0);
        out.perRow.assign(in.rowCount, color);
        return out;
    }
    out.legend.title = in.field->name;
    if (in.field->type == ColumnType::Text)
        EncodeCategories(in, out);
    else
        EncodeRamp(in, out);
    return out;
}

// Sizes start from the base rule's fixed float or from in.fallback. With a field bound, a fixed
// format replaces that value for every row, no rule keeps the base, and an encoding scales each
// row between base * ratio and base.
std::vector<double> EncodeSizes(SizeInputs const &in) {
    double base = in.fallback;
    if (Format const *fixed = AsFormat(in.baseRule))
        base = fixed->GetFloat();
    std::vector<double> sizes(in.rowCount, base);
    if (!in.field)
        return sizes;
    if (Format const *fixed = AsFormat(in.rule)) {
        std::fill(sizes.begin(), sizes.end(), static_cast<double>(fixed->GetFloat()));
        return sizes;
    }
    Column const &field = *in.field;
    if (!in.rule)
        return sizes;
    if (field.type == ColumnType::Text) {
        auto const *categorical = AsEncodingKind<CategoricalSizeEncoding>(in.rule);
        if (!categorical)
            FailKind(*in.rule, field, "a size or a categorical size encoding");
        std::vector<std::size_t> categoryOfRow;
        std::size_t const count = FindCategories(field, categoryOfRow).size();
        double const smallest = base * categorical->GetMinToMaxRatio();
        for (std::size_t row = 0; row < in.rowCount; ++row) {
            // Categories spread evenly from the smallest size at the first-seen category to base
            // at the last: base 10, ratio 0.5 and three categories give 5, 7.5 and 10. A lone
            // category takes the full base size.
            double t = count > 1 ? static_cast<double>(categoryOfRow[row]) / static_cast<double>(count - 1) : 1;
            if (categorical->IsReversed())
                t = 1 - t;
            sizes[row] = smallest + (base - smallest) * t;
        }
        return sizes;
    }
    auto const *quantitative = AsEncodingKind<QuantitativeSizeEncoding>(in.rule);
    if (!quantitative)
        FailKind(*in.rule, field, "a size or a quantitative size encoding");
    Interval domain = Extent(field.values);
    // Each bound comes from its fixed value when set; an unset minimum starts at zero when
    // IsFromZero, else at the data's least value.
    domain.min = DataValueToNumber(quantitative->GetFixedMin()).value_or(quantitative->IsFromZero() ? 0 : domain.min);
    domain.max = DataValueToNumber(quantitative->GetFixedMax()).value_or(domain.max);
    double const smallest = base * quantitative->GetMinToMaxRatio();
    for (std::size_t row = 0; row < in.rowCount; ++row) {
        double const value = field.values[row];
        // Values outside the domain are clamped to its ends, and a zero-width domain gives every
        // row the full size; a missing value always gets the smallest size, reversed or not.
        double t = domain.Span() > 0 ? std::clamp((value - domain.min) / domain.Span(), 0.0, 1.0) : 1;
        if (quantitative->IsReversed())
            t = 1 - t;
        sizes[row] = std::isnan(value) ? smallest : smallest + (base - smallest) * t;
    }
    return sizes;
}

} // namespace lumstyle::chart
