/*
 * Turns a theme sheet and a palette lookup into an export for Vega-Lite, matplotlib or CSS.
 * ExportTheme builds an ExportWriter, which resolves the style and palettes up front. The target's
 * writer then fills it with keys, used properties, reasons and shared-value losses, and Finish
 * gathers the text, keys and palettes with a list of the rules no key carried. Finish must come
 * after the target's writer, because it moves the collected keys and palettes out. Helpers map
 * targets to and from words, bind chart properties to a vocabulary and build a ThemeSource.
 */
#include "themes/ExportWriter.h"

#include <lumstylemodel/Encoding.h>

#include <algorithm>
#include <array>
#include <map>
#include <set>

namespace lumstylemodel::themes {

namespace {

// The three arrays are indexed by the target's enum value, so their orders must stay aligned with
// each other and with ExportTarget.
constexpr std::array<ExportTarget, 3> s_targets{ExportTarget::VegaLite, ExportTarget::Matplotlib, ExportTarget::Css};
constexpr std::array<std::string_view, 3> s_targetWords{"vega-lite", "matplotlib", "css"};
constexpr std::array<std::string_view, 3> s_targetNames{"Vega-Lite", "matplotlib", "CSS"};

} // namespace

std::string_view ExportTargetWord(ExportTarget target) { return s_targetWords[static_cast<std::size_t>(target)]; }

// An exact, case-sensitive match against each word. An unknown word gives nullopt.
std::optional<ExportTarget> ExportTargetFromWord(std::string_view word) {
    for (ExportTarget const target : s_targets) {
        if (ExportTargetWord(target) == word)
            return target;
    }
    return std::nullopt;
}

std::span<ExportTarget const> GetExportTargets() { return s_targets; }

ExportWriter::ExportWriter(ThemeSource const &source, ExportTarget target)
    : m_source(source), m_target(target), m_style(ResolveThemeStyle(source)), m_palettes(ResolveThemePalettes(source)) {
    // The marks' own colour rule, when it is the encoding a palette came from,
    // is exported as that palette.
    for (ThemePalette const &palette : m_palettes) {
        // When a palette came from the same rule that colours the marks, MarkColor counts as used,
        // so Finish does not list that rule as lost.
        ValueOrigin const *marks = m_style.Find(Part::Marks, chart::ChartProperty::MarkColor);
        if (palette.rule && marks && marks->rule == palette.rule->rule)
            Use(Part::Marks, chart::ChartProperty::MarkColor);
    }
}

// Gives the first colour of the default nominal palette for one category in the source's theme.
ColorObject ExportWriter::DefaultMarkColor() const {
    return m_source.palettes->GetDefaultNominalPalette(1, m_source.theme)->GetColor(0);
}

std::string_view ExportWriter::TargetName() const { return s_targetNames[static_cast<std::size_t>(m_target)]; }

// Each listed pair is marked used even when it has no resolved origin. Only pairs with an origin
// add it to the key, so a key may carry fewer origins than pairs.
void ExportWriter::AddKey(std::string key, std::string value,
                          std::initializer_list<std::pair<Part, chart::ChartProperty>> from) {
    ExportedKey exported{std::move(key), std::move(value), {}, std::nullopt};
    for (auto const &[part, property] : from) {
        Use(part, property);
        if (ValueOrigin const *origin = m_style.Find(part, property))
            exported.origins.push_back(*origin);
    }
    m_keys.push_back(std::move(exported));
}

void ExportWriter::AddPaletteKey(std::string key, std::string value, PaletteRole role) {
    m_keys.push_back(ExportedKey{std::move(key), std::move(value), {}, role});
}

void ExportWriter::Use(Part part, chart::ChartProperty property) { m_used.emplace(part, property); }

// Reasons pile up in order. Finish takes the last one given for a part and property, and uses it
// only for a rule that no key took.
void ExportWriter::Reason(Part part, chart::ChartProperty property, std::string reason) {
    m_reasons.emplace_back(std::pair{part, property}, std::move(reason));
}

// The pair is marked used in every case. A loss is recorded only when the values differ and the
// value came from a rule that was not ignored. Defaults without a rule never appear here.
void ExportWriter::Shared(Part part, chart::ChartProperty property, std::string const &value, std::string const &kept,
                          std::string const &key) {
    Use(part, property);
    ValueOrigin const *origin = m_style.Find(part, property);
    if (value == kept || !origin || !origin->rule || origin->ruleIgnored)
        return;
    m_notExported.push_back(NotExported{std::string(PartName(part)) + " " +
                                            std::string(chart::GetChartPropertyInfo(property).word) + " " + value,
                                        std::string(TargetName()) + " has one " + key + " (" + kept + " exported)",
                                        *origin});
}

// Lists every rule not taken by any key once, joins in the field rules and Shared's losses, and
// returns the whole as the export.
ThemeExport ExportWriter::Finish(std::string text) {
    ThemeExport result;
    result.target = m_target;
    result.text = std::move(text);
    result.keys = std::move(m_keys);
    result.palettes = std::move(m_palettes);
    // A rule counts as exported when any key took it; the rest are listed
    // once each, with every part they would have styled.
    std::set<Attribute const *> exported;
    // A rule counts as exported when any of the pairs it set was used. That holds even if its
    // other pairs were not.
    for (auto const &[part, origin] : m_style.origins) {
        if (origin.rule && m_used.contains({part, origin.property}))
            exported.insert(origin.rule.get());
    }
    std::map<Attribute const *, std::size_t> listed;
    for (auto const &[part, origin] : m_style.origins) {
        // Skipped here: rules that were ignored or exported, and rules whose position lies at or
        // past listedLayers.
        if (!origin.rule || origin.ruleIgnored || exported.contains(origin.rule.get()) ||
            (origin.position && origin.position->layer >= m_source.listedLayers))
            continue;
        std::string const word(chart::GetChartPropertyInfo(origin.property).word);
        if (auto const found = listed.find(origin.rule.get()); found != listed.end()) {
            NotExported &rest = result.notExported[found->second];
            // A rule seen before gets this part added before its property word. "X axis line
            // stroke-color" becomes "X axis line, Y axis line stroke-color".
            rest.what.insert(rest.what.size() - word.size() - 1, ", " + std::string(PartName(part)));
            continue;
        }
        std::string reason;
        // No break, so the last matching reason wins.
        for (auto const &[at, why] : m_reasons) {
            if (at == std::pair{part, origin.property})
                reason = why;
        }
        // Without a given reason, the text tells an encoding rule apart from a plain value.
        if (reason.empty()) {
            reason = origin.rule->IsEncoding()
                         ? std::string(TargetName()) + " themes take no encoding for the " + word + " of the " +
                               std::string(PartName(part))
                         : std::string(TargetName()) + " has no setting for the " + word + " of the " +
                               std::string(PartName(part));
        }
        listed.emplace(origin.rule.get(), result.notExported.size());
        result.notExported.push_back(NotExported{std::string(PartName(part)) + " " + word, reason, origin});
    }
    for (NotExported &rule : FindFieldRules(m_source, TargetName()))
        result.notExported.push_back(std::move(rule));
    // Shared's losses pass the same layer check as the rules above.
    for (NotExported &rule : m_notExported) {
        if (!rule.origin.position || rule.origin.position->layer < m_source.listedLayers)
            result.notExported.push_back(std::move(rule));
    }
    return result;
}

// Both the sheet and the palette lookup are required. A missing one throws before any writing.
ThemeExport ExportTheme(ThemeSource const &source, ExportTarget target) {
    if (!source.sheet || !source.palettes)
        throw ThemeExportError("a theme needs a style sheet and a palette lookup");
    ExportWriter writer(source, target);
    std::string text;
    // A target outside these three cases leaves the text empty.
    switch (target) {
    case ExportTarget::VegaLite:
        text = WriteVegaLite(writer);
        break;
    case ExportTarget::Matplotlib:
        text = WriteMatplotlib(writer);
        break;
    case ExportTarget::Css:
        text = WriteCss(writer);
        break;
    }
    return writer.Finish(std::move(text));
}

chart::PropertyBinding BindChartProperties(io::PropertyVocabulary const &vocabulary) {
    chart::PropertyBinding binding;
    // An empty vocabulary returns a default binding untouched. Otherwise every table property is
    // either bound to the vocabulary's number or explicitly unbound.
    if (vocabulary.IsEmpty())
        return binding;
    for (chart::ChartPropertyInfo const &info : chart::GetChartPropertyTable()) {
        if (auto const number = vocabulary.FindProperty(info.word))
            binding.Bind(info.property, *number);
        else
            binding.Unbind(info.property);
    }
    return binding;
}

ThemeSheet LoadThemeSheet(std::string const *document, std::string_view documentName, ColorPaletteLookup *palettes) {
    return chart::LoadChartSheet(document, documentName, palettes);
}

ThemeSource MakeThemeSource(ThemeSheet const &sheet, ColorPaletteLookup const &palettes, StyleTheme theme) {
    ThemeSource source{sheet.sheet.get(), sheet.binding, &palettes, theme};
    // Counts the layer documents not named after the default sheet. Layers {default, a, b} give a
    // listedLayers of 2.
    std::size_t const documentLayers = static_cast<std::size_t>(
        std::count_if(sheet.layerDocuments.begin(), sheet.layerDocuments.end(),
                      [](std::string const &name) { return name != chart::s_defaultSheetName; }));
    source.listedLayers = documentLayers;
    return source;
}

} // namespace lumstylemodel::themes
