// The style sheet a chart is drawn with: the layers of the caller's sheet
// document (if any), then those of the built-in default sheet, which answer
// whatever the document leaves open (between rules that tie, the earlier
// layer wins).
//
//   ChartSheet const plain = LoadChartSheet(nullptr, "", &lookup);            // the defaults alone
//   ChartSheet const sheet = LoadChartSheet(&json, "dark.styles.json", &lookup);
//   MakeChart(data, *sheet.sheet, sheet.binding, lookup, request);
//   sheet.DescribeRule(position);     // "dark.styles.json#/layers/0/rules/4"
//   sheet.notes;                      // what the caller should be told (stderr)
//
// The default sheet (DefaultSheetDocument(), shipped in the library) holds
// the theme's look as rules: fonts, boxes, axes, the marks' colour and size,
// and the encodings that serve a --color or --size field of any data. They
// are rules on the marks with the class "nominal-field" (text fields) or
// "quantitative-field" (number and date fields), a class the chart's
// queries for marks by a field carry (ChartStyler.h): a sheet's rule naming
// the field is more specific and wins.
//
// The default layers go under a document only when the document numbers the
// chart's properties as the default sheet does (or names none); otherwise the
// document is used alone and a note says so.
#pragma once

#include <lumstylemodel/chart/ChartProperties.h>
#include <lumstylemodel/chart/Export.h>

#include <lumstylemodel/ColorPaletteLookup.h>
#include <lumstylemodel/StyleSheet.h>
#include <lumstylemodel/foundation/RefCnt.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lumstylemodel::chart {

// The text of the built-in default sheet document.
LUMSTYLEMODEL_CHART_API std::string_view DefaultSheetDocument();
// The name the default sheet goes by in messages and rule descriptions.
inline constexpr std::string_view s_defaultSheetName = "(default sheet)";
// The classes of the marks' queries by a field, by the field's kind.
inline constexpr std::string_view s_nominalFieldClass = "nominal-field";
inline constexpr std::string_view s_quantitativeFieldClass = "quantitative-field";

struct LUMSTYLEMODEL_CHART_API ChartSheet {
    RefCntPtr<StyleSheet> sheet;
    PropertyBinding binding;
    // For each layer of the sheet: the document it came from, and the JSON
    // pointer of each of its rules in that document.
    std::vector<std::string> layerDocuments;
    std::vector<std::vector<std::string>> rulePointers;
    // Whether the default layers are part of the sheet.
    bool hasDefaults = false;
    // How many rules of the caller's document set a chart property.
    std::size_t documentChartRules = 0;
    std::vector<std::string> notes;

    // "document#/layers/L/rules/R" of the rule at this place of the sheet;
    // empty for a place the documents did not give.
    std::string DescribeRule(std::size_t layer, std::size_t rule) const;
};

// Reads the document (null: none) and builds the sheet. The document's
// palettes go to `palettes` (when not null; each identifier must be new).
// Raises io::StyleDocumentError naming `documentName` for a document that is
// not a valid style sheet.
LUMSTYLEMODEL_CHART_API ChartSheet LoadChartSheet(std::string const *document, std::string_view documentName,
                                                  ColorPaletteLookup *palettes);

} // namespace lumstylemodel::chart
