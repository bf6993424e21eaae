// palettes, palette, ramp and defaults: the palette catalog, one palette's
// colours, generated ramps, and what a theme gives each default role.
#include "tools/lumstyle/Commands.h"
#include "tools/lumstyle/Output.h"
#include "tools/lumstyle/PaletteSession.h"
#include "tools/lumstyle/Text.h"

#include <lumstylemodel/ColorPalette.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>

namespace lumstyle {

namespace {

// Limits on what the tool prints, so a typo cannot flood the terminal.
constexpr int s_mostSamples = 10000;
// Bounds the ramp command's STEPS, and s_mostSamples above bounds palette --steps. With both ends
// added, a ramp holds at most 1002 colours.
constexpr int s_mostRampSteps = 1000;

// "%g" prints six significant digits and drops trailing zeros. So 0.25 gives "0.25", 1.0/3 gives
// "0.333333" and 1e-7 gives "1e-07". This text serves both the --at error message and the "t=" row
// labels.
std::string PositionText(double t) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", t);
    return text;
}

// The separator goes before every word except the first one appended to empty text. {"all",
// "custom"} with ", " gives "all, custom", and an empty list gives "".
std::string Join(std::vector<std::string> const &words, char const *separator) {
    std::string joined;
    for (std::string const &word : words)
        joined += (joined.empty() ? "" : separator) + word;
    return joined;
}

// "type ordered-sequential, 11 colours, flags map-pair-a, map-pair-b"
std::string PaletteSummary(LumoraColorPalette const &palette) {
    // FlagsText supplies "none" when no flag is set, so the summary always ends in a word.
    return "type " + PaletteTypeWord(palette.GetType()) + ", " + std::to_string(palette.GetNumColors()) +
           " colours, flags " + FlagsText(palette.GetFlags());
}

// palettes -------------------------------------------------------------------

struct PalettesOptions {
    // Must equal one of the GetPaletteLists words; the IsMember check in RegisterPalettes enforces
    // this before RunPalettes runs.
    std::string kind = "all";
    PaletteSources sources;
    bool json = false;
};

// The find_if result is dereferenced unchecked, which holds only because the --kind check admits
// only listed words. The palette pointers come from the session's lookup, so `session` stays in
// scope until the last row is printed.
ExitCode RunPalettes(Tool const &tool, PalettesOptions const &options, std::ostream &out) {
    PaletteSession const session(options.sources);
    auto const &lists = GetPaletteLists();
    auto const list = std::find_if(lists.begin(), lists.end(), [&](auto const &l) { return options.kind == l.word; });
    auto const palettes = GetPaletteList(session.GetLookup(), list->kind);

    if (options.json) {
        nlohmann::json entries = nlohmann::json::array();
        for (LumoraColorPalette const *palette : palettes)
            entries.push_back(PaletteJson(*palette));
        // "count" is the length of the list actually returned, so it always equals the size of the
        // "palettes" array.
        PrintJson(out, {{"kind", options.kind}, {"count", palettes.size()}, {"palettes", entries}});
        return ExitCode::Success;
    }

    bool const color = tool.IsColorOutput();
    // The STRIP column and its header are added together, so header and rows have the same number
    // of cells in both modes.
    TextTable table(color ? std::vector<std::string>{"ID", "TYPE", "COLOURS", "FLAGS", "NAME", "STRIP"}
                          : std::vector<std::string>{"ID", "TYPE", "COLOURS", "FLAGS", "NAME"});
    for (LumoraColorPalette const *palette : palettes) {
        std::vector<std::string> row = {PaletteId(*palette), PaletteTypeWord(palette->GetType()),
                                        std::to_string(palette->GetNumColors()), FlagsText(palette->GetFlags()),
                                        PaletteName(*palette)};
        if (color)
            row.push_back(SwatchStrip(palette->GetColors()));
        table.AddRow(std::move(row));
    }
    table.Print(out);
    out << palettes.size() << (palettes.size() == 1 ? " palette" : " palettes") << " (" << list->word << ")\n";
    // Only the categorical list gets the note. It counts palettes whose type is anything other
    // than regular, and prints nothing when that count is zero.
    if (list->kind == PaletteListKind::Categorical) {
        auto const ordered = std::count_if(palettes.begin(), palettes.end(), [](LumoraColorPalette const *palette) {
            return palette->GetType() != ColorPaletteTypeRegular;
        });
        if (ordered != 0)
            PrintWrapped(out, std::to_string(ordered) + " of them are ordered (TYPE ordered-...): their colours run "
                                                       "in sequence, for categories that have an order (small, "
                                                       "medium, large); the regular ones are for unordered "
                                                       "categories.");
    }
    return ExitCode::Success;
}

void RegisterPalettes(Tool &tool) {
    // The options live in a shared_ptr captured by the action. CLI parsing writes into them after
    // this function returns, and the action reads them later. `tool` is captured by reference, so
    // it must outlive the command.
    auto options = std::make_shared<PalettesOptions>();
    CLI::App *command = tool.AddCommand(
        "palettes", "List the palettes of one of the lookup's lists, in catalog order",
        "Lists: all (every palette), custom (from --palettes), categorical, quantitative, heatmap (the\n"
        "heatmap-flagged palettes first) and map. In a colour terminal each palette gets a colour strip.\n\n"
        "Examples:\n  lumstyle palettes --kind heatmap\n  lumstyle palettes --json | jq '.palettes[].id'");
    // The help text, the IsMember check and RunPalettes all read the same GetPaletteLists words,
    // so a new list needs adding in one place only.
    std::vector<std::string> kinds;
    for (auto const &list : GetPaletteLists())
        kinds.emplace_back(list.word);
    command->add_option("--kind", options->kind, "Which list (default all): " + Join(kinds, ", "))
        ->check(CLI::IsMember(kinds))
        ->option_text("LIST");
    AddPaletteSourceOptions(command, options->sources, false);
    command->add_flag("--json", options->json, "Print JSON");
    tool.SetAction(command, [&tool, options](std::ostream &out) { return RunPalettes(tool, *options, out); });
}

// palette --------------------------------------------------------------------

struct PaletteOptions {
    std::string id;
    std::vector<double> positions;
    int steps = 0;
    bool reverse = false;
    PaletteSources sources;
    bool json = false;
};

// `!(t >= 0.0 && t <= 1.0)` also rejects NaN, because every comparison with NaN is false. Given
// --at positions win. Steps of 0 means list the colours by index. Otherwise N steps spread evenly:
// 5 gives 0, 0.25, 0.5, 0.75, 1. Requiring at least 2 keeps the division by steps - 1 away from
// zero.
std::vector<double> SamplePositions(PaletteOptions const &options) {
    for (double t : options.positions) {
        if (!(t >= 0.0 && t <= 1.0))
            FailBadInput("--at: " + PositionText(t) + " is out of range, expected a position from 0 to 1");
    }
    if (!options.positions.empty()) {
        std::vector<double> positions;
        for (double t : options.positions)
            positions.push_back(t + 0.0); // -0 reads as 0
        return positions;
    }
    if (options.steps == 0)
        return {};
    if (options.steps < 2 || options.steps > s_mostSamples)
        FailBadInput("--steps: " + std::to_string(options.steps) + " is out of range, expected 2 to " +
                     std::to_string(s_mostSamples));
    std::vector<double> positions;
    for (int i = 0; i < options.steps; ++i)
        positions.push_back(static_cast<double>(i) / (options.steps - 1));
    return positions;
}

// Positions are checked before the session reads any document, so bad --at or --steps input fails
// first. The palette is copied by value, so reversing it leaves the lookup's palette untouched.
ExitCode RunPalette(Tool const &tool, PaletteOptions const &options, std::ostream &out) {
    std::vector<double> const positions = SamplePositions(options);
    PaletteSession const session(options.sources);
    LumoraColorPalette palette = session.FindPalette(options.id);
    // The answer is what was asked for, but rarely what was meant.
    if (!positions.empty() && palette.GetType() == ColorPaletteTypeRegular)
        std::cerr << "lumstyle palette: warning: " << options.id
                  << " is a categorical palette (type regular): its colours are unrelated, so a position between "
                     "two of them gives a blend that belongs to neither. Take its colours by index ('lumstyle "
                     "palette "
                  << options.id << "'), or sample an ordered palette ('lumstyle palettes --kind quantitative').\n";
    // Reversal happens before any sampling. With --reverse, t=0 gives the original last colour,
    // and index 0 lists it too.
    if (options.reverse) {
        std::vector<ColorObject> reversed(palette.GetColors().rbegin(), palette.GetColors().rend());
        palette.SetColors(std::move(reversed));
    }

    if (options.json) {
        nlohmann::json json = PaletteJson(palette);
        json["reversed"] = options.reverse;
        // "samples" is present only when positions were asked for; each entry pairs the position
        // with the colour GetColorNormalized gives there.
        if (!positions.empty()) {
            nlohmann::json samples = nlohmann::json::array();
            for (double t : positions)
                samples.push_back({{"t", t}, {"color", ColorText(palette.GetColorNormalized(t))}});
            json["samples"] = samples;
        }
        PrintJson(out, json);
        return ExitCode::Success;
    }

    bool const color = tool.IsColorOutput();
    out << PaletteId(palette) << "  " << PaletteName(palette) << (options.reverse ? "  (reversed)" : "") << '\n';
    PrintWrapped(out, PaletteSummary(palette), "  ");
    TextTable table;
    // With no positions, rows are indexed 0 to GetNumColors() - 1. Otherwise each row is labelled
    // "t=" plus the position as given, in the order given, duplicates included.
    if (positions.empty()) {
        for (int i = 0; i < palette.GetNumColors(); ++i) {
            ColorObject const c = palette.GetColor(i);
            // Without colour output the third cell is empty, so the column shape stays the same in
            // both modes.
            table.AddRow({std::to_string(i), ColorText(c), color ? Swatch(c) : ""});
        }
    } else {
        for (double t : positions) {
            ColorObject const c = palette.GetColorNormalized(t);
            table.AddRow({"t=" + PositionText(t), ColorText(c), color ? Swatch(c) : ""});
        }
    }
    table.Print(out, "  ");
    return ExitCode::Success;
}

void RegisterPalette(Tool &tool) {
    auto options = std::make_shared<PaletteOptions>();
    CLI::App *command = tool.AddCommand(
        "palette", "Show one palette: its colours, or the colours at positions along it",
        "Positions run from 0 (the first colour) to 1 (the last); between two colours the palette\n"
        "interpolates red, green and blue linearly.\n\n"
        "Examples:\n  lumstyle palette blue_10_0\n  lumstyle palette orange_blue_diverging_10_0 --at 0 0.5 1\n"
        "  lumstyle palette lumora-red --steps 5 --reverse --json");
    command->add_option("ID", options->id, "Palette identifier, as 'lumstyle palettes' lists it")->required();
    // The option pointer is kept so --steps can exclude it, and CLI refuses a command line that
    // gives both.
    auto *at = command->add_option("--at", options->positions, "Colours at these positions (0 to 1)")
                   ->option_text("T ...");
    command->add_option("--steps", options->steps, "N colours evenly spaced from 0 to 1 (N >= 2)")
        ->option_text("N")
        ->excludes(at);
    command->add_flag("--reverse", options->reverse, "Reverse the palette first");
    AddPaletteSourceOptions(command, options->sources, false);
    command->add_flag("--json", options->json, "Print JSON");
    tool.SetAction(command, [&tool, options](std::ostream &out) { return RunPalette(tool, *options, out); });
}

// ramp -----------------------------------------------------------------------

struct RampOptions {
    std::string from;
    std::string to;
    std::string steps;
    bool json = false;
};

// STEPS is kept as text and parsed here, so the range message can quote it as typed. The ramp is
// FROM, then the colours GenerateIntermediatePaletteColors adds between, then TO. '#FF0000'
// '#0000FF' 3 gives rows 0 to 4, and STEPS 0 gives just the two ends.
ExitCode RunRamp(Tool const &tool, RampOptions const &options, std::ostream &out) {
    ColorObject const from = ParseColor(options.from, "FROM");
    ColorObject const to = ParseColor(options.to, "TO");
    std::int32_t const steps = ParseInt32(options.steps, "STEPS");
    if (steps < 0 || steps > s_mostRampSteps)
        FailBadInput("STEPS: " + options.steps + " is out of range, expected 0 to " + std::to_string(s_mostRampSteps));

    LumoraColorPalette ramp;
    ramp.AddColor(from);
    GenerateIntermediatePaletteColors(&ramp, from, to, steps);
    ramp.AddColor(to);

    if (options.json) {
        PrintJson(out, {{"from", ColorText(from)},
                        {"to", ColorText(to)},
                        {"steps", steps},
                        {"colors", ColorsJson(ramp.GetColors())}});
        return ExitCode::Success;
    }
    bool const color = tool.IsColorOutput();
    TextTable table;
    for (int i = 0; i < ramp.GetNumColors(); ++i) {
        ColorObject const c = ramp.GetColor(i);
        // Row 0 is marked "from" and the last row "to"; rows between have no note. A two-colour
        // ramp has only "from" on row 0 and "to" on row 1.
        char const *note = i == 0 ? "from" : i + 1 == ramp.GetNumColors() ? "to" : "";
        // In colour the note follows the swatch after one blank; otherwise the cell holds only the
        // note.
        table.AddRow({std::to_string(i), ColorText(c), color ? Swatch(c) + " " + note : note});
    }
    table.Print(out);
    return ExitCode::Success;
}

void RegisterRamp(Tool &tool) {
    auto options = std::make_shared<RampOptions>();
    CLI::App *command = tool.AddCommand(
        "ramp", "The STEPS colours between two colours, interpolated in HSV, with both ends",
        "The hue moves linearly from FROM's hue to TO's (never the short way round); a grey end takes\n"
        "the other end's hue. Colours are #RRGGBB or #RRGGBBAA; the '#' may be left out.\n\n"
        "Examples:\n  lumstyle ramp '#FF0000' '#0000FF' 3\n  lumstyle ramp 4E79A7 F28E2B 8 --json");
    command->add_option("FROM", options->from, "First colour")->required();
    command->add_option("TO", options->to, "Last colour")->required();
    command->add_option("STEPS", options->steps, "How many colours lie between them (0 to 1000)")->required();
    command->add_flag("--json", options->json, "Print JSON");
    tool.SetAction(command, [&tool, options](std::ostream &out) { return RunRamp(tool, *options, out); });
}

// defaults -------------------------------------------------------------------

struct DefaultsOptions {
    // Holds the number exactly as given. AddThemeOption range-checks it, and RunDefaults casts it
    // to StyleTheme unchanged.
    int theme = StyleTheme4;
    PaletteSources sources;
    bool json = false;
};

ExitCode RunDefaults(Tool const &tool, DefaultsOptions const &options, std::ostream &out) {
    PaletteSession const session(options.sources);
    ThemeDefaults const defaults = GetThemeDefaults(session, static_cast<StyleTheme>(options.theme));
    auto source = [](bool fromPreferences) { return fromPreferences ? "preferences" : "theme"; };

    if (options.json) {
        nlohmann::json roles = nlohmann::json::array();
        for (RoleDefault const &role : defaults.roles) {
            roles.push_back({{"role", role.word},
                             {"value", static_cast<int>(role.role)},
                             {"preference_key", role.preferenceKey},
                             {"palette", PaletteId(*role.palette)},
                             {"source", source(role.fromPreferences)},
                             {"colors", ColorsJson(role.palette->GetColors())}});
        }
        nlohmann::json multiOrdinal = nlohmann::json::array();
        for (LumoraColorPalette const *palette : defaults.multiOrdinal)
            multiOrdinal.push_back(PaletteId(*palette));
        // "theme" is the number given on the command line, not the base theme the lookup resolves
        // it to.
        PrintJson(out, {{"theme", options.theme},
                        {"roles", roles},
                        {"multi_ordinal",
                         {{"preference_key", MultiOrdinalPreferenceKey},
                          {"source", source(defaults.multiOrdinalFromPreferences)},
                          {"palettes", multiOrdinal}}},
                        {"colors",
                         {{"diverging_negative", ColorText(defaults.divergingNegative)},
                          {"diverging_middle", ColorText(defaults.divergingMiddle)},
                          {"diverging_positive", ColorText(defaults.divergingPositive)},
                          {"sequential_base", ColorText(defaults.sequentialBase)}}}});
        return ExitCode::Success;
    }

    PrintDefaults(out, defaults, options.theme, tool.IsColorOutput());
    return ExitCode::Success;
}

void RegisterDefaults(Tool &tool) {
    auto options = std::make_shared<DefaultsOptions>();
    CLI::App *command = tool.AddCommand(
        "defaults", "The theme's default palette of each role, the multi-ordinal list and the default colours",
        "A palette named in the preferences for a role wins over the theme's, under every theme; an\n"
        "identifier that names no palette leaves the theme's default in force.\n\n"
        "Examples:\n  lumstyle defaults --theme 1\n  lumstyle defaults --prefs examples/documents/chart.preferences.json --json");
    AddThemeOption(command, options->theme);
    // Unlike palettes and palette, which pass false, defaults offers --prefs, since role choices
    // come from the preferences document.
    AddPaletteSourceOptions(command, options->sources);
    command->add_flag("--json", options->json, "Print JSON");
    tool.SetAction(command, [&tool, options](std::ostream &out) { return RunDefaults(tool, *options, out); });
}

} // namespace

// Prints three sections: the role table, the multi-ordinal list and the four default colours. Each
// section's rows are indented two blanks, and a blank line separates them. The STRIP column and
// the swatch cells are filled only when `color` is true.
void PrintDefaults(std::ostream &out, ThemeDefaults const &defaults, int theme, bool color) {
    auto source = [](bool fromPreferences) { return fromPreferences ? "preferences" : "theme"; };
    out << "Defaults of theme " << theme << '\n';
    TextTable roles(color ? std::vector<std::string>{"ROLE", "PALETTE", "FROM", "PREFERENCE KEY", "STRIP"}
                          : std::vector<std::string>{"ROLE", "PALETTE", "FROM", "PREFERENCE KEY"});
    for (RoleDefault const &role : defaults.roles) {
        std::vector<std::string> row = {role.word, PaletteId(*role.palette), source(role.fromPreferences),
                                        role.preferenceKey};
        if (color)
            row.push_back(SwatchStrip(role.palette->GetColors()));
        roles.AddRow(std::move(row));
    }
    roles.Print(out, "  ");

    out << '\n';
    // Wrapped without indent, so a long preference key still breaks at blanks within the output
    // width.
    PrintWrapped(out, std::string("Multi-ordinal palettes (from ") + source(defaults.multiOrdinalFromPreferences) +
                          ", preference key " + MultiOrdinalPreferenceKey + ")");
    TextTable multiOrdinal;
    for (LumoraColorPalette const *palette : defaults.multiOrdinal)
        multiOrdinal.AddRow({PaletteId(*palette), color ? SwatchStrip(palette->GetColors()) : ""});
    multiOrdinal.Print(out, "  ");

    out << "\nDefault colours\n";
    TextTable colors;
    // Each default colour row is name, hex text and, in colour, a swatch; the four calls below fix
    // the row order.
    auto addColor = [&](char const *name, ColorObject const &c) {
        colors.AddRow({name, ColorText(c), color ? Swatch(c) : ""});
    };
    addColor("diverging negative", defaults.divergingNegative);
    addColor("diverging middle", defaults.divergingMiddle);
    addColor("diverging positive", defaults.divergingPositive);
    addColor("sequential base", defaults.sequentialBase);
    colors.Print(out, "  ");
}

// Registration order here is the order these four commands are added to the tool.
void RegisterPaletteCommands(Tool &tool) {
    RegisterPalettes(tool);
    RegisterPalette(tool);
    RegisterRamp(tool);
    RegisterDefaults(tool);
}

} // namespace lumstyle
