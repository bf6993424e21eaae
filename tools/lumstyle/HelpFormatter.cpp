#include "tools/lumstyle/HelpFormatter.h"

#include "tools/lumstyle/Output.h"

#include <algorithm>
#include <sstream>
#include <vector>

namespace lumstyle {

namespace {

// Narrower than this, wrapping would make the help harder to read than
// letting a line run over.
constexpr std::size_t s_narrowestHelp = 40;
// Wider than this, lines of prose get hard to follow: a wide terminal keeps
// the help at this width.
constexpr std::size_t s_widestHelp = 100;
// The least room a description keeps beside its option's name.
constexpr std::size_t s_narrowestDescription = 20;
constexpr std::string_view s_continuation = " \\";
// How much further an example's continuation lines are indented than its first.
constexpr std::size_t s_helpContinuationIndent = 4;

std::string JoinLines(std::vector<std::string> const &lines) {
    std::string joined;
    for (std::string const &line : lines)
        joined += (joined.empty() ? "" : "\n") + line;
    return joined;
}

std::string TrimmedEnd(std::string text) {
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

bool IsCommandLine(std::string const &line) {
    std::size_t const start = line.find_first_not_of(' ');
    return start != std::string::npos && line.compare(start, 9, "lumstyle ") == 0;
}

// The column at which the text of a table row ("  css   custom properties")
// starts: after the first run of two or more blanks past the term; else the
// line's indent.
std::size_t TextColumn(std::string const &line, std::size_t columns) {
    std::size_t const indent = line.find_first_not_of(' ');
    if (std::size_t const gap = line.find("  ", indent); gap != std::string::npos) {
        std::size_t const text = line.find_first_not_of(' ', gap);
        if (text != std::string::npos && text < columns / 2)
            return text;
    }
    return indent;
}

// An indented row and the lines that continue its text at the same column,
// filled again under that column.
std::string WrapIndentedText(std::string const &head, std::string const &text, std::size_t textColumn,
                             std::size_t columns) {
    std::size_t const room = std::max(columns - std::min(columns, textColumn), s_narrowestDescription);
    std::vector<std::string> const wrapped = WrapText(text, room);
    std::string result = head + wrapped.front();
    for (std::size_t i = 1; i < wrapped.size(); ++i)
        result += "\n" + std::string(textColumn, ' ') + wrapped[i];
    return result;
}

} // namespace

std::string WrapCommandLine(std::string const &line, std::size_t columns, std::size_t continuationIndent) {
    std::size_t const indent = line.find_first_not_of(' ');
    if (indent == std::string::npos || DisplayWidth(line) <= columns)
        return line;
    // A line the author already continues keeps its backslash at its end.
    std::string_view text(line);
    bool const continues = text.ends_with(s_continuation);
    if (continues)
        text.remove_suffix(s_continuation.size());
    // Words with the blanks before them, split only outside quotes; an
    // option and its value ("--x month") stay together as one.
    std::vector<std::pair<std::string, std::string>> words;
    std::string blanks;
    std::string word;
    auto endWord = [&] {
        if (word.empty())
            return;
        if (!words.empty() && words.back().second.starts_with("-") && words.back().second.find(' ') == std::string::npos &&
            !word.starts_with("-"))
            words.back().second += blanks + word;
        else
            words.emplace_back(blanks, word);
        blanks.clear();
        word.clear();
    };
    char quote = 0;
    for (std::size_t i = indent; i < text.size(); ++i) {
        char const c = text[i];
        if (quote == 0 && c == ' ') {
            endWord();
            blanks += c;
            continue;
        }
        if (quote == 0 && (c == '\'' || c == '"'))
            quote = c;
        else if (c == quote)
            quote = 0;
        word += c;
    }
    endWord();

    std::string const nextIndent(indent + continuationIndent, ' ');
    std::string result;
    std::string current = line.substr(0, indent) + words.front().second;
    for (std::size_t i = 1; i < words.size(); ++i) {
        bool const last = i + 1 == words.size() && !continues;
        std::size_t const needed = DisplayWidth(current) + words[i].first.size() + DisplayWidth(words[i].second) +
                                   (last ? 0 : s_continuation.size());
        if (needed <= columns || DisplayWidth(current) <= nextIndent.size()) {
            current += words[i].first + words[i].second;
            continue;
        }
        result += current + std::string(s_continuation) + "\n";
        current = nextIndent + words[i].second;
    }
    return result + current + (continues ? std::string(s_continuation) : std::string());
}

std::size_t HelpFormatter::GetColumns() const {
    return std::clamp(m_columns != 0 ? m_columns : OutputColumns(), s_narrowestHelp, s_widestHelp);
}

std::string HelpFormatter::make_description(CLI::App const *app) const {
    std::string const description = TrimmedEnd(CLI::Formatter::make_description(app));
    if (description.empty())
        return {};
    return JoinLines(WrapText(description, GetColumns())) + "\n";
}

std::string HelpFormatter::make_footer(CLI::App const *app) const {
    std::size_t const columns = GetColumns();
    std::vector<std::string> lines;
    {
        std::istringstream text(app->get_footer());
        for (std::string line; std::getline(text, line);)
            lines.push_back(line);
    }
    std::string result;
    std::string paragraph;
    auto flush = [&] {
        if (!paragraph.empty())
            result += JoinLines(WrapText(paragraph, columns)) + "\n";
        paragraph.clear();
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string const &line = lines[i];
        bool const continued = i > 0 && lines[i - 1].ends_with("\\");
        if (line.empty()) {
            flush();
            result += "\n";
            continue;
        }
        if (line.front() != ' ') {
            // Prose: the lines of a paragraph are filled again.
            paragraph += (paragraph.empty() ? "" : " ") + line;
            continue;
        }
        flush();
        if (continued || IsCommandLine(line)) {
            result += WrapCommandLine(line, columns, s_helpContinuationIndent) + "\n";
            continue;
        }
        // A table row takes the lines indented to its text's column with it.
        std::size_t const first = i;
        std::size_t const textColumn = TextColumn(line, columns);
        std::string text = line.substr(textColumn);
        bool wide = DisplayWidth(line) > columns;
        while (i + 1 < lines.size() && lines[i + 1].find_first_not_of(' ') == textColumn &&
               textColumn > line.find_first_not_of(' ')) {
            ++i;
            text += " " + lines[i].substr(textColumn);
            wide = wide || DisplayWidth(lines[i]) > columns;
        }
        if (wide)
            result += WrapIndentedText(line.substr(0, textColumn), text, textColumn, columns) + "\n";
        else
            for (std::size_t row = first; row <= i; ++row)
                result += lines[row] + "\n";
    }
    flush();
    return result;
}

std::string HelpFormatter::make_option_desc(CLI::Option const *option) const {
    std::size_t const columns = GetColumns();
    std::size_t const room = std::max(columns - std::min(columns, get_column_width()), s_narrowestDescription);
    return JoinLines(WrapText(CLI::Formatter::make_option_desc(option), room));
}

std::string HelpFormatter::make_subcommand(CLI::App const *command) const {
    std::size_t const columns = GetColumns();
    std::size_t const room = std::max(columns - std::min(columns, get_column_width()), s_narrowestDescription);
    std::stringstream out;
    CLI::detail::format_help(out, command->get_display_name(true), JoinLines(WrapText(command->get_description(), room)),
                             get_column_width());
    return out.str();
}

} // namespace lumstyle
