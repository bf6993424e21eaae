// What every exporter shares: the resolved theme, the keys written so far
// with the queries behind them, and the rules left over. A rule that answered
// a query no key used is "not exported", with the target's reason.
#pragma once

#include "themes/ThemeStyle.h"

#include <functional>
#include <set>

namespace lumstylemodel::themes {

class ExportWriter {
public:
    ExportWriter(ThemeSource const &source, ExportTarget target);

    ThemeStyle const &Style() const { return m_style; }
    std::vector<ThemePalette> const &Palettes() const { return m_palettes; }
    ThemePalette const &Palette(PaletteRole role) const { return m_palettes[static_cast<std::size_t>(role)]; }
    ExportTarget Target() const { return m_target; }
    // The colour of marks without a colour rule: the chart's choice, the first
    // colour of the theme's default nominal palette.
    ColorObject DefaultMarkColor() const;
    ColorObject MarkColor() const { return m_style.markColor.value_or(DefaultMarkColor()); }
    std::string_view TargetName() const;

    // Records a key and the (part, property) queries its value comes from.
    void AddKey(std::string key, std::string value, std::initializer_list<std::pair<Part, chart::ChartProperty>> from);
    void AddPaletteKey(std::string key, std::string value, PaletteRole role);
    // Marks the queries as used without a key (settled some other way).
    void Use(Part part, chart::ChartProperty property);
    // The reason a rule for (part, property) cannot be exported; otherwise
    // the generic one is given.
    void Reason(Part part, chart::ChartProperty property, std::string reason);
    // A rule that competes for one key of the target with another value:
    // listed as not exported when its value differs from `kept`.
    void Shared(Part part, chart::ChartProperty property, std::string const &value, std::string const &kept,
                std::string const &key);

    // The export, with every unused rule listed.
    ThemeExport Finish(std::string text);

private:
    ThemeSource const &m_source;
    ExportTarget m_target;
    ThemeStyle m_style;
    std::vector<ThemePalette> m_palettes;
    std::vector<ExportedKey> m_keys;
    std::vector<NotExported> m_notExported;
    std::set<std::pair<Part, chart::ChartProperty>> m_used;
    std::vector<std::pair<std::pair<Part, chart::ChartProperty>, std::string>> m_reasons;
};

std::string WriteVegaLite(ExportWriter &writer);
std::string WriteMatplotlib(ExportWriter &writer);
std::string WriteCss(ExportWriter &writer);

} // namespace lumstylemodel::themes
