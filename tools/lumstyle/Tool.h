// The lumstyle command-line tool: the CLI11 application, the registry of
// commands, and how failures become messages and exit codes.
//
//   lumstyle::Tool tool;
//   lumstyle::RegisterWordCommands(tool);          // adds "words", "encode", "decode"
//   return tool.Run(argc, argv);
//
// A command group registers its subcommands with AddCommand and hands each
// one its action with SetAction. An action writes its normal output to the
// stream it is given, which reaches stdout only when the action succeeds, so a
// failure never leaves partial output. Actions report failures by throwing
// ToolError (any other std::exception reads as bad input); Run turns them into
// one message on stderr and the exit code.
#pragma once

#include <CLI/CLI.hpp>

#include <functional>
#include <map>
#include <ostream>
#include <stdexcept>
#include <string>

namespace lumstyle {

enum class ExitCode : int {
    Success = 0,
    // The question had no answer: no rule applies, a strict decode found no word.
    NothingFound = 1,
    // Bad usage or bad input: unknown names, malformed files, numbers out of range.
    BadInput = 2,
};

// A failure with the message shown to the user (without the "lumstyle:" prefix).
class ToolError : public std::runtime_error {
public:
    ToolError(ExitCode code, std::string const &message) : std::runtime_error(message), m_code(code) {}
    ExitCode GetExitCode() const { return m_code; }

private:
    ExitCode m_code;
};

[[noreturn]] void FailBadInput(std::string const &message);
[[noreturn]] void FailNothingFound(std::string const &message);

class Tool {
public:
    using Action = std::function<ExitCode(std::ostream &out)>;

    Tool();
    Tool(Tool const &) = delete;
    Tool &operator=(Tool const &) = delete;

    CLI::App &GetApp() { return m_app; }
    // A new subcommand whose --help shows `footer` (examples) at its end.
    CLI::App *AddCommand(std::string const &name, std::string const &description, std::string const &footer = {});
    void SetAction(CLI::App *command, Action action);

    // Valid once the arguments are parsed: whether stdout gets colour.
    bool IsColorOutput() const { return m_colorOutput; }

    // Parses the arguments, runs the chosen command and returns the exit code.
    int Run(int argc, char const *const *argv);

private:
    // The first word that is not an option, when it names no command.
    std::string FindUnknownCommand(int argc, char const *const *argv) const;

    CLI::App m_app;
    std::map<CLI::App const *, Action> m_actions;
    std::string m_colorChoice = "auto"; // auto, always or never
    bool m_noColor = false;
    bool m_colorOutput = false;
};

} // namespace lumstyle
