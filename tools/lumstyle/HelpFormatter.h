// The help of the tool's commands fitted to the output's width (COLUMNS, the
// terminal's, else 80; at most 100): option and command descriptions wrap under their
// column, the prose of a command's notes is filled again, and a long example
// command breaks at a blank with a trailing backslash, so it still runs when
// copied.
//
//   app.formatter(std::make_shared<lumstyle::HelpFormatter>());
//   app.help();                       // every line fits the output
#pragma once

#include <CLI/CLI.hpp>

#include <cstddef>
#include <string>

namespace lumstyle {

class HelpFormatter : public CLI::Formatter {
public:
    // 0 (the default) reads OutputColumns() each time help is made; the man
    // page sets a fixed width so it does not depend on the terminal it was
    // built in.
    void SetColumns(std::size_t columns) { m_columns = columns; }
    std::size_t GetColumns() const;

    std::string make_description(CLI::App const *app) const override;
    std::string make_footer(CLI::App const *app) const override;
    std::string make_option_desc(CLI::Option const *option) const override;
    std::string make_subcommand(CLI::App const *command) const override;

private:
    std::size_t m_columns = 0;
};

// A shell command line (with its leading indent) broken at blanks outside
// quotes into lines of at most `columns`, each but the last ending in " \"
// and the later ones indented `continuationIndent` more. An option stays on
// the line of its value; a word wider than a line stays whole.
std::string WrapCommandLine(std::string const &line, std::size_t columns, std::size_t continuationIndent);

} // namespace lumstyle
