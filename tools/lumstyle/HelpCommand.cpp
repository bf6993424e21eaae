// help: the manual of the tool, as text or as a man page, built from the
// commands registered on the tool so it never falls behind them.
#include "tools/lumstyle/Commands.h"
#include "tools/lumstyle/Files.h"
#include "tools/lumstyle/HelpFormatter.h"
#include "tools/lumstyle/Output.h"
#include "tools/lumstyle/Text.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

namespace lumstyle {

namespace {

using Items = std::vector<std::pair<std::string, std::string>>;

// Shared by both outputs: the NAME line of the text manual and of the man page, where Troff
// escapes it.
std::string const s_summary =
    "draw charts styled by a style sheet, and see why each style won: the cascade, colour palettes, word tables and "
    "style documents of lumstylemodel";

// Printed one per line, never wrapped: in the text manual under a four-space indent, in the man
// page as a bold line ended by .br so lines do not run together.
std::vector<std::string> const s_synopsis = {
    "lumstyle [--color WHEN | --no-color] COMMAND [OPTIONS] [ARGUMENTS]",
    "lumstyle help [COMMAND]",
    "lumstyle --version",
};

// One paragraph with no newlines, because Wrapped refills it at the manual's width and the man
// page hands it to man to fill.
std::string const s_description =
    "lumstyle draws CSV data as an SVG or PNG bar, line or point chart in which every colour, stroke, box, font and tick "
    "setting comes from a style sheet (chart, with --explain naming the rule behind each), and shows what the "
    "lumstylemodel library holds and decides: which rule of a style sheet sets a "
    "property for a selector and why the cascade chose it, the built-in colour palettes and their "
    "lists, colours along a palette, the default palettes of each style theme, the words under which style "
    "enumerations are stored in documents, a gallery page of every palette as people with each kind of "
    "colour blindness see it, and whether style documents (style sheets, palettes, preferences) are valid and "
    "canonical. It also hands a style sheet's look to other tools: a Vega-Lite config (an Altair theme), a "
    "matplotlib style with colormaps, or CSS custom properties, and reads a Vega-Lite config back as a style "
    "sheet. Every command takes --help; commands with --json print JSON for scripts.";

// Term and text pairs. The text manual prints them with PrintItems; the man page prints them as
// .TP items through the items lambda, so each list is written once for both.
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
    {"COLUMNS", "The width text output keeps to; without it, the terminal's width, or 80 columns when stdout is not "
                "a terminal. Tables wrap their widest columns to fit, and nothing is cut; --json output is never "
                "wrapped."},
};

std::string const s_notes =
    "Colour strips use 24-bit ANSI colours and appear only when stdout is a terminal (or with --color always). "
    "Files written with --out are written to a temporary file beside the target, flushed and renamed over it, so "
    "a failure leaves the old file as it was. Work that takes longer than a second shows its progress on stderr "
    "when stderr is a terminal.";

// Every example runs as written from the root of the source tree.
Items const s_examples = {
    {"lumstyle chart --data examples/charts/sales.csv --sheet examples/charts/light.styles.json --mark line --x month "
     "--y sales --color region --out sales.svg --explain",
     "draws the example chart and lists the rule behind each of its styles"},
    {"lumstyle explain examples/documents/chart.styles.json --element mark --field '[Region]' --field-type 1 "
     "--property color",
     "why the cascade gives a mark coloured by [Region] its colour"},
    {"lumstyle palettes --kind categorical", "the categorical palettes, with colour strips in a terminal"},
    {"lumstyle palette blue_10_0 --steps 5", "five colours evenly spread along a palette"},
    {"lumstyle defaults --theme 1 --json", "the defaults of theme 1 as JSON"},
    {"lumstyle decode BorderStyle groove", "prints 6"},
    {"lumstyle gallery", "writes the palette gallery page to palette-gallery.html"},
    {"lumstyle check examples/documents/*.json", "validates documents; errors name the file, line, column and JSON pointer"},
    {"lumstyle fmt examples/documents/chart.styles.json", "prints a document in canonical form (--write rewrites it)"},
    {"lumstyle export examples/charts/light.styles.json --to vega-lite --out theme.json",
     "the sheet's look as a Vega-Lite config; rules it cannot express are listed on stderr"},
    {"lumstyle import --from vega-lite theme.json --out theme.styles.json",
     "a Vega-Lite config (here the one just exported) as a style sheet"},
    {"lumstyle serve --sheet examples/charts/light.styles.json --data examples/charts/sales.csv --x month --y sales",
     "the live style inspector in the browser"},
    {"lumstyle demo", "all of it on the example documents"},
    {"lumstyle help --man-path", "where the man page of this lumstyle is"},
};

// Every subcommand in the order it was added, the help command itself included, so the COMMANDS
// list of both outputs follows the commands registered on the tool.
std::vector<CLI::App *> Commands(CLI::App &app) {
    return app.get_subcommands([](CLI::App *) { return true; });
}

// The manual keeps to the output's width, up to this many columns: longer
// lines of prose are hard to read.
constexpr std::size_t s_widestManual = 80;
// Room left at the right of the manual's prose.
constexpr std::size_t s_manualMargin = 4;
// The width of the help text in the man page's command sections: no-fill
// blocks that man indents by 11 columns (the section's 7 and 4 more), so they
// fit 80 columns whatever terminal the page was built in.
constexpr std::size_t s_manPageHelpColumns = 69;
// An example's continuation lines are indented past the text that explains it.
constexpr std::size_t s_exampleContinuationIndent = 8;

// Caps the output width at 80 but sets no floor; Wrapped adds that floor.
std::size_t ManualColumns() { return std::min(OutputColumns(), s_widestManual); }

// Wraps text to the manual's width less its margin, with the given indent.
std::string Wrapped(std::string const &text, std::string const &indent) {
    // For example, COLUMNS=120 gives min(120, 80) = 80, so width 76; COLUMNS=30 gives max(30, 40)
    // = 40, so width 36. The floor keeps prose readable on very narrow outputs.
    std::size_t const width = std::max(ManualColumns(), s_widestManual / 2) - s_manualMargin;
    std::istringstream words(text);
    std::string line;
    std::string wrapped;
    std::string word;
    while (words >> word) {
        // A word starts a new line only when the line already holds text, so a word longer than
        // the width sits alone on an over-long line rather than being split.
        if (!line.empty() && indent.size() + line.size() + 1 + word.size() > width) {
            wrapped += indent + line + '\n';
            line.clear();
        }
        // Runs of blanks and newlines in the text collapse to single spaces, because the stream
        // reads words and drops whitespace.
        line += (line.empty() ? "" : " ") + word;
    }
    if (!line.empty())
        wrapped += indent + line + '\n';
    return wrapped;
}

void PrintItems(std::ostream &out, Items const &items) {
    for (auto const &[term, text] : items)
        out << WrapCommandLine("    " + term, ManualColumns(), s_exampleContinuationIndent) << '\n'
            << Wrapped(text, "        ");
}

// The man page sits beside the program in a build (tools/lumstyle/lumstyle.1)
// and under share/man/man1 of an installed prefix (bin/lumstyle).
std::optional<std::filesystem::path> FindManPage() {
    namespace fs = std::filesystem;
    // Errors are reported through error codes instead of exceptions, so a failure means no man
    // page rather than a thrown filesystem_error.
    std::error_code error;
    // Reads the running executable's path from Linux's /proc. Where that link is missing or
    // unreadable, there is no man page to report.
    fs::path const program = fs::read_symlink("/proc/self/exe", error);
    if (error)
        return std::nullopt;
    fs::path const folder = program.parent_path();
    for (fs::path const &candidate :
         {folder / "lumstyle.1", folder.parent_path() / "share" / "man" / "man1" / "lumstyle.1"}) {
        // Tried in order, so a page beside the program wins over an installed one. An error while
        // checking counts as not found, and the search moves on to the next candidate.
        if (fs::is_regular_file(candidate, error))
            return candidate.lexically_normal();
    }
    return std::nullopt;
}

// Plain text sized to the output. Unlike ManPage, it depends on the terminal or COLUMNS in effect
// when it runs.
std::string TextManual(CLI::App &app) {
    std::ostringstream out;
    out << "NAME\n" << Wrapped("lumstyle - " + s_summary, "    ") << "\nSYNOPSIS\n";
    for (std::string const &line : s_synopsis)
        out << "    " << line << '\n';
    out << "\nDESCRIPTION\n" << Wrapped(s_description, "    ") << "\nCOMMANDS\n";
    // The two-column table narrows its widest column to fit ManualColumns(), so long command
    // descriptions wrap inside their column.
    TextTable commands;
    for (CLI::App *command : Commands(app))
        commands.AddRow({command->get_name(), command->get_description()});
    commands.Print(out, "    ", ManualColumns());
    out << "\n    'lumstyle help COMMAND' shows a command's options and examples.\n\nOPTIONS\n";
    TextTable options;
    options.AddRow({"--color WHEN", "auto (the default), always or never"});
    options.AddRow({"--no-color", "the same as --color never"});
    options.AddRow({"--version", "print the version"});
    options.AddRow({"-h, --help", "print the help of the tool or of a command"});
    options.Print(out, "    ", ManualColumns());
    out << "\nEXIT STATUS\n";
    PrintItems(out, s_exitStatus);
    out << "\nENVIRONMENT\n";
    PrintItems(out, s_environment);
    out << "\nNOTES\n" << Wrapped(s_notes, "    ") << "\nEXAMPLES\n";
    PrintItems(out, s_examples);
    // The section appears only when FindManPage finds a page, so the text manual omits it rather
    // than printing an empty path.
    if (std::optional<std::filesystem::path> const page = FindManPage())
        out << "\nMAN PAGE\n    " << page->string() << "\n";
    return out.str();
}

// Text in a man page: backslashes doubled, and a line that would start with
// a control character made safe.
std::string Troff(std::string const &text) {
    // Escaping goes character by character. A '.' or '\'' at the start of a line would be read as
    // a troff request, so it is preceded by the zero-width "\&". A backslash becomes "\e", and a
    // hyphen becomes "\-" so man shows a real minus that can be copied into a shell.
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
        // Only a newline marks the next character as a line start; the text's first character
        // counts as one too, because lineStart starts true.
        lineStart = c == '\n';
    }
    return escaped;
}

std::string ManPage(CLI::App &app) {
    // The page is made at build time: its help blocks keep to a fixed width,
    // not the width of whatever terminal built it.
    auto const formatter = std::dynamic_pointer_cast<HelpFormatter>(app.get_formatter());
    if (formatter)
        formatter->SetColumns(s_manPageHelpColumns);
    // The destructor sets the width back to 0 on every way out, exceptions included, so help
    // printed later in the same run follows OutputColumns() again.
    struct Restore {
        std::shared_ptr<HelpFormatter> formatter;
        ~Restore() {
            if (formatter)
                formatter->SetColumns(0);
        }
    } const restore{formatter};
    std::ostringstream out;
    // The version is pasted in by string-literal concatenation, so LUMSTYLE_VERSION must be a
    // string literal. The date field is left empty.
    out << ".TH LUMSTYLE 1 \"\" \"lumstyle " LUMSTYLE_VERSION "\" \"User Commands\"\n";
    out << ".SH NAME\nlumstyle \\- " << Troff(s_summary) << "\n.SH SYNOPSIS\n";
    for (std::string const &line : s_synopsis)
        out << ".B " << Troff(line) << "\n.br\n";
    out << ".SH DESCRIPTION\n" << Troff(s_description) << "\n.SH OPTIONS\n";
    // These terms are already in troff escapes and are written out without Troff, which would turn
    // each backslash into "\e".
    Items const options = {{"\\-\\-color WHEN", "auto (the default), always or never."},
                           {"\\-\\-no\\-color", "The same as \\-\\-color never."},
                           {"\\-\\-version", "Print the version."},
                           {"\\-h, \\-\\-help", "Print the help of the tool or of a command."}};
    for (auto const &[term, text] : options)
        out << ".TP\n.B " << term << '\n' << text << '\n';
    out << ".SH COMMANDS\n";
    for (CLI::App *command : Commands(app)) {
        // The description is followed by a period because the command's help, printed below, skips
        // it.
        out << ".SS " << Troff(command->get_name()) << "\n" << Troff(command->get_description()) << ".\n";
        // The help opens with the description (on one line or more), which the section has already given.
        std::string const help = command->help("lumstyle");
        // Everything before "Usage:" is the description the .SS heading already gave. When the
        // marker is missing, the whole help is kept.
        std::size_t const usage = help.find("Usage:");
        // .nf and .RS 4 print the help block unfilled and indented, keeping the line breaks that
        // HelpFormatter made at 69 columns.
        out << ".PP\n.nf\n.RS 4\n" << Troff(help.substr(usage == std::string::npos ? 0 : usage)) << ".RE\n.fi\n";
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

// Fields are filled by CLI11 during parsing and read by RunHelp when the help action runs.
struct HelpOptions {
    std::string command;
    bool man = false;
    bool manPath = false;
    std::string outFile;
};

ExitCode PrintManPath(std::ostream &out) {
    std::optional<std::filesystem::path> const page = FindManPage();
    // FailNothingFound signals exit status 1, as the --man-path flag's help states.
    if (!page)
        FailNothingFound("no man page beside this lumstyle; 'lumstyle help --man | man -l -' reads the manual as one");
    out << page->string() << '\n';
    return ExitCode::Success;
}

// Precedence goes --man-path, then a named command, then the whole manual. With a command named,
// --man and --out play no part.
ExitCode RunHelp(CLI::App &app, HelpOptions const &options, std::ostream &out) {
    if (options.manPath)
        return PrintManPath(out);
    if (!options.command.empty()) {
        std::vector<std::string> names;
        // Every name is collected as it is passed, so an unknown command gets a suggestion from
        // DidYouMean over all command names.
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
    // An empty outFile means stdout. Otherwise WriteFileAtomically writes the file, which, by the
    // NOTES section, goes to a temporary file and is renamed over the target.
    if (options.outFile.empty())
        out << manual;
    else
        WriteFileAtomically(options.outFile, manual);
    return ExitCode::Success;
}

} // namespace

void RegisterHelpCommand(Tool &tool) {
    // Held by a shared pointer that the action lambda copies, so the parsed values outlive this
    // function and stay at the addresses CLI11 binds them to.
    auto options = std::make_shared<HelpOptions>();
    CLI::App *command =
        tool.AddCommand("help", "Print the manual, or one command's help",
                        "Examples:\n  lumstyle help\n  lumstyle help gallery\n  lumstyle help --man | man -l -\n"
                        "  man \"$(lumstyle help --man-path)\"");
    command->add_option("COMMAND", options->command, "The command to explain");
    auto *man = command->add_flag("--man", options->man, "Print the manual as a man page (troff)");
    // --man-path excludes --man, so CLI11 rejects the two given together instead of RunHelp
    // quietly preferring one.
    command
        ->add_flag("--man-path", options->manPath,
                   "Print where the man page of this lumstyle is (exit status 1 when there is none)")
        ->excludes(man);
    command->add_option("--out", options->outFile, "Write the manual to this file instead of stdout")
        ->option_text("FILE")
        ->check(RefuseEmpty);
    CLI::App &app = tool.GetApp();
    // The lambda captures app by reference, so the tool's CLI::App must outlive the registered
    // action.
    tool.SetAction(command, [&app, options](std::ostream &out) { return RunHelp(app, *options, out); });
}

} // namespace lumstyle
