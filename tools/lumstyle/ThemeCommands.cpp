// export and import: a style sheet's look as a Vega-Lite config, a matplotlib
// style or CSS custom properties, and a Vega-Lite config back as a style sheet
// (the work is lumstylemodel::themes'; this file handles the arguments).
#include "tools/lumstyle/Commands.h"
#include "tools/lumstyle/Files.h"
#include "tools/lumstyle/Output.h"
#include "tools/lumstyle/PaletteSession.h"
#include "tools/lumstyle/Text.h"

#include <lumstylemodel/chart/ChartProperties.h>
#include <lumstylemodel/io/StyleDocuments.h>
#include <lumstylemodel/themes/ThemeExport.h>
#include <lumstylemodel/themes/ThemeImport.h>

#include <iostream>
#include <memory>

namespace lumstyle {

namespace {

namespace themes = lumstylemodel::themes;

// Joins the word of each export target with ", ", in the order GetExportTargets gives. The
// separator goes only between words, so there is no leading comma. The same string appears in the
// --to help text and in the unknown-target error, so both list exactly the words ReadTarget
// accepts.
std::string TargetWords() {
    std::string words;
    for (themes::ExportTarget const target : themes::GetExportTargets())
        words += (words.empty() ? "" : ", ") + std::string(themes::ExportTargetWord(target));
    return words;
}

// Maps the --to word to a target. An unknown word fails with exit code 2, suggests a close word
// from the target words and lists all of them. FailBadInput is declared [[noreturn]], so no return
// is needed after it.
themes::ExportTarget ReadTarget(std::string const &word) {
    if (auto const target = themes::ExportTargetFromWord(word))
        return *target;
    // DidYouMean needs the words as a list, not as the joined string TargetWords builds.
    std::vector<std::string> words;
    for (themes::ExportTarget const target : themes::GetExportTargets())
        words.emplace_back(themes::ExportTargetWord(target));
    FailBadInput("--to: unknown target " + Quoted(word) + DidYouMean(word, words) + "; expected one of " +
                 TargetWords());
}

// The sheet as the chart reads it: the document over the default sheet.
themes::ThemeSheet LoadSheetForExport(std::string const &path, PaletteSession &session) {
    try {
        std::string const text = lumstylemodel::io::ReadDocumentFile(path);
        // The session's lookup is passed in mutable here. RunExport later hands the same session's
        // lookup to MakeThemeSource, so loading and exporting share one palette lookup.
        themes::ThemeSheet sheet = themes::LoadThemeSheet(&text, path, &session.GetMutableLookup());
        // Notes go straight to stderr, not to the output buffer, so they never mix with the
        // exported text and are shown even if a later step fails.
        for (std::string const &note : sheet.notes)
            std::cerr << "lumstyle export: " << TerminalSafe(note) << "\n";
        return sheet;
    } catch (lumstylemodel::io::StyleDocumentError const &error) {
        // Only StyleDocumentError is turned into exit 2 here. Any other exception passes up to
        // Tool::Run, which also reports it as bad input.
        FailBadInput(error.what());
    }
}

// "light.styles.json#/layers/0/rules/3"
std::string RulePlace(themes::ThemeSheet const &sheet, themes::ValueOrigin const &origin) {
    // Three cases: no rule means the chart's own default answered; a rule without a position
    // prints just "rule"; otherwise the sheet describes the rule's layer and index.
    if (!origin.rule)
        return "chart default";
    if (!origin.position)
        return "rule";
    return sheet.DescribeRule(origin.position->layer, origin.position->rule);
}

// One row per query behind each key: the part and property asked, and the
// rule that answered (its place in the document) or the chart's default.
void PrintExplanation(std::ostream &out, themes::ThemeExport const &exported, themes::ThemeSheet const &loaded) {
    // Longer values are cut to 24 characters so the column stays narrow. A 30-character value
    // keeps its first 21 characters plus "...".
    constexpr std::size_t s_shownValue = 24;
    TextTable table({"KEY", "VALUE", "ASKED", "RULE"});
    for (themes::ExportedKey const &key : exported.keys) {
        std::string value = key.value;
        if (value.size() > s_shownValue)
            value = value.substr(0, s_shownValue - 3) + "...";
        // A palette key gets one row naming the palette. key.palette is used as an index into
        // exported.palettes with no bounds check, so it must name one of them. Without a rule, the
        // row shows where the palette came from instead of a query.
        if (key.palette) {
            themes::ThemePalette const &palette = exported.palettes[static_cast<std::size_t>(*key.palette)];
            std::string const asked = palette.rule ? palette.rule->part + " mark-color" : "the theme's palettes";
            std::string const rule = palette.rule ? RulePlace(loaded, *palette.rule) : palette.source;
            table.AddRow({key.key, value, asked, rule + ": " + palette.paletteId});
            continue;
        }
        // A key with no origins was not asked of the sheet; the exporter sets its value itself.
        if (key.origins.empty()) {
            table.AddRow({key.key, value, "", "fixed: how the chart draws"});
            continue;
        }
        // Only the first origin's row shows the key and the value. Rows for further origins leave
        // both cells blank so they read as continuations of that key.
        bool first = true;
        for (themes::ValueOrigin const &origin : key.origins) {
            table.AddRow({first ? key.key : "", first ? value : "",
                          origin.part + " " + std::string(lumstylemodel::chart::GetChartPropertyInfo(origin.property).word),
                          RulePlace(loaded, origin)});
            first = false;
        }
    }
    table.Print(out);
}

// export ---------------------------------------------------------------------

struct ExportOptions {
    std::string sheetFile;
    // The raw --to word. It is checked only when RunExport calls ReadTarget, not when the
    // arguments are parsed.
    std::string target;
    // Empty or "-" means stdout.
    std::string outFile;
    std::string colormapsFile;
    // Kept as an int for the option binding and cast to StyleTheme where it is used.
    int theme = StyleTheme4;
    bool explain = false;
    bool strict = false;
    PaletteSources sources;
};

// The target and the --colormaps combination are checked before the sheet is read, so a bad
// combination fails without touching any file. Output goes to `out`, which Tool::Run sends to
// stdout only on success.
ExitCode RunExport(ExportOptions const &options, std::ostream &out) {
    themes::ExportTarget const target = ReadTarget(options.target);
    if (!options.colormapsFile.empty() && target != themes::ExportTarget::Matplotlib)
        FailBadInput("--colormaps: only the matplotlib target has colormaps (--to matplotlib)");
    PaletteSession session(options.sources);
    themes::ThemeSheet const loaded = LoadSheetForExport(options.sheetFile, session);
    themes::ThemeSource const source =
        themes::MakeThemeSource(loaded, session.GetLookup(), static_cast<StyleTheme>(options.theme));
    themes::ThemeExport exported;
    try {
        // A ThemeExportError becomes exit 2, with the sheet path in front of the library's
        // message.
        exported = themes::ExportTheme(source, target);
    } catch (themes::ThemeExportError const &error) {
        FailBadInput(options.sheetFile + ": " + error.what());
    }
    // Every rule that was not exported is listed before the --strict check, so a strict failure
    // still shows each offending rule and where it is.
    for (themes::NotExported const &rest : exported.notExported)
        std::cerr << TerminalSafe("lumstyle export: not exported: " + rest.what + " (" +
                                  RulePlace(loaded, rest.origin) + "): " + rest.reason)
                  << "\n";
    // The count picks the plural. 1 gives "1 rule of light.styles.json cannot be exported to css";
    // 3 gives "3 rules ...".
    if (options.strict && !exported.notExported.empty())
        FailBadInput(std::to_string(exported.notExported.size()) + " rule" +
                     (exported.notExported.size() == 1 ? "" : "s") + " of " + options.sheetFile +
                     " cannot be exported to " + options.target + " (--strict)");
    if (options.explain)
        PrintExplanation(out, exported, loaded);
    if (!options.colormapsFile.empty())
        WriteFileAtomically(options.colormapsFile, themes::WriteMatplotlibColormaps(exported.palettes));
    // With --out FILE the theme goes to the file, and stdout gets only the explanation, if any.
    // Without a file, --explain takes stdout and the theme text is not printed at all.
    if (!options.outFile.empty() && options.outFile != "-")
        WriteFileAtomically(options.outFile, exported.text);
    else if (!options.explain)
        out << exported.text;
    return ExitCode::Success;
}

void RegisterExport(Tool &tool) {
    // CLI11 binds references into *options. The lambda passed to SetAction holds the shared_ptr,
    // which keeps those fields alive after this function returns, until the action runs.
    auto options = std::make_shared<ExportOptions>();
    CLI::App *command = tool.AddCommand(
        "export", "Write a style sheet's look as a Vega-Lite config, a matplotlib style or CSS",
        "Every value is a query to the sheet in the chart's property vocabulary, asked as `lumstyle chart`\n"
        "asks it but for no field; a part without a rule exports the chart's own default. Palettes: the\n"
        "category, ordinal, heatmap, ramp and diverging palettes the marks' rules, the theme and the\n"
        "preferences give. A rule the target cannot express (a per-field rule, a rounded corner in\n"
        "matplotlib) is listed on stderr as not exported; --strict makes that an error. --explain lists\n"
        "each exported key with the query and rule behind it.\n"
        "  vega-lite   {\"config\": ...}: usable in a Vega-Lite spec and as an Altair theme\n"
        "  matplotlib  an .mplstyle file (sizes in points, one per pixel); --colormaps FILE writes the\n"
        "              palettes as Python colormaps (ListedColormap, LinearSegmentedColormap)\n"
        "  css         custom properties --lum-<part>-<property> and each palette as a gradient\n\n"
        "Examples:\n"
        "  lumstyle export examples/charts/light.styles.json --to vega-lite --out light.vl.json\n"
        "  lumstyle export examples/charts/light.styles.json --to matplotlib --out light.mplstyle \\\n"
        "      --colormaps light_cmaps.py\n"
        "  lumstyle export examples/charts/dark.styles.json --to css --prefs examples/documents/chart.preferences.json \\\n"
        "      --explain");
    command->add_option("SHEET", options->sheetFile, "The style sheet document (JSON)")->required();
    // The help text is built from TargetWords when the command is registered, so it always matches
    // the targets ReadTarget accepts.
    command->add_option("--to", options->target, "Target: " + TargetWords())->required()->option_text("TARGET");
    command->add_option("--out", options->outFile, "Write the theme to this file (atomically); - for stdout")
        ->option_text("FILE")
        ->check(RefuseEmpty);
    command->add_option("--colormaps", options->colormapsFile, "matplotlib: write the palettes as Python colormaps")
        ->option_text("FILE")
        ->check(RefuseEmpty);
    command->add_flag("--explain", options->explain, "List each exported key, its query and the rule that set it");
    command->add_flag("--strict", options->strict, "Fail (exit 2) when any rule cannot be exported");
    AddThemeOption(command, options->theme);
    AddPaletteSourceOptions(command, options->sources);
    // Runs after parsing, so *options already holds the parsed values.
    tool.SetAction(command, [options](std::ostream &out) { return RunExport(*options, out); });
}

// import ---------------------------------------------------------------------

struct ImportOptions {
    // Only the exact, case-sensitive word "vega-lite" is accepted; the check happens in RunImport.
    std::string from;
    std::string configFile;
    std::string outFile;
    int theme = StyleTheme4;
    bool strict = false;
    PaletteSources sources;
};

// The format is checked before the config file is read, so an unknown --from fails without any
// file access.
ExitCode RunImport(ImportOptions const &options, std::ostream &out) {
    if (options.from != "vega-lite")
        FailBadInput("--from: unknown source " + Quoted(options.from) +
                     DidYouMean(options.from, {"vega-lite"}) + "; expected vega-lite");
    PaletteSession session(options.sources);
    std::string const text = ReadTextFile(options.configFile);
    themes::ThemeImport imported;
    try {
        // The palette lookup and the theme are passed by designated initializers, so the session
        // must stay alive while the import runs.
        imported = themes::ImportVegaLiteConfig(
            text, options.configFile, {.palettes = &session.GetLookup(), .theme = static_cast<StyleTheme>(options.theme)});
    } catch (themes::ThemeImportError const &error) {
        FailBadInput(error.what());
    }
    // Each skipped key is printed as the config path, '#', and the key's JSON pointer, followed by
    // the reason.
    for (themes::NotImported const &rest : imported.notImported)
        std::cerr << TerminalSafe("lumstyle import: not imported: " + options.configFile + "#" + rest.pointer + ": " +
                                  rest.reason)
                  << "\n";
    // Same plural rule as export: one key gives "1 key", more give "N keys". Exit code 2.
    if (options.strict && !imported.notImported.empty())
        FailBadInput(std::to_string(imported.notImported.size()) + " key" +
                     (imported.notImported.size() == 1 ? "" : "s") + " of " + options.configFile +
                     " have no rule of their own (--strict)");
    // Unlike export there is no --explain here, so without a file the document always goes to
    // stdout.
    if (!options.outFile.empty() && options.outFile != "-")
        WriteFileAtomically(options.outFile, imported.document);
    else
        out << imported.document;
    return ExitCode::Success;
}

void RegisterImport(Tool &tool) {
    auto options = std::make_shared<ImportOptions>();
    CLI::App *command = tool.AddCommand(
        "import", "Read a Vega-Lite config back as a style sheet",
        "Each key that maps one to one onto the chart's property vocabulary becomes a rule on the part\n"
        "the chart asks (axisX and axisY keys with their axis's field scope); range.category and\n"
        "range.ramp become the marks' palettes, naming a known palette with the same colours where there\n"
        "is one. Every other key is listed on stderr with the reason. Exporting the sheet again gives\n"
        "the same config. A file that is no Vega-Lite config is an error (exit 2) naming the place.\n\n"
        "Examples:\n"
        "  lumstyle export examples/charts/light.styles.json --to vega-lite --out light.vl.json\n"
        "  lumstyle import --from vega-lite light.vl.json --out light.styles.json\n"
        "  lumstyle export light.styles.json --to vega-lite | diff - light.vl.json");
    command->add_option("--from", options->from, "Source format: vega-lite")->required()->option_text("FORMAT");
    command->add_option("CONFIG", options->configFile, "The Vega-Lite config (JSON)")->required();
    command->add_option("--out", options->outFile, "Write the style sheet to this file (atomically); - for stdout")
        ->option_text("FILE")
        ->check(RefuseEmpty);
    command->add_flag("--strict", options->strict, "Fail (exit 2) when any key cannot be imported");
    AddThemeOption(command, options->theme);
    AddPaletteSourceOptions(command, options->sources);
    tool.SetAction(command, [options](std::ostream &out) { return RunImport(*options, out); });
}

} // namespace

// Export is registered before import. CLI11 keeps subcommands in the order they are added, which
// is also the order the unknown-command suggestions search.
void RegisterThemeCommands(Tool &tool) {
    RegisterExport(tool);
    RegisterImport(tool);
}

} // namespace lumstyle
