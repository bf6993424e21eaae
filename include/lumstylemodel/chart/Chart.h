// A chart from start to end: the reference for how an application drives the
// style library. Every visual decision is a query to the cascade.
//
//   DataTable data = MakeDataTable(ReadCsv(csvText, "sales.csv"), "sales.csv");
//   ChartRequest request{MarkKind::Line, "month", "sales", "region"};
//   ChartResult chart = MakeChart(data, *sheet, binding, lookup, request);
//   chart.svg;                   // the drawing (request.output: SVG, PNG or the scene only)
//   chart.scene;                 // what is drawn where, for picking (Scene.h)
//   chart.records;               // each query and the rule that answered it
//
// The steps: (1) ChartStyler asks the sheet's resolver for every part's box,
// lines and text and for the marks' rules; (2) the column operations turn the
// colour and size rules into a colour and a size per row (MarkEncodings.h),
// and the column-width rule into bar widths; (3) ChartRenderer lays the chart
// out as a scene, which a renderer writes as SVG or PNG. ChartResult::timings splits the time among them.
#pragma once

#include <lumstylemodel/chart/Export.h>

#include <lumstylemodel/chart/ChartProperties.h>
#include <lumstylemodel/chart/ChartRenderer.h>
#include <lumstylemodel/chart/ChartStyler.h>
#include <lumstylemodel/chart/DataTable.h>
#include <lumstylemodel/chart/Renderers.h>
#include <lumstylemodel/chart/Scene.h>

#include <lumstylemodel/ColorPaletteLookup.h>
#include <lumstylemodel/StyleSheet.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace lumstylemodel::chart {

enum class ChartOutput { Svg, Png, SceneOnly };

struct LUMSTYLEMODEL_CHART_API ChartRequest {
    MarkKind mark = MarkKind::Point;
    std::string x;
    std::string y;
    std::string color; // empty: no colour field
    std::string size;  // empty: no size field
    ChartSize dimensions;
    // Replaces the sheet's title (the title-text element's "text") and the
    // automatic one ("sales by month"); an empty title leaves none.
    std::optional<std::string> title;
    StyleTheme theme = StyleTheme1;
    bool explain = false;
    ChartOutput output = ChartOutput::Svg;
    // PNG: device pixels per pixel of the chart.
    double pngScale = 1;
    SvgOptions svg;
};

struct LUMSTYLEMODEL_CHART_API ChartTimings {
    std::chrono::nanoseconds resolution{};
    std::chrono::nanoseconds columns{};
    std::chrono::nanoseconds layout{};
    std::chrono::nanoseconds output{};
};

struct LUMSTYLEMODEL_CHART_API ChartResult {
    Scene scene;
    // The SVG text or the PNG bytes, as the request asked.
    std::string svg;
    std::string png;
    std::vector<StyleQueryRecord> records;
    ChartTimings timings;
    // What the caller should tell the user: a field binding that no rule
    // serves, and what the chart did instead.
    std::vector<std::string> notes;
};

// Raises ChartInputError for a field the data does not have (naming the
// fields it has) or one that does not fit the mark, and MarkEncodingError for
// a rule of the wrong kind for its field.
LUMSTYLEMODEL_CHART_API ChartResult MakeChart(DataTable const &data, StyleSheet const &sheet, PropertyBinding const &binding,
                      ColorPaletteLookup const &lookup, ChartRequest const &request);

// Whether any rule of the sheet sets a property the chart asks for.
LUMSTYLEMODEL_CHART_API bool HasChartRules(StyleSheet const &sheet, PropertyBinding const &binding);

} // namespace lumstylemodel::chart
