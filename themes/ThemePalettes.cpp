/*
 * Resolves the theme's palettes for export, one per role in s_roles order. For the category and
 * ramp roles it asks the sheet, through a StyleResolver, which rule colours the marks for a
 * nominal or a quantitative field, and uses that rule's palette when the rule names one. Every
 * other case falls back to the lookup's default palette for the role and theme. Fill copies the
 * chosen palette's stops and, for continuous roles, samples s_continuousSamples evenly spaced
 * colours. Each result's source text says whether it came from a rule, a user preference or the
 * theme default.
 */
#include "themes/ThemeStyle.h"

#include <lumstylemodel/chart/ChartSheet.h>

#include <lumstylemodel/CategoricalMapEncodings.h>
#include <lumstylemodel/ColorPalettePreferences.h>
#include <lumstylemodel/InterpolatedColorEncodings.h>
#include <lumstylemodel/StyleElements.h>

#include <array>

namespace lumstylemodel::themes {

namespace {

// The field types the chart's colour queries carry (with the class of the
// field's kind).
constexpr FieldType s_quantitativeFieldType = FieldType(0);
constexpr FieldType s_nominalFieldType = FieldType(1);

// Maps a role to its export word, its default palette type and whether its palette is sampled as a
// continuous ramp.
struct RoleInfo {
    PaletteRole role;
    std::string_view word;
    DefaultPaletteType defaultRole;
    std::string_view defaultWord;
    bool continuous;
};

// Indexed by the role's enum value in PaletteRoleWord, so the order must follow PaletteRole. It
// also sets the order of the resolved palettes.
constexpr std::array<RoleInfo, s_paletteRoleCount> s_roles{{
    {PaletteRole::Category, "category", SmallNominal, "small-nominal", false},
    {PaletteRole::Ordinal, "ordinal", Ordinal, "ordinal", false},
    {PaletteRole::Heatmap, "heatmap", InterpolatedPositiveArea, "interpolated-positive-area", true},
    {PaletteRole::Ramp, "ramp", InterpolatedPositive, "interpolated-positive", true},
    {PaletteRole::Diverging, "diverging", InterpolatedDiverging, "interpolated-diverging", true},
}};

// Fetches the lookup's default palette for the type and theme, passing the theme through
// unchanged.
LumoraColorPalette const *DefaultPalette(ColorPaletteLookup const &lookup, DefaultPaletteType role, StyleTheme theme) {
    switch (role) {
    case SmallNominal:
        // No category count exceeds the small palette's size at 0.
        return lookup.GetDefaultNominalPalette(0, theme);
    case Ordinal:
        return lookup.GetDefaultOrdinalPalette(theme);
    case InterpolatedPositiveArea:
        return lookup.GetDefaultInterpolatedPositiveAreaPalette(theme);
    case InterpolatedPositive:
        return lookup.GetDefaultInterpolatedPositivePalette(theme);
    // Covers InterpolatedDiverging and any type not listed above.
    default:
        return lookup.GetDefaultInterpolatedDivergingPalette(theme);
    }
}

// The marks' colour rule for a field of this type when no field is named.
ValueOrigin AskMarkColor(ThemeSource const &source, StyleResolver &resolver, FieldType fieldType) {
    ValueOrigin origin;
    origin.part = fieldType == s_nominalFieldType ? "marks by a nominal field" : "marks by a quantitative field";
    // As the chart asks for the marks of a field of this kind, less the field.
    origin.query = StyleContext(StyleElementMark);
    origin.query.SetFieldType(fieldType);
    origin.query.SetClass(TString::FromUtf8(
        std::string(fieldType == s_nominalFieldType ? chart::s_nominalFieldClass : chart::s_quantitativeFieldClass)));
    origin.property = chart::ChartProperty::MarkColor;
    // With MarkColor unbound, the origin carries the query but no rule, so the caller falls back
    // to a default palette.
    if (!source.binding.IsBound(origin.property))
        return origin;
    StyleExplanation const why = resolver.Explain(origin.query, source.binding.Get(origin.property));
    origin.rule = why.winner.rule;
    // The position is taken from the first candidate of the explanation, which may differ from the
    // winning rule.
    if (!why.candidates.empty())
        origin.position = why.candidates.front().position;
    return origin;
}

// Asks for the palette by id with a count of 0. A missing palette throws instead of falling back
// to a default.
LumoraColorPalette const &FindPalette(ColorPaletteLookup const &lookup, ColorPaletteID const &id) {
    LumoraColorPalette const *palette = lookup.GetPalette(id, 0);
    if (!palette)
        throw ThemeExportError("the marks' colour rule names the palette \"" + id.AsString().ToUtf8() +
                               "\", which is neither built in nor among the custom palettes");
    return *palette;
}

void Fill(ThemePalette &out, LumoraColorPalette const &palette, bool reversed) {
    out.paletteId = palette.GetPaletteId().AsString().ToUtf8();
    out.paletteName = palette.GetPaletteName().ToUtf8();
    out.stops = palette.GetColors();
    if (reversed)
        std::reverse(out.stops.begin(), out.stops.end());
    // Discrete palettes export their stops as they are, reversed when asked.
    if (!out.continuous) {
        out.colors = out.stops;
        return;
    }
    // s_continuousSamples must be at least 2, or the step below divides by zero. With 5 samples, t
    // runs 0, 0.25, 0.5, 0.75, 1.
    out.colors.reserve(s_continuousSamples);
    for (std::size_t i = 0; i < s_continuousSamples; ++i) {
        // Reversed palettes read t from 1 down to 0, so the sampled colours are mirrored as the
        // stops were.
        double const t = static_cast<double>(i) / static_cast<double>(s_continuousSamples - 1);
        out.colors.push_back(palette.GetColorNormalized(reversed ? 1.0 - t : t));
    }
}

} // namespace

std::string_view PaletteRoleWord(PaletteRole role) { return s_roles[static_cast<std::size_t>(role)].word; }

std::vector<ThemePalette> ResolveThemePalettes(ThemeSource const &source) {
    if (!source.sheet || !source.palettes)
        throw ThemeExportError("a theme needs a style sheet and a palette lookup");
    ColorPaletteLookup const &lookup = *source.palettes;
    StyleResolver resolver(*source.sheet);
    auto const &preferenceKeys = SimpleColorPalettePreferenceProvider::GetDefaultPaletteKeys();
    std::vector<ThemePalette> palettes;
    for (RoleInfo const &role : s_roles) {
        ThemePalette out;
        out.role = role.role;
        out.continuous = role.continuous;
        // The category and ramp roles follow the marks' colour rules, as the
        // chart's colour encodings do.
        if (role.role == PaletteRole::Category || role.role == PaletteRole::Ramp) {
            ValueOrigin origin = AskMarkColor(
                source, resolver, role.role == PaletteRole::Category ? s_nominalFieldType : s_quantitativeFieldType);
            Attribute const *rule = origin.rule.get();
            // A category palette is taken only from a palette encoding with a base palette. For a
            // ramp, a custom encoding that is not automatic supplies its own palette, and an
            // interpolated encoding with an id goes through the lookup. Any other rule leaves
            // source empty.
            if (auto const *encoding = dynamic_cast<PaletteColorEncoding const *>(rule);
                encoding && role.role == PaletteRole::Category && encoding->HasBasePalette()) {
                Fill(out, FindPalette(lookup, encoding->GetBasePalette()), false);
                out.source = "rule";
                out.rule = std::move(origin);
            } else if (auto const *custom = dynamic_cast<CustomInterpolatedColorEncoding const *>(rule);
                       custom && role.role == PaletteRole::Ramp && !custom->IsRampAutomatic()) {
                Fill(out, custom->GetPalette(), custom->IsReversed());
                out.source = "rule";
                out.rule = std::move(origin);
            } else if (auto const *ramp = dynamic_cast<InterpolatedColorEncoding const *>(rule);
                       ramp && role.role == PaletteRole::Ramp && ramp->HasPaletteId()) {
                Fill(out, FindPalette(lookup, ramp->GetPaletteId()), ramp->IsReversed());
                out.source = "rule";
                out.rule = std::move(origin);
            }
        }
        // An empty source means no rule supplied a palette, so the default for the role and theme
        // is used.
        if (out.source.empty()) {
            Fill(out, *DefaultPalette(lookup, role.defaultRole, source.theme), false);
            ColorPaletteID const chosen = lookup.GetColorPaletteAssignment(role.defaultRole);
            // A preference counts only when an assignment is set and the lookup holds that
            // palette. Otherwise the source names the theme's number and the role's default word,
            // such as "theme N default ordinal".
            if (!chosen.IsEmpty() && lookup.HasPalette(chosen))
                out.source = "preference " + preferenceKeys.at(role.defaultRole).ToUtf8();
            else
                out.source = "theme " + std::to_string(static_cast<int>(source.theme)) + " default " +
                             std::string(role.defaultWord);
        }
        palettes.push_back(std::move(out));
    }
    return palettes;
}

} // namespace lumstylemodel::themes
