// chart: renders CSV data as an SVG chart whose every visual decision comes
// from a style sheet (the renderer is the chart component).
#include <lumstylemodel/chart/Chart.h>
#include <lumstylemodel/chart/ChartSheet.h>
#include <lumstylemodel/chart/CsvReader.h>
#include <lumstylemodel/chart/Renderers.h>
#include "tools/lumstyle/ChartExamples.h"
#include "tools/lumstyle/Commands.h"
#include "tools/lumstyle/Files.h"
#include "tools/lumstyle/Output.h"
#include "tools/lumstyle/PaletteSession.h"
#include "tools/lumstyle/StyleQueries.h"
#include "tools/lumstyle/Text.h"

#include <lumstylemodel/StyleSheet.h>
#include <lumstylemodel/io/StyleDocuments.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>

namespace lumstyle {

namespace {

using namespace lumstylemodel::chart;

// The sides --width and --height accept, pixels.
constexpr double s_smallestChartSide = 100;
constexpr double s_largestChartSide = 20000;
// Marks the rules of the built-in default sheet in --explain.
constexpr std::string_view s_defaultRulePrefix = "default:";

// The parsed command line of chart, filled through the options that RegisterChartCommand adds and
// also set directly by WriteExampleCharts; the initial values here are the command's defaults.
struct ChartOptions {
    std::string dataFile;
    std::string sheetFile;
    std::string mark = "point";
    std::string x;
    std::string y;
    std::string color;
    std::string size;
    std::string outFile;
    std::optional<std::string> title;
    std::string format; // svg or png; empty: from --out's extension, else svg
    double width = 640;
    double height = 400;
    // Held as an int for the theme option and cast to StyleTheme when the request is built.
    int theme = StyleTheme4;
    bool explain = false;
    bool verbose = false;
    bool timings = false;
    bool properties = false;
    PaletteSources sources;
};

// The chart's property words, joined with commas in table order, for the error about a sheet with
// no chart rule.
std::string PropertyWords() {
    std::string words;
    for (ChartPropertyInfo const &info : GetChartPropertyTable())
        words += (words.empty() ? "" : ", ") + std::string(info.word);
    return words;
}

// An empty name passes, since --color and --size are optional. A name the table lacks fails with a
// did-you-mean suggestion and the full list of field names.
void CheckField(DataTable const &data, std::string const &name, char const *option) {
    if (name.empty() || data.Find(name))
        return;
    std::vector<std::string> names;
    for (Column const &column : data.columns)
        names.push_back(column.name);
    std::string list;
    for (std::string const &field : names)
        list += (list.empty() ? "" : ", ") + Printable(field);
    // A header of one field that holds tabs or semicolons is another kind of
    // table read as CSV: say so rather than leave the user puzzling at the list.
    std::string hint;
    // Only a single-column header is checked, and tabs are named over semicolons when both appear.
    if (names.size() == 1 && names.front().find_first_of("\t;") != std::string::npos)
        hint = "; the header is one field holding " +
               std::string(names.front().find('\t') != std::string::npos ? "tabs" : "semicolons") +
               ", and --data takes comma-separated values";
    FailBadInput("--" + std::string(option) + ": " + data.document + " has no field " + Quoted(name) +
                 DidYouMean(name, names) + "; its fields are " + list + hint);
}

// What a CSV error says about a file that is not CSV at all: a JSON document
// (an array or object of records) stops the reader at its first quote.
std::string NotCsvHint(std::string const &text) {
    // Leading whitespace is skipped, so a JSON array or object after blank lines is still
    // recognised; any other text gets no hint.
    std::size_t const first = text.find_first_not_of(" \t\r\n");
    if (first != std::string::npos && (text[first] == '[' || text[first] == '{'))
        return " (the file looks like JSON; --data takes CSV with a header row)";
    return {};
}

// One row per chart property, giving its word, number, kind word and meaning, as --properties
// prints them.
void PrintProperties(std::ostream &out) {
    TextTable table({"PROPERTY", "NUMBER", "KIND", "MEANING"});
    for (ChartPropertyInfo const &info : GetChartPropertyTable())
        table.AddRow({std::string(info.word), std::to_string(info.number), std::string(PropertyKindWord(info.kind)),
                      std::string(info.meaning)});
    table.Print(out);
}

// The documents of the sheet's layers once, so that each row names its rule
// by its JSON pointer alone: "examples/charts/light.styles.json: layers 0
// "theme" (level 0), 1 "workbook" (level 1)".
void PrintLayers(std::ostream &out, ChartSheet const &loaded) {
    // layer is a global index that the inner loop advances across each run of consecutive layers
    // from the same document. local restarts at 0 for each run, so each document's layers are
    // numbered from 0 on its own line, while the names and levels are still fetched by global
    // index.
    std::size_t layer = 0;
    while (layer < loaded.layerDocuments.size()) {
        std::string const &document = loaded.layerDocuments[layer];
        // The built-in default sheet is described by its pointer prefix rather than by a document
        // name.
        bool const isDefault = document == s_defaultSheetName;
        std::string text = isDefault ? "The built-in default sheet (its pointers start with \"" +
                                           std::string(s_defaultRulePrefix) + "\"): layers "
                                     : TerminalSafe(document) + ": layers ";
        for (std::size_t local = 0; layer < loaded.layerDocuments.size() && loaded.layerDocuments[layer] == document;
             ++layer, ++local) {
            text += (local == 0 ? "" : ", ") + std::to_string(local) + " " +
                    Quoted(loaded.sheet->GetLayerName(layer).ToUtf8()) + " (level " +
                    std::to_string(loaded.sheet->GetLayerLevel(layer)) + ")";
        }
        PrintWrapped(out, text + ".");
    }
}

// Prints one table per run of records that share a part and query, each under its heading. A new
// table starts whenever the heading changes, so the records of a group must be adjacent to print
// together.
void PrintExplanation(std::ostream &out, std::vector<StyleQueryRecord> const &records, ChartSheet const &loaded) {
    // The records are grouped by part and query, and the documents are named
    // once above them, so the rows keep to the terminal's width.
    PrintWrapped(out, "Each part of the chart, its query, and for each property the rule that answered it (its JSON "
                      "pointer in the document), how many other applying rules it beat (with the step that decided "
                      "against the best of them), and the value; \"chart default\" when no rule applies and the "
                      "chart's own value is used.");
    PrintLayers(out, loaded);
    std::string group;
    TextTable table;
    for (StyleQueryRecord const &record : records) {
        std::string const heading =
            record.part + " \u00B7 query " + lumstylemodel::chart::DescribeQuery(record.query);
        if (heading != group) {
            table.Print(out, "  ");
            table = TextTable();
            out << '\n';
            PrintWrapped(out, heading);
            group = heading;
        }
        std::string rule = "chart default";
        std::string value = record.value;
        // The trailing chart-default note is stripped from the value before it is shown.
        if (value.ends_with(s_chartDefaultNote))
            value.resize(value.size() - s_chartDefaultNote.size());
        // A record without a position keeps the rule text chart default. A record with one is
        // shown by its JSON pointer, prefixed with default: for a layer of the built-in sheet, or
        // as ? when the layer or rule index is out of range.
        if (record.position) {
            StyleRulePosition const &at = *record.position;
            bool const isDefault =
                at.layer < loaded.layerDocuments.size() && loaded.layerDocuments[at.layer] == s_defaultSheetName;
            rule = (isDefault ? std::string(s_defaultRulePrefix) : std::string()) +
                   (at.layer < loaded.rulePointers.size() && at.rule < loaded.rulePointers[at.layer].size()
                        ? loaded.rulePointers[at.layer][at.rule]
                        : "?");
            // candidates counts the winning rule too, so 3 applying rules show as beat 2, followed
            // by the step at which the runner-up lost when that is known.
            if (record.candidates > 1) {
                rule += ", beat " + std::to_string(record.candidates - 1);
                if (record.runnerUpLostAt)
                    rule += std::string(" at ") + StyleExplain::GetWord(*record.runnerUpLostAt);
            }
        }
        table.AddRow({std::string(GetChartPropertyInfo(record.property).word), rule, value});
    }
    table.Print(out, "  ");
}

// --format, else the extension of --out (".png" draws a PNG), else SVG; a
// name with neither extension says on stderr which one it gets.
ChartOutput ChooseOutput(ChartOptions const &options) {
    std::string format = options.format;
    if (format.empty()) {
        // The extension is lowercased, so .PNG also selects PNG; stdout (-) and a missing --out
        // get no note.
        std::string extension = std::filesystem::path(options.outFile).extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        format = extension == ".png" ? "png" : "svg";
        if (!options.outFile.empty() && options.outFile != "-" && extension != ".png" && extension != ".svg")
            std::cerr << "lumstyle chart: note: " << TerminalSafe(options.outFile)
                      << " is written as SVG: the format follows a name ending in .svg or .png, or --format\n";
    }
    // Without --out, which only --explain allows, the output kind is SceneOnly whatever the
    // format.
    if (options.outFile.empty())
        return ChartOutput::SceneOnly;
    return format == "png" ? ChartOutput::Png : ChartOutput::Svg;
}

// Converts a steady_clock duration to fractional milliseconds for --timings.
double Milliseconds(std::chrono::nanoseconds duration) { return std::chrono::duration<double, std::milli>(duration).count(); }

// Runs one chart command: checks the options, loads the sheet, reads the CSV, checks the named
// fields, builds the chart, and then prints or writes it. Each input problem goes through
// FailBadInput, and the errors raised by sheet loading, CSV reading and chart building are caught
// and passed to it with their messages.
ExitCode RunChart(ChartOptions const &options, std::ostream &out) {
    // --properties prints the vocabulary and returns before any other option is checked.
    if (options.properties) {
        PrintProperties(out);
        return ExitCode::Success;
    }
    // --data, --x and --y are required for every chart.
    for (auto const &[value, option] : {std::pair{&options.dataFile, "--data"}, std::pair{&options.x, "--x"},
                                        std::pair{&options.y, "--y"}}) {
        if (value->empty())
            FailBadInput(std::string(option) + " is required");
    }
    // --out may be left out only when --explain asks for the explanation alone.
    if (options.outFile.empty() && !options.explain)
        FailBadInput("--out is required (or --explain alone)");
    ChartRequest request;
    request.output = ChooseOutput(options);
    // The mark word must be one that MarkKindFromWord knows; the --mark option admits only bar,
    // line and point.
    request.mark = *MarkKindFromWord(options.mark);
    request.x = options.x;
    request.y = options.y;
    request.color = options.color;
    request.size = options.size;
    request.dimensions = {options.width, options.height};
    request.theme = static_cast<StyleTheme>(options.theme);
    request.explain = options.explain;
    if (options.title)
        request.title = *options.title;

    PaletteSession session(options.sources);
    ChartSheet loaded;
    {
        // Without --sheet no document is read, and LoadChartSheet gets a null document with an
        // empty name.
        std::optional<std::string> document;
        if (!options.sheetFile.empty())
            document = ReadTextFile(options.sheetFile);
        try {
            loaded = LoadChartSheet(document ? &*document : nullptr, options.sheetFile, &session.GetMutableLookup());
        } catch (lumstylemodel::io::StyleDocumentError const &error) {
            FailBadInput(error.what());
        }
    }
    PropertyBinding const &binding = loaded.binding;
    // A given sheet that loads but has no rule for any of the chart's properties is rejected, and
    // the message lists the property words.
    if (!options.sheetFile.empty() && loaded.documentChartRules == 0)
        FailBadInput(options.sheetFile + " has no rule for any property the chart asks for (" + PropertyWords() +
                     "); `lumstyle chart --properties` lists them");
    for (std::string const &note : loaded.notes)
        std::cerr << "note: " << TerminalSafe(note) << "\n";

    // The read time covers both reading the file and parsing it into a typed table.
    auto const readStart = std::chrono::steady_clock::now();
    DataTable data;
    // The text is read outside the try, so the CSV error can be given the JSON hint drawn from it.
    std::string const text = ReadTextFile(options.dataFile);
    try {
        data = MakeDataTable(ReadCsv(text, options.dataFile), options.dataFile);
    } catch (CsvError const &error) {
        FailBadInput(error.what() + NotCsvHint(text));
    }
    auto const readTime = std::chrono::steady_clock::now() - readStart;
    // Each bound field is checked only after the table is read, since the field names come from
    // its header.
    for (auto const &[name, option] : {std::pair{&options.x, "x"}, std::pair{&options.y, "y"},
                                       std::pair{&options.color, "color"}, std::pair{&options.size, "size"}})
        CheckField(data, *name, option);
    if (options.verbose) {
        std::cerr << TerminalSafe(data.document) << ": " << data.rowCount << " rows\n";
        for (Column const &column : data.columns)
            std::cerr << "  " << TerminalSafe(column.name) << ": " << ColumnTypeWord(column.type)
                      << (column.missingCount ? ", " + std::to_string(column.missingCount) + " blank" : "") << "\n";
    }

    ChartResult chart;
    try {
        chart = MakeChart(data, *loaded.sheet, binding, session.GetLookup(), request);
    } catch (ChartInputError const &error) {
        FailBadInput(error.what());
    } catch (MarkEncodingError const &error) {
        // Encoding errors come from the sheet's rules, so their message is prefixed with the
        // sheet's file name.
        FailBadInput(options.sheetFile + ": " + error.what());
    } catch (RenderError const &error) {
        FailBadInput(error.what());
    }
    // PNG output writes the PNG bytes; any other output kind writes the SVG text.
    std::string const &written = request.output == ChartOutput::Png ? chart.png : chart.svg;
    if (options.explain)
        PrintExplanation(out, chart.records, loaded);
    for (std::string const &note : chart.notes)
        std::cerr << "lumstyle chart: note: " << Printable(note) << "\n";
    // Said whether or not --verbose is given: rows are never dropped silently.
    if (chart.scene.rowsWithoutPosition)
        std::cerr << "lumstyle chart: note: " << chart.scene.rowsWithoutPosition << " of " << data.rowCount << " rows have no "
                  << (request.mark == MarkKind::Bar ? "x or height" : "x or y") << " and are not drawn"
                  << (request.mark == MarkKind::Line ? " (the lines break at missing values)" : "") << "\n";
    // --timings reports each phase, the number of queries and the size of the written output in
    // bytes.
    if (options.timings) {
        std::cerr << "reading " << Milliseconds(readTime) << " ms, resolution "
                  << Milliseconds(chart.timings.resolution) << " ms (" << chart.records.size()
                  << " queries), column operations " << Milliseconds(chart.timings.columns) << " ms, layout "
                  << Milliseconds(chart.timings.layout) << " ms, output " << Milliseconds(chart.timings.output)
                  << " ms (" << written.size() << " bytes)\n";
    }
    // - writes to the command's output stream, any other name is written atomically, and an empty
    // --out writes nothing.
    if (options.outFile == "-")
        out << written;
    else if (!options.outFile.empty())
        WriteFileAtomically(options.outFile, written);
    return ExitCode::Success;
}

} // namespace

// Renders sales.csv from chartsFolder as a line chart of sales by month coloured by region, once
// with the light and once with the dark sheet, into chart-light.svg and chart-dark.svg in
// outFolder. It returns each path with a short caption. Anything RunChart prints to its stream is
// discarded.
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
    // The options are shared with the action lambda, so they outlive this function and hold the
    // parsed values when the action runs.
    auto options = std::make_shared<ChartOptions>();
    CLI::App *command = tool.AddCommand(
        "chart", "Render CSV data as an SVG or PNG chart styled by a style sheet",
        "Every colour, line, font, box and encoding of the chart is a query to the cascade of the sheet:\n"
        "--explain lists each query and the rule that answered it, with its place in the sheet document.\n"
        "The sheet names the chart's properties in its \"properties\"; --properties lists them. The data\n"
        "is CSV with a header row; each column is a number, date (2000-01-31, 2000/01/31, Jan 31 2000,\n"
        "with a time or not) or text column. Rows without an x or y are not drawn, and a note says how many.\n\n"
        "Examples:\n"
        "  lumstyle chart --data examples/charts/sales.csv --sheet examples/charts/light.styles.json \\\n"
        "      --mark line --x month --y sales --color region --out sales.svg\n"
        "  lumstyle chart --data examples/charts/sales.csv --sheet examples/charts/dark.styles.json \\\n"
        "      --mark point --x sales --y profit --color region --size orders --explain\n"
        "  lumstyle chart --properties");
    command->add_option("--data", options->dataFile, "The data: CSV with a header row")->option_text("FILE");
    command->add_option("--sheet", options->sheetFile,
                        "The style sheet document (JSON), layered over the built-in default sheet (default: that "
                        "sheet alone)")
        ->option_text("FILE");
    command->add_option("--title", options->title, "The chart's title, in place of the sheet's or the automatic one")
        ->option_text("TEXT");
    // Only these three words are accepted, and RunChart relies on that when it converts the word
    // to a mark kind.
    command->add_option("--mark", options->mark, "bar, line or point (default point)")
        ->check(CLI::IsMember({"bar", "line", "point"}))
        ->option_text("MARK");
    command->add_option("--x", options->x, "The field along the x axis")->option_text("FIELD");
    command->add_option("--y", options->y, "The field along the y axis")->option_text("FIELD");
    command->add_option("--color", options->color, "The field that colours the marks")->option_text("FIELD");
    command->add_option("--size", options->size, "The field that sizes point marks")->option_text("FIELD");
    // Both sides are held between 100 and 20000 pixels by the constants above.
    command->add_option("--width", options->width, "Width of the chart in pixels (default 640)")
        ->check(NumberFrom(s_smallestChartSide, s_largestChartSide))
        ->option_text("PX");
    command->add_option("--height", options->height, "Height of the chart in pixels (default 400)")
        ->check(NumberFrom(s_smallestChartSide, s_largestChartSide))
        ->option_text("PX");
    command->add_option("--out", options->outFile,
                        "Write the chart to this file (atomically); - for stdout. A name ending in .png writes a PNG")
        ->option_text("FILE");
    // An explicit --format overrides the extension of --out in ChooseOutput.
    command->add_option("--format", options->format, "svg or png (default: from --out's extension, else svg)")
        ->check(CLI::IsMember({"svg", "png"}))
        ->option_text("FORMAT");
    command->add_flag("--explain", options->explain, "List each query of the chart and the rule that answered it");
    command->add_flag("--verbose", options->verbose, "State the data's rows and column types on stderr");
    command->add_flag("--timings", options->timings,
                      "State the time of reading, resolution, column operations and output on stderr");
    command->add_flag("--properties", options->properties, "List the chart's property vocabulary and stop");
    // Shared helpers add the theme and palette source options, which fill options->theme and
    // options->sources.
    AddThemeOption(command, options->theme);
    AddPaletteSourceOptions(command, options->sources);
    tool.SetAction(command, [options](std::ostream &out) { return RunChart(*options, out); });
}

} // namespace lumstyle
