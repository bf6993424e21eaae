// A Vega-Lite config read back into a style sheet document, for the keys
// that map one to one onto the chart's property vocabulary; the rest is
// listed, never dropped in silence.
//
//   using namespace lumstylemodel::themes;
//   ThemeImport const imported = ImportVegaLiteConfig(text, "theme.json", {.palettes = &lookup});
//   imported.document;                    // a style sheet document (JSON)
//   for (NotImported const &rest : imported.notImported) ...   // "/config/axis/labelPadding": why
//
// Accepted: {"config": {...}} (a theme, or a whole Vega-Lite spec whose config
// is read) or a bare config object. Keys of the groups background, padding,
// view, title, axis, axisX, axisY, legend, mark, point, line, bar and range
// become rules on the elements the chart asks (axis keys on the axis parts,
// axisX and axisY with their field scope); colours are "#rgb", "#rrggbb",
// "#rrggbbaa" or "transparent". range.category and range.ramp become the
// marks' palette-color and interpolated-color encodings for a field of their
// type, naming a built-in or custom palette with the same colours (the ramp
// as s_continuousSamples samples) or, failing that, a palette of the document;
// a range equal to what the theme gives needs no rule. Whatever the export of
// the document gives back is what was read: exporting an export's import
// gives the same config.
#pragma once

#include <lumstylemodel/themes/Export.h>
#include <lumstylemodel/themes/ThemeExport.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace lumstylemodel::themes {

struct NotImported {
    std::string pointer; // "/config/axis/labelPadding"
    std::string reason;
};

struct ThemeImport {
    // The style sheet document (format "lumstylemodel/style-sheet").
    std::string document;
    std::size_t ruleCount = 0;
    std::vector<NotImported> notImported;
};

struct ThemeImportOptions {
    // With a lookup, ranges equal to a palette of the lookup name it, and
    // ranges equal to the theme's defaults need no rule.
    ColorPaletteLookup const *palettes = nullptr;
    StyleTheme theme = StyleTheme4;
};

// Raised for text that is no Vega-Lite config: not JSON, not an object, a
// known key with a value of the wrong type. what() names the document, the
// JSON pointer and what was expected.
class LUMSTYLEMODEL_THEMES_API ThemeImportError : public std::runtime_error {
public:
    ThemeImportError(std::string document, std::string pointer, std::string expected);
    std::string const &GetDocument() const { return m_document; }
    std::string const &GetPointer() const { return m_pointer; }
    std::string const &GetExpected() const { return m_expected; }

private:
    std::string m_document;
    std::string m_pointer;
    std::string m_expected;
};

LUMSTYLEMODEL_THEMES_API ThemeImport ImportVegaLiteConfig(std::string_view json, std::string_view documentName,
                                                          ThemeImportOptions const &options = {});

} // namespace lumstylemodel::themes
