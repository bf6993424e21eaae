// demo: the shipped example documents put through the tool: checked, a few
// representative cascade queries explained, the theme's defaults under the
// example preferences, the palette gallery, and the example charts (the same
// data drawn with the light and the dark sheet) written to a folder.
#include "tools/lumstyle/ChartExamples.h"
#include "tools/lumstyle/Commands.h"
#include "tools/lumstyle/Documents.h"
#include "tools/lumstyle/Files.h"
#include "tools/lumstyle/Gallery.h"
#include "tools/lumstyle/Output.h"
#include "tools/lumstyle/PaletteSession.h"
#include "tools/lumstyle/ResolveCommands.h"
#include "tools/lumstyle/StyleQueries.h"
#include "tools/lumstyle/Text.h"

#include <filesystem>
#include <memory>

namespace lumstyle {

namespace {

namespace fs = std::filesystem;

// The three file names the demo reads from the documents folder. FindDocuments recognises a folder
// by the sheet's name alone, so the palettes and preferences are first opened later, in RunDemo.
char const *const s_sheetName = "chart.styles.json";
char const *const s_palettesName = "brand.palettes.json";
char const *const s_preferencesName = "chart.preferences.json";

// Where the example documents are: installed beside the tool, or in the
// source tree the tool was built from.
std::string FindDocuments() {
    // The installed folder is tried first, so it wins when both folders hold the sheet; with the
    // error_code form of exists, a path that cannot be examined counts as absent instead of
    // throwing.
    for (char const *folder : {LUMSTYLE_INSTALLED_DOCUMENTS, LUMSTYLE_SOURCE_DOCUMENTS}) {
        std::error_code error;
        if (fs::exists(fs::path(folder) / s_sheetName, error))
            return folder;
    }
    // Reached only when neither folder holds the sheet; the message names both folders and points
    // to --documents.
    FailBadInput(std::string("cannot find the example documents in ") + LUMSTYLE_INSTALLED_DOCUMENTS + " or " +
                 LUMSTYLE_SOURCE_DOCUMENTS + "; expected a folder holding " + s_sheetName + " (give it with --documents)");
}

// One walkthrough step: the heading printed before the explanation, and the query options that
// BuildQueries turns into the query.
struct DemoQuery {
    char const *title;
    QueryOptions options;
};

// Each shows one rule of the cascade at work on the example chart.
std::vector<DemoQuery> const &DemoQueries() {
    // Built once on first use and shared by every later call. The order is the order RunDemo
    // numbers, prints and writes to explanations.json.
    static std::vector<DemoQuery> const s_queries = {
        {"A mark coloured by [Region]: the workbook's colour encoding beats the theme's mark colour by level",
         {.element = "mark", .fields = {"[Region]"}, .fieldType = "1", .property = "color"}},
        {"A highlighted mark: an important rule of the sheet outranks every ordinary rule",
         {.element = "highlighted-mark", .property = "color"}},
        {"The colour legend's body: a rule naming its ID beats the root's font size",
         {.element = "legend-body", .id = "legend-color", .property = "font-size"}},
        {"A pane's border: box properties do not inherit, so the view's border rule is rejected and the pane's own applies",
         {.element = "pane", .property = "border"}},
    };
    return s_queries;
}

// One instance is shared with the command line parser, which fills it. An empty documents means
// the folder is found with FindDocuments. The theme stays an int for the option and is cast to
// StyleTheme in RunDemo.
struct DemoOptions {
    std::string outFolder = "lumstyle-demo";
    std::string documents;
    int theme = StyleTheme4;
};

ExitCode RunDemo(Tool const &tool, DemoOptions const &options, std::ostream &out) {
    // A --documents folder is used as given, without looking for the sheet in it; a missing file
    // then fails when the loop below reads it.
    fs::path const documents = options.documents.empty() ? FindDocuments() : options.documents;
    std::string const sheetFile = (documents / s_sheetName).string();
    std::string const palettesFile = (documents / s_palettesName).string();
    std::string const preferencesFile = (documents / s_preferencesName).string();
    bool const color = tool.IsColorOutput();

    out << "lumstyle demo: the example documents in " << documents.string() << "\n\nDocuments\n";
    // Every document is checked before anything uses it, so a broken one stops the demo as bad
    // input before any query is explained or any file written.
    for (std::string const &file : {sheetFile, palettesFile, preferencesFile}) {
        try {
            CheckedDocument const document = ReadDocument(file);
            out << "  " << fs::path(file).filename().string() << ": valid " << DocumentKindName(document.kind) << " ("
                << document.summary << ")\n";
        } catch (lumstylemodel::io::StyleDocumentError const &error) {
            FailBadInput(error.what());
        }
    }

    // The checks above only read and summarise the sheet; here it is loaded into the form the
    // resolver works on.
    LoadedSheet const sheet = LoadSheet(sheetFile);
    StyleResolver resolver(*sheet.sheet);
    nlohmann::json explanations = nlohmann::json::array();
    int number = 0;
    for (DemoQuery const &demo : DemoQueries()) {
        // Only the first query built from each demo's options is explained.
        Query const query = BuildQueries(demo.options, sheet).front();
        StyleExplanation const explanation = resolver.Explain(query.context, query.property);
        out << '\n';
        // Headings are numbered from 1 in DemoQueries order, e.g. "1. A mark coloured by [Region]:
        // ...".
        PrintWrapped(out, std::to_string(++number) + ". " + demo.title);
        PrintExplanation(out, sheet, query, explanation, color);
        // The same explanations are kept as JSON for explanations.json, written below.
        explanations.push_back(ExplanationJson(sheet, query, explanation));
    }

    out << "\nWith the brand palettes and the chart's preferences:\n";
    // The defaults and the gallery both come from this session, so the gallery shows the brand
    // palettes beside the built-in ones.
    PaletteSession const session({.palettesFile = palettesFile, .preferencesFile = preferencesFile});
    StyleTheme const theme = static_cast<StyleTheme>(options.theme);
    PrintDefaults(out, GetThemeDefaults(session, theme), options.theme, color);

    fs::path const folder = options.outFolder;
    std::error_code error;
    // An existing folder is not an error here; only a real failure to make it sets error.
    fs::create_directories(folder, error);
    if (error)
        FailBadInput(options.outFolder + ": cannot make the folder: " + error.message());
    std::string const galleryFile = (folder / "gallery.html").string();
    std::string const explanationsFile = (folder / "explanations.json").string();
    // Both files go through WriteFileAtomically, whose failures end the command as bad input.
    WriteFileAtomically(galleryFile, RenderGallery(session, {.format = GalleryFormat::Html, .theme = theme}));
    // Indented by two spaces, with a final newline so the file ends in one.
    WriteFileAtomically(explanationsFile, explanations.dump(2) + "\n");

    // The chart examples sit beside the documents (examples/charts, or
    // share/lumstylemodel/charts when installed).
    std::vector<ExampleChart> charts;
    // Taken from the documents folder's parent: examples/documents gives examples/charts.
    fs::path const chartsFolder = documents.parent_path() / "charts";
    // The charts are optional: without sales.csv the list stays empty, and only the gallery and
    // the explanations are listed.
    if (fs::exists(chartsFolder / "sales.csv", error))
        charts = WriteExampleCharts(chartsFolder.string(), folder.string(), theme);

    out << "\nFiles\n";
    TextTable files;
    files.AddRow({galleryFile, "every palette (the brand palettes too) as seen with colour blindness"});
    files.AddRow({explanationsFile, "the explanations above as JSON"});
    for (ExampleChart const &chart : charts)
        files.AddRow({chart.file, chart.what});
    files.Print(out, "  ");
    // A command to copy stays on one line, with the shortest path that works here.
    std::string shownSheet = sheetFile;
    // proximate makes the path relative to the current folder. A result starting with ".." would
    // climb out of it, so the full path is kept then, as it is when proximate fails.
    if (fs::path const relative = fs::proximate(sheetFile, error); !error && !relative.string().starts_with(".."))
        shownSheet = relative.string();
    // Too long for a line, it continues on the next with a backslash, as a shell reads it.
    std::string const command = "  lumstyle explain " + shownSheet;
    std::string const queryOptions = "--element mark --property color";
    out << "\nNext, try:\n";
    // Worked case: with 80 columns and a 50-column command, 50 + 1 + 31 = 82 > 80, so the options
    // go on a continuation line.
    if (DisplayWidth(command) + 1 + queryOptions.size() <= OutputColumns())
        out << command << ' ' << queryOptions << '\n';
    else
        out << command << " \\\n      " << queryOptions << '\n';
    return ExitCode::Success;
}

} // namespace

void RegisterDemoCommand(Tool &tool) {
    // Held by shared_ptr so the action lambda keeps the options alive after registration returns,
    // and the parser fills the same object the action later reads.
    auto options = std::make_shared<DemoOptions>();
    CLI::App *command = tool.AddCommand(
        "demo", "Walk through the example documents: checks, explained queries, defaults and the gallery",
        "Reads the example style sheet, palettes and preferences (installed with the tool, or in the\n"
        "source tree's examples/documents), explains a few representative queries, prints the defaults\n"
        "under the example preferences, and writes the gallery, the explanations and the example charts\n"
        "(examples/charts: the same data drawn with a light and a dark style sheet) to the folder.\n\n"
        "Example:\n  lumstyle demo --out /tmp/demo");
    command->add_option("--out", options->outFolder, "Folder for the files (made when missing)")
        ->option_text("DIR")
        ->check(RefuseEmpty)
        ->capture_default_str();
    // RefuseEmpty matters here: an empty --documents would otherwise mean the folder search in
    // RunDemo.
    command->add_option("--documents", options->documents, "Folder of the example documents")
        ->option_text("DIR")
        ->check(RefuseEmpty);
    AddThemeOption(command, options->theme);
    // The tool is captured by reference, so it must outlive the action; RunDemo asks it whether
    // output is coloured.
    tool.SetAction(command, [&tool, options](std::ostream &out) { return RunDemo(tool, *options, out); });
}

} // namespace lumstyle
