/*
 * Builds the CLI11 application for lumstyle, keeps each subcommand's action in a map keyed by that
 * subcommand, and runs one command per call to Run. Run first checks the arguments for a command
 * word that names no command, then lets CLI11 parse, decides whether output gets colour, finds the
 * chosen command's action and runs it into a string buffer. The buffer is copied to stdout only
 * after the action returns without throwing. A ToolError, or any other std::exception, becomes a
 * one-line message on stderr with a "lumstyle COMMAND: " prefix and an exit code. Commands must be
 * added with AddCommand and given actions with SetAction before Run is called.
 */
#include "tools/lumstyle/Tool.h"

#include "tools/lumstyle/HelpFormatter.h"
#include "tools/lumstyle/Text.h"

#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string_view>
#include <unistd.h>

namespace lumstyle {

// Throws rather than returning, which matches the [[noreturn]] declaration callers rely on.
// Tool::Run catches the exception and turns it into exit code 2.
void FailBadInput(std::string const &message) { throw ToolError(ExitCode::BadInput, message); }

void FailNothingFound(std::string const &message) { throw ToolError(ExitCode::NothingFound, message); }

namespace {

// An unset variable and a variable set to the empty string both count as not set, so NO_COLOR=
// leaves colour on.
bool IsEnvironmentSet(char const *name) {
    char const *value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// Colour on a terminal unless NO_COLOR is set (https://no-color.org) or the
// terminal says it cannot show it.
bool IsColorTerminal() {
    // Only stdout is tested, so redirecting stdout to a file turns automatic colour off even when
    // stderr is a terminal.
    if (!isatty(STDOUT_FILENO) || IsEnvironmentSet("NO_COLOR"))
        return false;
    char const *term = std::getenv("TERM");
    // A missing TERM counts as able to show colour; only the exact value "dumb" turns it off.
    return term == nullptr || std::string_view(term) != "dumb";
}

} // namespace

Tool::Tool()
    : m_app("Draws charts styled by a style sheet and shows why each style won: the cascade, colour palettes, "
            "word tables and style documents of lumstylemodel.",
            "lumstyle") {
    // Before any command is added: commands share their parent's formatter.
    m_app.formatter(std::make_shared<HelpFormatter>());
    // LUMSTYLE_VERSION is joined by string-literal concatenation, so it must expand to a string
    // literal.
    m_app.set_version_flag("--version", "lumstyle " LUMSTYLE_VERSION);
    // Exactly one command is required. Run relies on this when it takes get_subcommands().front()
    // after a successful parse.
    m_app.require_subcommand(1);
    // Options of the tool itself may also follow the command's own.
    m_app.fallthrough();
    m_app.add_option("--color", m_colorChoice,
                     "When to colour the output: auto (a terminal, unless NO_COLOR is set), always or never")
        ->check(CLI::IsMember({"auto", "always", "never"}))
        ->option_text("WHEN");
    m_app.add_flag("--no-color", m_noColor, "Never colour the output (the same as --color never)");
    m_app.footer("Run 'lumstyle help' for the manual, 'lumstyle help COMMAND' or 'lumstyle COMMAND --help' "
                 "for one command.");
    // Used for parse errors; adds a usage hint after CLI11's own message.
    m_app.failure_message([](CLI::App const *, CLI::Error const &error) {
        return std::string(error.what()) + "\nRun 'lumstyle --help' or 'lumstyle help COMMAND' for usage.\n";
    });
    m_app.get_formatter()->column_width(32);
}

CLI::App *Tool::AddCommand(std::string const &name, std::string const &description, std::string const &footer) {
    CLI::App *command = m_app.add_subcommand(name, description);
    if (!footer.empty())
        command->footer(footer);
    return command;
}

void Tool::SetAction(CLI::App *command, Action action) { m_actions[command] = std::move(action); }

// Scans argv from index 1 and stops at the first word that is not an option. The word after
// --color is skipped because it is that option's value: "lumstyle --color always words" skips
// "always" and matches "words". "--color=never" starts with '-' and is skipped whole. No command
// word at all returns empty, and CLI11 then reports the missing command.
std::string Tool::FindUnknownCommand(int argc, char const *const *argv) const {
    for (int i = 1; i < argc; ++i) {
        std::string_view const argument = argv[i];
        if (argument == "--color") {
            ++i; // its value
            continue;
        }
        if (argument.starts_with("-"))
            continue;
        for (CLI::App const *command : m_app.get_subcommands([](CLI::App const *) { return true; })) {
            if (command->get_name() == argument)
                return {};
        }
        return std::string(argument);
    }
    return {};
}

int Tool::Run(int argc, char const *const *argv) {
    // CLI11 would only say that a command is required.
    if (std::string const unknown = FindUnknownCommand(argc, argv); !unknown.empty()) {
        std::vector<std::string> names;
        for (CLI::App const *command : m_app.get_subcommands([](CLI::App const *) { return true; }))
            names.push_back(command->get_name());
        std::cerr << "lumstyle: unknown command " << Quoted(unknown) << DidYouMean(unknown, names)
                  << "\nRun 'lumstyle --help' for the list of commands.\n";
        return static_cast<int>(ExitCode::BadInput);
    }
    try {
        m_app.parse(argc, argv);
    } catch (CLI::ParseError const &error) {
        // CLI11 signals --help and --version with exit code 0. The "lumstyle: " prefix is written
        // only for real errors, before m_app.exit prints the message.
        std::cerr << (error.get_exit_code() == 0 ? "" : "lumstyle: ");
        int const code = m_app.exit(error);
        // Every nonzero CLI11 code becomes 2, so the tool has only its own three exit codes.
        return code == 0 ? 0 : static_cast<int>(ExitCode::BadInput);
    }

    // --no-color wins over any --color value.
    std::string const choice = m_noColor ? "never" : m_colorChoice;
    m_colorOutput = choice == "always" || (choice == "auto" && IsColorTerminal());

    CLI::App const *command = m_app.get_subcommands().front();
    std::string const prefix = "lumstyle " + command->get_name() + ": ";
    auto const action = m_actions.find(command);
    // Reached by a command that was added with AddCommand but never given an action with
    // SetAction.
    if (action == m_actions.end()) {
        std::cerr << prefix << "this command has no action\n";
        return static_cast<int>(ExitCode::BadInput);
    }

    // The action writes into a buffer. A throw part-way through therefore leaves nothing on
    // stdout.
    std::ostringstream out;
    ExitCode code = ExitCode::Success;
    try {
        code = action->second(out);
    } catch (ToolError const &error) {
        std::cerr << prefix << TerminalSafe(error.what()) << '\n';
        return static_cast<int>(error.GetExitCode());
    } catch (std::exception const &error) {
        std::cerr << prefix << TerminalSafe(error.what()) << '\n';
        return static_cast<int>(ExitCode::BadInput);
    }
    // Reached whenever the action returns without throwing, so output is printed even when the
    // returned code is not Success.
    std::cout << out.view();
    std::cout.flush();
    // The flush makes write errors show up now. A failed write turns an otherwise successful run
    // into exit code 2.
    if (!std::cout) {
        std::cerr << prefix << "cannot write to standard output\n";
        return static_cast<int>(ExitCode::BadInput);
    }
    return static_cast<int>(code);
}

} // namespace lumstyle
