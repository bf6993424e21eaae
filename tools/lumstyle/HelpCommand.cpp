// help: the manual of the tool, as text or as a man page, built from the
// commands registered on the tool so it never falls behind them.
#include "tools/lumstyle/Commands.h"
#include "tools/lumstyle/Files.h"
#include "tools/lumstyle/Output.h"
#include "tools/lumstyle/Text.h"

#include <memory>
#include <sstream>
#include <utility>
#include <vector>

namespace lumstyle {

namespace {

using Items = std::vector<std::pair<std::string, std::string>>;

std::string const s_summary = "look into the colour palettes, word tables and style documents of lumstylemodel";

std::vector<std::string> const s_synopsis = {
    "lumstyle [--color WHEN | --no-color] COMMAND [OPTIONS] [ARGUMENTS]",
    "lumstyle help [COMMAND]",
    "lumstyle --version",
};

std::string const s_description =
    "lumstyle shows what the lumstylemodel library holds and decides: which rule of a style sheet sets a "
    "property for a selector and why the cascade chose it, the built-in colour palettes and their "
    "lists, colours along a palette, the default palettes of each style theme, the words under which style "
    "enumerations are stored in documents, a gallery page of every palette as people with each kind of "
    "colour blindness see it, and whether style documents (style sheets, palettes, preferences) are valid and "
    "canonical. It also hands a style sheet's look to other tools: a Vega-Lite config (an Altair theme), a "
    "matplotlib style with colormaps, or CSS custom properties, and reads a Vega-Lite config back as a style "
    "sheet. Every command takes --help; commands with --json print JSON for scripts.";

Items const s_exitStatus = {
    {"0", "Success."},
    {"1", "Nothing found: the question had no answer (no rule of the property applies; decode --strict of an "
          "unknown word)."},
    {"2", "Bad usage or bad input: an unknown command, option, palette, table or word, a number out of range, "
          "a missing, unreadable or malformed file. One message on stderr names the file, the place and what "
          "was expected, and no output file is left half written."},
};

Items const s_environment = {
    {"NO_COLOR", "When set and not empty, output is not coloured unless --color always is given."},
    {"TERM", "When \"dumb\", output is not coloured unless --color always is given."},
};

std::string const s_notes =
    "Colour strips use 24-bit ANSI colours and appear only when stdout is a terminal (or with --color always). "
    "Files written with --out are written to a temporary file beside the target, flushed and renamed over it, so "
    "a failure leaves the old file as it was. Work that takes longer than a second shows its progress on stderr "
    "when stderr is a terminal.";

Items const s_examples = {
    {"lumstyle explain chart.styles.json --element mark --field '[Region]' --field-type 1 --property color",
     "why the cascade gives a mark coloured by [Region] its colour"},
    {"lumstyle palettes --kind categorical", "the categorical palettes, with colour strips in a terminal"},
    {"lumstyle palette blue_10_0 --steps 5", "five colours evenly spread along a palette"},
    {"lumstyle defaults --theme 1 --json", "the defaults of theme 1 as JSON"},
    {"lumstyle decode BorderStyle groove", "prints 6"},
    {"lumstyle gallery --out gallery.html", "the palette gallery page"},
    {"lumstyle check examples/documents/*.json", "validates documents; errors name the file, line, column and JSON pointer"},
    {"lumstyle fmt --write chart.styles.json", "rewrites a document in canonical form"},
    {"lumstyle export chart.styles.json --to vega-lite --out theme.json",
     "the sheet's look as a Vega-Lite config; rules it cannot express are listed on stderr"},
    {"lumstyle import --from vega-lite theme.json --out theme.styles.json", "a Vega-Lite config as a style sheet"},
    {"lumstyle serve --sheet examples/charts/light.styles.json --data examples/charts/sales.csv --x month --y sales",
     "the live style inspector in the browser"},
    {"lumstyle demo", "all of it on the example documents"},
};

std::vector<CLI::App *> Commands(CLI::App &app) {
    return app.get_subcommands([](CLI::App *) { return true; });
}

// Wraps text at 76 columns with the given indent.
std::string Wrapped(std::string const &text, std::string const &indent) {
    constexpr std::size_t width = 76;
    std::istringstream words(text);
    std::string line;
    std::string wrapped;
    std::string word;
    while (words >> word) {
        if (!line.empty() && indent.size() + line.size() + 1 + word.size() > width) {
            wrapped += indent + line + '\n';
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    if (!line.empty())
        wrapped += indent + line + '\n';
    return wrapped;
}

void PrintItems(std::ostream &out, Items const &items) {
    for (auto const &[term, text] : items)
        out << "    " << term << '\n' << Wrapped(text, "        ");
}

std::string TextManual(CLI::App &app) {
    std::ostringstream out;
    out << "NAME\n    lumstyle - " << s_summary << "\n\nSYNOPSIS\n";
    for (std::string const &line : s_synopsis)
        out << "    " << line << '\n';
    out << "\nDESCRIPTION\n" << Wrapped(s_description, "    ") << "\nCOMMANDS\n";
    TextTable commands;
    for (CLI::App *command : Commands(app))
        commands.AddRow({command->get_name(), command->get_description()});
    commands.Print(out, "    ");
    out << "\n    'lumstyle help COMMAND' shows a command's options and examples.\n\nOPTIONS\n";
    TextTable options;
    options.AddRow({"--color WHEN", "auto (the default), always or never"});
    options.AddRow({"--no-color", "the same as --color never"});
    options.AddRow({"--version", "print the version"});
    options.AddRow({"-h, --help", "print the help of the tool or of a command"});
    options.Print(out, "    ");
    out << "\nEXIT STATUS\n";
    PrintItems(out, s_exitStatus);
    out << "\nENVIRONMENT\n";
    PrintItems(out, s_environment);
    out << "\nNOTES\n" << Wrapped(s_notes, "    ") << "\nEXAMPLES\n";
    PrintItems(out, s_examples);
    return out.str();
}

// Text in a man page: backslashes doubled, and a line that would start with
// a control character made safe.
std::string Troff(std::string const &text) {
    std::string escaped;
    bool lineStart = true;
    for (char c : text) {
        if (lineStart && (c == '.' || c == '\''))
            escaped += "\\&";
        if (c == '\\')
            escaped += "\\e";
        else if (c == '-')
            escaped += "\\-";
        else
            escaped += c;
        lineStart = c == '\n';
    }
    return escaped;
}

std::string ManPage(CLI::App &app) {
    std::ostringstream out;
    out << ".TH LUMSTYLE 1 \"\" \"lumstyle " LUMSTYLE_VERSION "\" \"User Commands\"\n";
    out << ".SH NAME\nlumstyle \\- " << Troff(s_summary) << "\n.SH SYNOPSIS\n";
    for (std::string const &line : s_synopsis)
        out << ".B " << Troff(line) << "\n.br\n";
    out << ".SH DESCRIPTION\n" << Troff(s_description) << "\n.SH OPTIONS\n";
    Items const options = {{"\\-\\-color WHEN", "auto (the default), always or never."},
                           {"\\-\\-no\\-color", "The same as \\-\\-color never."},
                           {"\\-\\-version", "Print the version."},
                           {"\\-h, \\-\\-help", "Print the help of the tool or of a command."}};
    for (auto const &[term, text] : options)
        out << ".TP\n.B " << term << '\n' << text << '\n';
    out << ".SH COMMANDS\n";
    for (CLI::App *command : Commands(app)) {
        out << ".SS " << Troff(command->get_name()) << "\n" << Troff(command->get_description()) << ".\n";
        // The help opens with the description, which the section has already given.
        std::string const help = command->help("lumstyle");
        out << ".PP\n.nf\n.RS 4\n" << Troff(help.substr(help.find('\n') + 1)) << ".RE\n.fi\n";
    }
    auto items = [&](char const *title, Items const &list) {
        out << ".SH " << title << '\n';
        for (auto const &[term, text] : list)
            out << ".TP\n.B " << Troff(term) << '\n' << Troff(text) << '\n';
    };
    items("EXIT STATUS", s_exitStatus);
    items("ENVIRONMENT", s_environment);
    out << ".SH NOTES\n" << Troff(s_notes) << '\n';
    items("EXAMPLES", s_examples);
    return out.str();
}

struct HelpOptions {
    std::string command;
    bool man = false;
    std::string outFile;
};

ExitCode RunHelp(CLI::App &app, HelpOptions const &options, std::ostream &out) {
    if (!options.command.empty()) {
        std::vector<std::string> names;
        for (CLI::App *command : Commands(app)) {
            if (command->get_name() == options.command) {
                out << command->help("lumstyle");
                return ExitCode::Success;
            }
            names.push_back(command->get_name());
        }
        FailBadInput("unknown command " + Quoted(options.command) + DidYouMean(options.command, names));
    }
    std::string const manual = options.man ? ManPage(app) : TextManual(app);
    if (options.outFile.empty())
        out << manual;
    else
        WriteFileAtomically(options.outFile, manual);
    return ExitCode::Success;
}

} // namespace

void RegisterHelpCommand(Tool &tool) {
    auto options = std::make_shared<HelpOptions>();
    CLI::App *command =
        tool.AddCommand("help", "Print the manual, or one command's help",
                        "Examples:\n  lumstyle help\n  lumstyle help gallery\n  lumstyle help --man | man -l -");
    command->add_option("COMMAND", options->command, "The command to explain");
    command->add_flag("--man", options->man, "Print the manual as a man page (troff)");
    command->add_option("--out", options->outFile, "Write the manual to this file instead of stdout")
        ->option_text("FILE")
        ->check(RefuseEmpty);
    CLI::App &app = tool.GetApp();
    tool.SetAction(command, [&app, options](std::ostream &out) { return RunHelp(app, *options, out); });
}

} // namespace lumstyle
