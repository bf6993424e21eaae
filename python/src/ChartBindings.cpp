// Charts and themes: the chart component draws data with a sheet (its
// default sheet underneath, as `lumstyle chart` does), and the themes
// component exports a sheet's look for Vega-Lite (Altair) and matplotlib (as
// `lumstyle export` does). The Python side (__init__.py) turns DataFrames
// into CSV text and wraps the results.
#include "python/src/Palettes.h"
#include "python/src/Sheets.h"

#include <lumstylemodel/chart/Chart.h>
#include <lumstylemodel/chart/ChartSheet.h>
#include <lumstylemodel/chart/CsvReader.h>
#include <lumstylemodel/chart/DataTable.h>
#include <lumstylemodel/themes/ThemeExport.h>

#include <pybind11/stl.h>

#include <optional>
#include <string>

namespace lumstylemodel::python {

namespace {

namespace chart = lumstylemodel::chart;
namespace themes = lumstylemodel::themes;

chart::MarkKind ReadMark(std::string const &word) {
    if (std::optional<chart::MarkKind> const mark = chart::MarkKindFromWord(word))
        return *mark;
    throw py::value_error("unknown mark '" + word + "'; expected bar, line or point");
}

StyleTheme ReadTheme(int theme) {
    if (theme < StyleThemeNone || theme > StyleThemeCustom)
        throw py::value_error("theme " + std::to_string(theme) + " is out of range; expected 0 to 5");
    return static_cast<StyleTheme>(theme);
}

struct ChartArguments {
    std::string csv;
    std::string dataName;
    std::string x, y, color, size;
    std::optional<std::string> title;
    std::string mark;
    double width = 0;
    double height = 0;
    int theme = StyleTheme4;
    std::optional<double> pngScale; // PNG at this scale; none: SVG
};

// (the SVG text or PNG bytes, the notes the chart has for its user)
py::tuple DrawChart(ChartArguments const &arguments, PySheet *sheet) {
    chart::ChartRequest request;
    request.mark = ReadMark(arguments.mark);
    request.x = arguments.x;
    request.y = arguments.y;
    request.color = arguments.color;
    request.size = arguments.size;
    request.title = arguments.title;
    request.dimensions = {arguments.width, arguments.height};
    request.theme = ReadTheme(arguments.theme);
    request.output = arguments.pngScale ? chart::ChartOutput::Png : chart::ChartOutput::Svg;
    request.pngScale = arguments.pngScale.value_or(1.0);
    if (!(request.dimensions.width > 0 && request.dimensions.height > 0))
        throw py::value_error("width and height must be positive");

    std::string const documentName = sheet != nullptr ? sheet->GetDocumentName() : std::string();
    std::optional<std::string> const document = sheet != nullptr ? std::optional(sheet->ToJson()) : std::nullopt;
    std::unique_ptr<ColorPaletteLookup> const lookup = CopyOfLookup({}, documentName);
    chart::ChartResult result;
    std::vector<std::string> notes;
    {
        py::gil_scoped_release const unlocked;
        chart::ChartSheet const loaded =
            chart::LoadChartSheet(document ? &*document : nullptr, documentName, lookup.get());
        notes = loaded.notes;
        chart::DataTable const data =
            chart::MakeDataTable(chart::ReadCsv(arguments.csv, arguments.dataName), arguments.dataName);
        result = chart::MakeChart(data, *loaded.sheet, loaded.binding, *lookup, request);
    }
    notes.insert(notes.end(), result.notes.begin(), result.notes.end());
    py::object output = arguments.pngScale ? py::object(py::bytes(result.png)) : py::object(py::str(result.svg));
    return py::make_tuple(output, notes);
}

// (the exported text, the matplotlib colormaps as Python, [(what, reason)] not
// exported, the notes on how the sheet was read). The sheet is read as
// `lumstyle export` reads its file: over the chart's default sheet, so both
// export what the chart draws.
py::tuple ExportTheme(PySheet &sheet, std::string const &target, int theme) {
    std::optional<themes::ExportTarget> const exportTarget = themes::ExportTargetFromWord(target);
    if (!exportTarget)
        throw py::value_error("unknown export target '" + target + "'; expected vega-lite, matplotlib or css");
    StyleTheme const styleTheme = ReadTheme(theme);
    std::string const documentName = sheet.GetDocumentName();
    std::string const document = sheet.ToJson();
    std::unique_ptr<ColorPaletteLookup> const lookup = CopyOfLookup({}, documentName);
    themes::ThemeSheet const loaded = themes::LoadThemeSheet(&document, documentName, lookup.get());
    themes::ThemeExport const exported =
        themes::ExportTheme(themes::MakeThemeSource(loaded, *lookup, styleTheme), *exportTarget);
    py::list notExported;
    for (themes::NotExported const &rest : exported.notExported)
        notExported.append(py::make_tuple(rest.what, rest.reason));
    return py::make_tuple(exported.text, themes::WriteMatplotlibColormaps(exported.palettes), notExported,
                          loaded.notes);
}

} // namespace

void BindCharts(py::module_ &module) {
    module.def(
        "_chart",
        [](std::string csv, std::string dataName, std::string x, std::string y, std::string color, std::string size,
           std::optional<std::string> title, PySheet *sheet, std::string mark, double width, double height, int theme,
           std::optional<double> pngScale) {
            return DrawChart({std::move(csv), std::move(dataName), std::move(x), std::move(y), std::move(color),
                              std::move(size), std::move(title), std::move(mark), width, height, theme, pngScale},
                             sheet);
        },
        py::arg("csv"), py::arg("data_name"), py::arg("x"), py::arg("y"), py::arg("color"), py::arg("size"),
        py::arg("title"), py::arg("sheet").none(true), py::arg("mark"), py::arg("width"), py::arg("height"),
        py::arg("theme"), py::arg("png_scale").none(true));
    module.def("_export_theme", &ExportTheme, py::arg("sheet"), py::arg("target"), py::arg("theme"));
}

} // namespace lumstylemodel::python
