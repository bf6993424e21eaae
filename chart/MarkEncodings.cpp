/*
 * Turns a chart column into per-row mark colours and sizes, and into the legends that explain
 * them. Text columns are split by FindCategories, which codes each row by its category and orders
 * the categories naturally, by first appearance or by a list read by ParseCategoryOrder; the
 * colours or areas worked out per category then reach the rows through those codes. Number and
 * date columns go through a quantitative scale over the column's finite extent, built from the
 * rule or from default settings. A plain format rule gives every row one value, and a rule of the
 * wrong kind, or settings the scale refuses, raises MarkEncodingError naming the field.
 */
#include <lumstylemodel/chart/MarkEncodings.h>

#include <lumstylemodel/chart/ChartStyle.h>

#include <lumstylemodel/CategoricalMapEncodings.h>
#include <lumstylemodel/Format.h>
#include <lumstylemodel/InterpolatedColorEncodings.h>
#include <lumstylemodel/Scales.h>
#include <lumstylemodel/SizeEncodings.h>
#include <lumstylemodel/foundation/Errors.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>

namespace lumstylemodel::chart {

namespace scales = lumstylemodel::scales;

namespace {

// Evenly spaced colour samples taken along a ramp for its legend.
constexpr std::size_t s_rampLegendStops = 16;
// The grey of a mark whose colour value is missing.
constexpr ColorObject s_missingColor(170, 170, 170);

// Null both for a missing rule and for a rule that is an encoding, so callers can test for a fixed
// value first.
Format const *AsFormat(Attribute const *rule) { return rule && rule->IsFormat() ? rule->AsFormat() : nullptr; }

template <class Kind>
Kind const *AsEncodingKind(Attribute const *rule) {
    // Null when the rule is missing, is a format, or is an encoding of another kind; callers tell
    // the last two apart from a missing rule by checking the rule itself.
    return rule && rule->IsEncoding() ? dynamic_cast<Kind const *>(rule) : nullptr;
}

// Always throws; the message says whether an encoding or a plain value was given, the field's type
// word and name, and what was expected.
[[noreturn]] void FailKind(Attribute const &rule, Column const &field, char const *expected) {
    throw MarkEncodingError("the rule for the marks' " + std::string(rule.IsEncoding() ? "encoding" : "value") +
                            " does not fit the " + ColumnTypeWord(field.type) + " field \"" + field.name +
                            "\": expected " + expected);
}

// Codes for the column operations: each row's category as an int32 index.
std::vector<std::int32_t> Codes(std::vector<std::size_t> const &categoryOfRow) {
    return std::vector<std::int32_t>(categoryOfRow.begin(), categoryOfRow.end());
}

// The scales' settings checks raise the library's exception; name the rule.
template <class Make>
auto MakeScale(Attribute const *rule, Column const &field, Make &&make) {
    try {
        // Only the library's exception is caught and rethrown with the field's name; anything else
        // passes through unchanged.
        return make();
    } catch (LumoraException const &error) {
        throw MarkEncodingError("the encoding for the " + std::string(ColumnTypeWord(field.type)) + " field \"" +
                                field.name + "\" cannot be applied" + (rule ? "" : " (no rule)") + ": " + error.what());
    }
}

// The collation of the encoding's own keys: the data of a CSV file has none,
// and keys of the encoding's collation find its entries without re-keying them.
Collation KeyCollation(PaletteColorEncoding const *encoding) {
    // Only the first key of the mapping is looked at, and only when its first bucket is a string;
    // otherwise the default collation is used.
    if (encoding && !encoding->GetMapping().empty()) {
        std::vector<DataValue> const &buckets = encoding->GetMapping().begin()->first.GetBuckets();
        if (!buckets.empty() && buckets.front().GetDataType() == DataTypeString)
            return buckets.front().GetCollation();
    }
    return Collation();
}

// The key colours come from the encoding's entries, then its base palette by
// index (ResolveKeyColors gives entries only); the rows gather them by code.
void EncodeCategories(ColorInputs const &in, MarkColors &out) {
    Column const &field = *in.field;
    // This also fills out.categoryOfRow with each row's index into the ordered categories, which
    // the gather below relies on.
    std::vector<std::string> const categories = FindCategories(field, out.categoryOfRow, in.order);
    std::vector<ColorObject> colors(categories.size());
    // A fixed colour paints every category alike, but the legend still lists every category.
    if (Format const *fixed = AsFormat(in.rule)) {
        std::fill(colors.begin(), colors.end(), fixed->GetColor());
    } else {
        auto const *palette = AsEncodingKind<PaletteColorEncoding>(in.rule);
        // A rule that is present but not a palette encoding is an error; with no rule, the base
        // palette below colours by index.
        if (in.rule && !palette)
            FailKind(*in.rule, field, "a colour or a palette colour encoding");
        LumoraColorPalette const *base = nullptr;
        if (palette && palette->HasBasePalette())
            base = in.lookup->GetPalette(palette->GetBasePalette(), 0);
        // A palette without colours (the document readers refuse one, a
        // program may still make one) gives way to the theme's default, so
        // that colouring by index always has a colour to take.
        if (!base || base->GetNumColors() == 0)
            base = in.lookup->GetDefaultNominalPalette(static_cast<int>(categories.size()), in.theme);
        out.legend.paletteColors = static_cast<std::size_t>(base->GetNumColors());
        Collation const collation = KeyCollation(palette);
        // Mapped entries win; any other category takes the base colour at its position in the
        // ordered list, wrapping around, so 5 categories over 3 colours take 0, 1, 2, 0, 1.
        // Reordering the categories therefore changes their colours.
        for (std::size_t i = 0; i < categories.size(); ++i) {
            MultiBucket const key{DataValue(collation, TString::FromUtf8(categories[i]))};
            if (palette && palette->HasMapEntry(key))
                colors[i] = palette->GetMapEntry(key);
            else
                colors[i] = base->GetColor(static_cast<int>(i % static_cast<std::size_t>(base->GetNumColors())));
        }
    }
    out.perRow.resize(in.rowCount);
    std::vector<std::int32_t> const codes = Codes(out.categoryOfRow);
    scales::GatherByCode<ColorObject>(colors, codes, out.perRow);
    out.legend.kind = Legend::Kind::Categories;
    out.legend.labels = categories;
    out.legend.colors = std::move(colors);
}

void EncodeRamp(ColorInputs const &in, MarkColors &out) {
    Column const &field = *in.field;
    // A fixed colour returns before any legend kind is set, so the legend carries only the title
    // set by EncodeColors.
    if (Format const *fixed = AsFormat(in.rule)) {
        out.perRow.assign(in.rowCount, fixed->GetColor());
        return;
    }
    auto const *encoding = AsEncodingKind<InterpolatedColorEncoding>(in.rule);
    if (in.rule && !encoding)
        FailKind(*in.rule, field, "a colour or an interpolated colour encoding");
    // Without a rule, a new encoding's settings: the data's extent, no centre.
    RefCntPtr<InterpolatedColorEncoding const> const automatic =
        encoding ? nullptr : MakeRefCnt<InterpolatedColorEncoding>(StyleContext(StyleElementMark), StyleAttribute(0));
    // automatic is kept alive only to back this reference through the scale's construction.
    InterpolatedColorEncoding const &settings = encoding ? *encoding : *automatic;
    scales::QuantitativeColorScale const scale = MakeScale(in.rule, field, [&] {
        return scales::QuantitativeColorScale(settings, scales::FiniteExtent(field.values));
    });
    LumoraColorPalette const *ramp = nullptr;
    // The ramp is taken from a custom encoding's own palette first, then from a palette id, then
    // from the theme's default: diverging when the scale is centred, otherwise positive.
    if (auto const *custom = AsEncodingKind<CustomInterpolatedColorEncoding>(in.rule))
        ramp = &custom->GetPalette();
    else if (encoding && encoding->HasPaletteId())
        ramp = in.lookup->GetPalette(encoding->GetPaletteId(), 0);
    if (!ramp)
        ramp = scale.IsDiverging() ? in.lookup->GetDefaultInterpolatedDivergingPalette(in.theme)
                                   : in.lookup->GetDefaultInterpolatedPositivePalette(in.theme);
    out.perRow.resize(in.rowCount);
    // Rows with a missing value are painted s_missingColor.
    scale.Apply(*ramp, field.values, out.perRow, s_missingColor);
    Interval const domain{scale.GetLow(), scale.GetHigh()};
    out.legend.kind = Legend::Kind::Ramp;
    out.legend.domain = domain;
    out.legend.dates = field.type == ColumnType::Date;
    for (std::size_t i = 0; i < s_rampLegendStops; ++i) {
        // Stops run from min to max inclusive: i / 15 of the span, so a domain [0, 30] is sampled
        // at 0, 2, 4, ..., 30.
        double const value = domain.min + domain.Span() * static_cast<double>(i) / (s_rampLegendStops - 1);
        out.legend.colors.push_back(ramp->GetColorNormalized(scale.PositionOf(value)));
    }
}

} // namespace

// Surrounding spaces and tabs are ignored; an empty text or the natural keyword gives the
// default-constructed order.
CategoryOrder ParseCategoryOrder(std::string_view text) {
    CategoryOrder order;
    auto const trim = [](std::string_view part) {
        std::size_t const first = part.find_first_not_of(" \t");
        std::size_t const last = part.find_last_not_of(" \t");
        return first == std::string_view::npos ? std::string_view() : part.substr(first, last - first + 1);
    };
    std::string_view const whole = trim(text);
    if (whole == s_orderNatural || whole.empty())
        return order;
    if (whole == s_orderData) {
        order.kind = CategoryOrder::Kind::Data;
        return order;
    }
    order.kind = CategoryOrder::Kind::Given;
    // Splits on commas and trims each part, dropping empty parts, so "b, ,a," gives {"b", "a"}.
    // After the last part start passes the end and the loop stops.
    for (std::size_t start = 0; start <= whole.size();) {
        std::size_t end = whole.find(',', start);
        if (end == std::string_view::npos)
            end = whole.size();
        std::string_view const part = trim(whole.substr(start, end - start));
        if (!part.empty())
            order.given.emplace_back(part);
        start = end + 1;
    }
    return order;
}

// Returns the distinct texts in the wanted order and rewrites categoryOfRow so each row holds its
// category's index in that returned list.
std::vector<std::string> FindCategories(Column const &column, std::vector<std::size_t> &categoryOfRow,
                                        CategoryOrder const &wanted) {
    std::vector<std::string> categories;
    // Keys are views into column.texts, so they stay valid for as long as the column does.
    std::unordered_map<std::string_view, std::size_t> index;
    categoryOfRow.resize(column.texts.size());
    for (std::size_t row = 0; row < column.texts.size(); ++row) {
        // A repeated text keeps the index it was first given, so categories end up in order of
        // first appearance.
        auto const [found, added] = index.try_emplace(column.texts[row], categories.size());
        if (added)
            categories.push_back(column.texts[row]);
        categoryOfRow[row] = found->second;
    }
    // Sorted after collection: k log k for k categories, then one pass to renumber.
    std::vector<std::size_t> order(categories.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    if (wanted.kind == CategoryOrder::Kind::Given) {
        // Listed categories first, in the list's order; the rest after them.
        std::unordered_map<std::string_view, std::size_t> place;
        // try_emplace keeps the first position of a name listed twice; unlisted categories get
        // given.size() and so sort after every listed one, naturally among themselves.
        for (std::size_t i = 0; i < wanted.given.size(); ++i)
            place.try_emplace(wanted.given[i], i);
        auto const placeOf = [&](std::size_t category) {
            auto const found = place.find(categories[category]);
            return found == place.end() ? wanted.given.size() : found->second;
        };
        std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            std::size_t const pa = placeOf(a), pb = placeOf(b);
            return pa != pb ? pa < pb : NaturalLess(categories[a], categories[b]);
        });
    } else if (wanted.kind == CategoryOrder::Kind::Natural) {
        std::sort(order.begin(), order.end(),
                  [&](std::size_t a, std::size_t b) { return NaturalLess(categories[a], categories[b]); });
    } // Data: the order of first appearance, as collected
    // rank is the inverse of order. For texts {"b", "a", "b"}, the codes are {0, 1, 0}; natural
    // order gives order {1, 0}, rank {1, 0}, sorted {"a", "b"} and final codes {1, 0, 1}.
    std::vector<std::size_t> rank(order.size());
    std::vector<std::string> sorted;
    sorted.reserve(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        rank[order[i]] = i;
        sorted.push_back(std::move(categories[order[i]]));
    }
    for (std::size_t &category : categoryOfRow)
        category = rank[category];
    return sorted;
}

namespace {

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

char FoldAsciiCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// -1, 0 or 1 as a sorts before, with or after b by the natural rules alone.
int NaturalCompare(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        // Runs of digits are compared by numeric value, so "a2" sorts before "a10": the runs "2"
        // and "10" differ in length.
        if (IsAsciiDigit(a[i]) && IsAsciiDigit(b[j])) {
            // Leading zeros are skipped, so "007" and "7" compare equal here.
            while (i < a.size() && a[i] == '0')
                ++i;
            while (j < b.size() && b[j] == '0')
                ++j;
            std::size_t const aStart = i, bStart = j;
            while (i < a.size() && IsAsciiDigit(a[i]))
                ++i;
            while (j < b.size() && IsAsciiDigit(b[j]))
                ++j;
            std::string_view const aRun = a.substr(aStart, i - aStart), bRun = b.substr(bStart, j - bStart);
            if (aRun.size() != bRun.size()) // without leading zeros, the longer run is the larger number
                return aRun.size() < bRun.size() ? -1 : 1;
            if (int const digits = aRun.compare(bRun))
                return digits < 0 ? -1 : 1;
            continue;
        }
        // Letters are compared with ASCII case folded; as unsigned bytes, anything at or above
        // 0x80 sorts after ASCII.
        unsigned char const x = static_cast<unsigned char>(FoldAsciiCase(a[i]));
        unsigned char const y = static_cast<unsigned char>(FoldAsciiCase(b[j]));
        if (x != y)
            return x < y ? -1 : 1;
        ++i, ++j;
    }
    // When one string runs out first and everything so far was equal, the shorter one sorts first.
    bool const aLeft = i < a.size(), bLeft = j < b.size();
    return aLeft == bLeft ? 0 : (aLeft ? 1 : -1);
}

} // namespace

bool NaturalLess(std::string_view a, std::string_view b) {
    int const natural = NaturalCompare(a, b);
    // Natural ties fall back to byte order, which keeps the order strict for std::sort: "007"
    // sorts before "7" because '0' < '7'.
    return natural != 0 ? natural < 0 : a < b;
}

MarkColors EncodeColors(ColorInputs const &in) {
    MarkColors out;
    // With no field, every row takes one colour: the base rule's fixed colour, or the first colour
    // of the theme's default palette. The legend is left empty.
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

Legend MakeSizeLegend(Column const &field, std::vector<double> const &sizes, CategoryOrder const &order) {
    constexpr int s_sizeLegendTicks = 4;
    Legend legend;
    legend.title = field.name;
    // Uniform sizes need no legend; only the title is set and the kind is left at its default.
    if (sizes.empty() || std::all_of(sizes.begin(), sizes.end(), [&](double size) { return size == sizes.front(); }))
        return legend;
    legend.kind = Legend::Kind::Sizes;
    if (field.type == ColumnType::Text) {
        std::vector<std::size_t> categoryOfRow;
        legend.labels = FindCategories(field, categoryOfRow, order);
        legend.sizes.assign(legend.labels.size(), -1);
        // Each category takes the size of its first row; -1 marks a category whose size has not
        // been seen yet.
        for (std::size_t row = 0; row < categoryOfRow.size() && row < sizes.size(); ++row) {
            if (legend.sizes[categoryOfRow[row]] < 0)
                legend.sizes[categoryOfRow[row]] = sizes[row];
        }
        return legend;
    }
    // (value, size) of the rows with a value; a legend's few ticks are
    // bracketed by a pass over them each, not by sorting every row.
    std::size_t const rows = std::min(field.values.size(), sizes.size());
    Interval extent{INFINITY, -INFINITY};
    for (std::size_t row = 0; row < rows; ++row) {
        if (!std::isnan(field.values[row]))
            extent = {std::min(extent.min, field.values[row]), std::max(extent.max, field.values[row])};
    }
    // No row has a value, so the extent stayed inverted and an empty legend is returned, without a
    // title.
    if (extent.min > extent.max)
        return Legend{};
    legend.domain = extent;
    legend.dates = field.type == ColumnType::Date;
    std::vector<double> values;
    DateTicks::Unit unit = DateTicks::Unit::Day;
    if (legend.dates) {
        DateTicks ticks = MakeDateTicks(extent, s_sizeLegendTicks);
        values = std::move(ticks.values);
        unit = ticks.unit;
    } else {
        values = NiceTicks(extent, s_sizeLegendTicks);
    }
    // The step sets how many decimals the number labels carry.
    double const step = NiceStep(extent.Span(), s_sizeLegendTicks);
    for (double const value : values) {
        if (value < extent.min || value > extent.max)
            continue;
        // The least row at or above the value and the greatest below it,
        // (value, size) pairs in the order of pairs.
        std::optional<std::pair<double, double>> above, below;
        for (std::size_t row = 0; row < rows; ++row) {
            if (std::isnan(field.values[row]))
                continue;
            std::pair<double, double> const known{field.values[row], sizes[row]};
            if (known.first >= value) {
                if (!above || known < *above)
                    above = known;
            } else if (!below || known > *below) {
                below = known;
            }
        }
        // Ticks outside the extent were skipped and extent.max is a row's value, so some row is at
        // or above the tick and above is always set. Ties on value pick the smallest size above
        // and the largest below.
        double size = above->second;
        if (below && above->first != value) {
            // Linear in value between the neighbours: rows (10, 4) and (20, 8) give t = 0.5 at
            // tick 15 and size 6. A row exactly at the tick gives its own size.
            double const t = (value - below->first) / (above->first - below->first);
            size = below->second + t * (above->second - below->second);
        }
        legend.labels.push_back(legend.dates ? FormatTickDate(value, unit) : FormatTickNumber(value, step));
        legend.sizes.push_back(size);
    }
    // Every tick may fall outside the extent, for example when the extent is narrower than a step.
    if (legend.labels.empty())
        return Legend{};
    return legend;
}

std::vector<double> EncodeSizes(SizeInputs const &in) {
    // The base size is the fallback or the base rule's fixed value; with no field, or a field with
    // no rule, every row keeps it.
    double base = in.fallback;
    if (Format const *fixed = AsFormat(in.baseRule))
        base = fixed->GetFloat();
    std::vector<double> sizes(in.rowCount, base);
    if (!in.field)
        return sizes;
    // A fixed size replaces the base outright rather than scaling it.
    if (Format const *fixed = AsFormat(in.rule)) {
        std::fill(sizes.begin(), sizes.end(), static_cast<double>(fixed->GetFloat()));
        return sizes;
    }
    Column const &field = *in.field;
    if (!in.rule)
        return sizes;
    // The column operations give relative areas in [0, 1] of the base size.
    std::vector<float> areas(in.rowCount);
    if (field.type == ColumnType::Text) {
        auto const *categorical = AsEncodingKind<CategoricalSizeEncoding>(in.rule);
        if (!categorical)
            FailKind(*in.rule, field, "a size or a categorical size encoding");
        std::vector<std::size_t> categoryOfRow;
        // One area slot per ordered category, gathered onto rows through the category codes.
        std::vector<float> keyAreas(FindCategories(field, categoryOfRow, in.order).size());
        scales::CategoricalAreas(*categorical, keyAreas);
        scales::GatherByCode<float>(keyAreas, Codes(categoryOfRow), areas);
    } else {
        auto const *quantitative = AsEncodingKind<QuantitativeSizeEncoding>(in.rule);
        if (!quantitative)
            FailKind(*in.rule, field, "a size or a quantitative size encoding");
        scales::QuantitativeSizeScale const scale = MakeScale(in.rule, field, [&] {
            return scales::QuantitativeSizeScale(*quantitative, scales::FiniteExtent(field.values));
        });
        scale.Apply(field.values, areas, static_cast<float>(scale.GetMinToMaxRatio()));
    }
    // Each row's size is its relative area times the base, so an area of 0.5 with base 40 gives
    // 20.
    for (std::size_t row = 0; row < in.rowCount; ++row)
        sizes[row] = base * areas[row];
    return sizes;
}

} // namespace lumstylemodel::chart
