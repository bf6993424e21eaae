// chart: renders CSV data as an SVG chart whose every visual decision comes
// from a style sheet (the renderer lives in tools/chart).
#include "tools/chart/Chart.h"
#include "tools/chart/CsvReader.h"
#include "tools/lumstyle/ChartExamples.h"
#include "tools/lumstyle/Commands.h"
#include "tools/lumstyle/Files.h"
#include "tools/lumstyle/Output.h"
#include "tools/lumstyle/PaletteSession.h"
#include "tools/lumstyle/StyleQueries.h"
#include "tools/lumstyle/Text.h"

#include <lumstylemodel/StyleSheet.h>
#include <lumstylemodel/io/StyleDocuments.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>

namespace lumstyle {

namespace {

using namespace lumstyle::chart;

struct ChartOptions {
    std::string dataFile;
    std::string sheetFile;
    std::string mark = "point";
    std::string x;
    std::string y;
    std::string color;
    std::string size;
    std::string outFile;
    double width = 640;
    double height = 400;
    int theme = StyleTheme4;
    bool explain = false;
    bool verbose = false;
    bool timings = false;
    bool properties = false;
    PaletteSources sources;
};

// A sheet that names its properties binds the chart's words to its numbers;
// one that names none is read with the chart's own numbers.
PropertyBinding BindProperties(lumstylemodel::io::PropertyVocabulary const &vocabulary) {
    PropertyBinding binding;
    if (vocabulary.IsEmpty())
        return binding;
    for (ChartPropertyInfo const &info : GetChartPropertyTable()) {
        if (auto const number = vocabulary.FindProperty(info.word))
            binding.Bind(info.property, *number);
        else
            binding.Unbind(info.property);
    }
    return binding;
}

std::string PropertyWords() {
    std::string words;
    for (ChartPropertyInfo const &info : GetChartPropertyTable())
        words += (words.empty() ? "" : ", ") + std::string(info.word);
    return words;
}

void CheckField(DataTable const &data, std::string const &name, char const *option) {
    if (name.empty() || data.Find(name))
        return;
    std::vector<std::string> names;
    for (Column const &column : data.columns)
        names.push_back(column.name);
    FailBadInput("--" + std::string(option) + ": " + data.document + " has no field " + Quoted(name) +
                 DidYouMean(name, names) + "; its fields are " + [&] {
                     std::string list;
                     for (std::string const &field : names)
                         list += (list.empty() ? "" : ", ") + field;
                     return list;
                 }());
}

void PrintProperties(std::ostream &out) {
    TextTable table({"PROPERTY", "NUMBER", "KIND", "MEANING"});
    for (ChartPropertyInfo const &info : GetChartPropertyTable())
        table.AddRow({std::string(info.word), std::to_string(info.number), std::string(PropertyKindWord(info.kind)),
                      std::string(info.meaning)});
    table.Print(out);
}

void PrintExplanation(std::ostream &out, std::vector<StyleQueryRecord> const &records, LoadedSheet const &loaded,
                      std::string const &sheetFile) {
    // The sheet is named once and the records are grouped by part and query,
    // so the rows keep to the terminal's width.
    PrintWrapped(out, "Each part of the chart, its query, and for each property the rule of " + sheetFile +
                          " that answered it: its JSON pointer in the sheet, layer and level, and how many other "
                          "applying rules it beat (with the step that decided against the best of them); \"none\" "
                          "when the chart's default applies.");
    std::string group;
    TextTable table;
    for (StyleQueryRecord const &record : records) {
        std::string const heading = record.part + " \u00B7 query " + DescribeQuery(record.query);
        if (heading != group) {
            table.Print(out, "  ");
            table = TextTable();
            out << '\n';
            PrintWrapped(out, heading);
            group = heading;
        }
        std::string rule = "none";
        if (record.position) {
            StyleRulePosition const &at = *record.position;
            rule = loaded.GetRulePointer(at) + " (" + loaded.sheet->GetLayerName(at.layer).ToUtf8() + " " +
                   std::to_string(loaded.sheet->GetLayerLevel(at.layer)) + ")";
            if (record.candidates > 1) {
                rule += ", beat " + std::to_string(record.candidates - 1);
                if (record.runnerUpLostAt)
                    rule += std::string(" at ") + StyleExplain::GetWord(*record.runnerUpLostAt);
            }
        }
        table.AddRow({std::string(GetChartPropertyInfo(record.property).word), rule, record.value});
    }
    table.Print(out, "  ");
}

double Milliseconds(std::chrono::nanoseconds duration) { return std::chrono::duration<double, std::milli>(duration).count(); }

ExitCode RunChart(ChartOptions const &options, std::ostream &out) {
    if (options.properties) {
        PrintProperties(out);
        return ExitCode::Success;
    }
    for (auto const &[value, option] : {std::pair{&options.dataFile, "--data"}, std::pair{&options.sheetFile, "--sheet"},
                                        std::pair{&options.x, "--x"}, std::pair{&options.y, "--y"}}) {
        if (value->empty())
            FailBadInput(std::string(option) + " is required");
    }
    if (options.outFile.empty() && !options.explain)
        FailBadInput("--out is required (or --explain alone)");
    ChartRequest request;
    request.mark = *MarkKindFromWord(options.mark);
    request.x = options.x;
    request.y = options.y;
    request.color = options.color;
    request.size = options.size;
    request.dimensions = {options.width, options.height};
    request.theme = static_cast<StyleTheme>(options.theme);
    request.explain = options.explain;

    PaletteSession session(options.sources);
    LoadedSheet const loaded = LoadSheet(options.sheetFile);
    PropertyBinding const binding = BindProperties(loaded.document.properties);
    if (!HasChartRules(*loaded.sheet, binding))
        FailBadInput(options.sheetFile + " has no rule for any property the chart asks for (" + PropertyWords() +
                     "); `lumstyle chart --properties` lists them");
    for (LumoraColorPalette const &palette : loaded.document.palettes) {
        if (session.GetLookup().HasPalette(palette.GetPaletteId()))
            FailBadInput(options.sheetFile + ": the palette " + Quoted(palette.GetPaletteId().AsString().ToUtf8()) +
                         " is already defined");
        session.GetMutableLookup().AddCustomColorPalette(std::make_unique<LumoraColorPalette>(palette));
    }

    auto const readStart = std::chrono::steady_clock::now();
    DataTable data;
    try {
        data = MakeDataTable(ReadCsv(ReadTextFile(options.dataFile), options.dataFile), options.dataFile);
    } catch (CsvError const &error) {
        FailBadInput(error.what());
    }
    auto const readTime = std::chrono::steady_clock::now() - readStart;
    for (auto const &[name, option] : {std::pair{&options.x, "x"}, std::pair{&options.y, "y"},
                                       std::pair{&options.color, "color"}, std::pair{&options.size, "size"}})
        CheckField(data, *name, option);
    if (options.verbose) {
        std::cerr << data.document << ": " << data.rowCount << " rows\n";
        for (Column const &column : data.columns)
            std::cerr << "  " << column.name << ": " << ColumnTypeWord(column.type)
                      << (column.missingCount ? ", " + std::to_string(column.missingCount) + " blank" : "") << "\n";
    }

    ChartResult chart;
    try {
        chart = MakeChart(data, *loaded.sheet, binding, session.GetLookup(), request);
    } catch (ChartInputError const &error) {
        FailBadInput(error.what());
    } catch (MarkEncodingError const &error) {
        FailBadInput(options.sheetFile + ": " + error.what());
    }
    if (options.explain)
        PrintExplanation(out, chart.records, loaded, options.sheetFile);
    if (options.timings) {
        std::cerr << "reading " << Milliseconds(readTime) << " ms, resolution "
                  << Milliseconds(chart.timings.resolution) << " ms (" << chart.records.size()
                  << " queries), column operations " << Milliseconds(chart.timings.columns) << " ms, output "
                  << Milliseconds(chart.timings.output) << " ms (" << chart.svg.size() << " bytes)\n";
    }
    if (options.outFile == "-")
        out << chart.svg;
    else if (!options.outFile.empty())
        WriteFileAtomically(options.outFile, chart.svg);
    return ExitCode::Success;
}

} // namespace

std::vector<ExampleChart> WriteExampleCharts(std::string const &chartsFolder, std::string const &outFolder,
                                             StyleTheme theme) {
    namespace fs = std::filesystem;
    std::string const data = (fs::path(chartsFolder) / "sales.csv").string();
    std::vector<ExampleChart> written;
    for (char const *sheet : {"light", "dark"}) {
        ChartOptions options;
        options.dataFile = data;
        options.sheetFile = (fs::path(chartsFolder) / (std::string(sheet) + ".styles.json")).string();
        options.mark = "line";
        options.x = "month";
        options.y = "sales";
        options.color = "region";
        options.theme = theme;
        options.outFile = (fs::path(outFolder) / ("chart-" + std::string(sheet) + ".svg")).string();
        std::ostringstream ignored;
        RunChart(options, ignored);
        written.push_back({options.outFile, "monthly sales by region, styled by " + options.sheetFile});
    }
    return written;
}

void RegisterChartCommand(Tool &tool) {
    auto options = std::make_shared<ChartOptions>();
    CLI::App *command = tool.AddCommand(
        "chart", "Render CSV data as an SVG chart styled by a style sheet",
        "Every colour, line, font, box and encoding of the chart is a query to the cascade of the sheet:\n"
        "--explain lists each query and the rule that answered it, with its place in the sheet document.\n"
        "The sheet names the chart's properties in its \"properties\"; --properties lists them. The data\n"
        "is CSV with a header row; each column is a number, date (YYYY-MM-DD) or text column.\n\n"
        "Examples:\n"
        "  lumstyle chart --data examples/charts/sales.csv --sheet examples/charts/light.styles.json \\\n"
        "      --mark line --x month --y sales --color region --out sales.svg\n"
        "  lumstyle chart --data examples/charts/sales.csv --sheet examples/charts/dark.styles.json \\\n"
        "      --mark point --x sales --y profit --color region --size orders --explain\n"
        "  lumstyle chart --properties");
    command->add_option("--data", options->dataFile, "The data: CSV with a header row")->option_text("FILE");
    command->add_option("--sheet", options->sheetFile, "The style sheet document (JSON)")->option_text("FILE");
    command->add_option("--mark", options->mark, "bar, line or point (default point)")
        ->check(CLI::IsMember({"bar", "line", "point"}))
        ->option_text("MARK");
    command->add_option("--x", options->x, "The field along the x axis")->option_text("FIELD");
    command->add_option("--y", options->y, "The field along the y axis")->option_text("FIELD");
    command->add_option("--color", options->color, "The field that colours the marks")->option_text("FIELD");
    command->add_option("--size", options->size, "The field that sizes point marks")->option_text("FIELD");
    command->add_option("--width", options->width, "Width of the chart in pixels (default 640)")
        ->check(CLI::Range(100.0, 20000.0))
        ->option_text("PX");
    command->add_option("--height", options->height, "Height of the chart in pixels (default 400)")
        ->check(CLI::Range(100.0, 20000.0))
        ->option_text("PX");
    command->add_option("--out", options->outFile, "Write the SVG to this file (atomically); - for stdout")
        ->option_text("FILE");
    command->add_flag("--explain", options->explain, "List each query of the chart and the rule that answered it");
    command->add_flag("--verbose", options->verbose, "State the data's rows and column types on stderr");
    command->add_flag("--timings", options->timings,
                      "State the time of reading, resolution, column operations and output on stderr");
    command->add_flag("--properties", options->properties, "List the chart's property vocabulary and stop");
    AddThemeOption(command, options->theme);
    AddPaletteSourceOptions(command, options->sources);
    tool.SetAction(command, [options](std::ostream &out) { return RunChart(*options, out); });
}

} // namespace lumstyle
