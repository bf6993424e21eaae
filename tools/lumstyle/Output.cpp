#include "tools/lumstyle/Output.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string_view>
#include <sys/ioctl.h>
#include <unistd.h>

namespace lumstyle {

std::string ColorText(ColorObject const &color) { return color.String().ToUtf8(); }

std::string Swatch(ColorObject const &color) {
    return "\x1b[48;2;" + std::to_string(color.Red()) + ';' + std::to_string(color.Green()) + ';' +
           std::to_string(color.Blue()) + "m  \x1b[0m";
}

std::string SwatchStrip(std::span<ColorObject const> colors) {
    std::string strip;
    for (ColorObject const &color : colors)
        strip += Swatch(color);
    return strip;
}

void PrintJson(std::ostream &out, nlohmann::json const &json) {
    out << json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

namespace {

// Lines of output when stdout is not a terminal and COLUMNS is not set.
constexpr std::size_t s_defaultColumns = 80;
// COLUMNS above this is a mistake, not a terminal.
constexpr std::size_t s_mostColumns = 10000;
// A narrowed table column keeps its longest word whole (a JSON pointer, a
// selector's element) up to its share of the line and at most this width,
// and never gets narrower than the second figure unless its cells are.
constexpr std::size_t s_longestWholeWord = 20;
constexpr std::size_t s_narrowestColumn = 8;
constexpr std::size_t s_columnGap = 2;

constexpr char s_escape = '\x1b';

// One visible character with the escape sequences that go with it: those that
// start a colour before it, a reset after it.
struct Glyph {
    std::string text;
    bool blank = false;      // a plain blank outside any colour: a place to break
    bool breakBefore = true; // false inside a swatch, whose colour would bleed
};

bool IsReset(std::string_view sequence) { return sequence == "\x1b[0m" || sequence == "\x1b[m"; }

// The length of the escape sequence at `i` (ESC [ parameters final-byte), or 0.
std::size_t EscapeLength(std::string_view text, std::size_t i) {
    if (text[i] != s_escape || i + 1 >= text.size() || text[i + 1] != '[')
        return 0;
    std::size_t end = i + 2;
    while (end < text.size() && !(text[end] >= 0x40 && text[end] <= 0x7E))
        ++end;
    return end < text.size() ? end + 1 - i : text.size() - i;
}

std::vector<Glyph> SplitGlyphs(std::string_view text) {
    std::vector<Glyph> glyphs;
    std::string prefix;
    bool coloured = false;
    bool startsColour = false;
    for (std::size_t i = 0; i < text.size();) {
        if (std::size_t const length = EscapeLength(text, i); length != 0) {
            std::string_view const sequence = text.substr(i, length);
            if (IsReset(sequence) && !glyphs.empty() && prefix.empty()) {
                glyphs.back().text += sequence;
            } else {
                prefix += sequence;
                startsColour = startsColour || !IsReset(sequence);
            }
            coloured = !IsReset(sequence);
            i += length;
            continue;
        }
        std::size_t length = 1;
        while (i + length < text.size() && (static_cast<unsigned char>(text[i + length]) & 0xC0) == 0x80)
            ++length;
        Glyph glyph;
        glyph.text = prefix + std::string(text.substr(i, length));
        glyph.blank = !coloured && text[i] == ' ';
        glyph.breakBefore = !coloured || startsColour;
        glyphs.push_back(std::move(glyph));
        prefix.clear();
        startsColour = false;
        i += length;
    }
    if (!prefix.empty()) {
        if (glyphs.empty())
            glyphs.push_back({prefix, false, true});
        else
            glyphs.back().text += prefix;
    }
    return glyphs;
}

// Where a long word reads best when split: after a JSON comma, a hyphen or
// underscore of an identifier, a dot of a dotted name or a slash of a path.
bool IsSeparator(std::string_view glyph) {
    return glyph.size() == 1 && std::string_view(",-./_").find(glyph.front()) != std::string_view::npos;
}

// Escape-only glyphs (a lone reset) take no column.
std::size_t GlyphWidth(Glyph const &glyph) { return DisplayWidth(glyph.text) == 0 ? 0 : 1; }

std::string Join(std::vector<Glyph> const &glyphs, std::size_t from, std::size_t to) {
    std::string text;
    for (std::size_t i = from; i < to; ++i)
        text += glyphs[i].text;
    return text;
}

void WrapLine(std::string_view text, std::size_t columns, std::vector<std::string> &lines) {
    if (DisplayWidth(std::string(text)) <= columns) {
        lines.emplace_back(text);
        return;
    }
    std::vector<Glyph> const glyphs = SplitGlyphs(text);
    std::string line;
    std::size_t lineWidth = 0;
    std::size_t i = 0;
    while (i < glyphs.size()) {
        if (glyphs[i].blank) {
            ++i;
            continue;
        }
        std::size_t end = i;
        std::size_t wordWidth = 0;
        while (end < glyphs.size() && !glyphs[end].blank)
            wordWidth += GlyphWidth(glyphs[end++]);
        if (lineWidth != 0 && lineWidth + 1 + wordWidth <= columns) {
            line += ' ' + Join(glyphs, i, end);
            lineWidth += 1 + wordWidth;
            i = end;
            continue;
        }
        if (lineWidth != 0) {
            lines.push_back(std::move(line));
            line.clear();
            lineWidth = 0;
        }
        // A word longer than a line (compact JSON, a long identifier) is split
        // after the last separator within the line, else at the last place
        // within the line that allows it (or, failing that, the first one
        // after it).
        while (wordWidth > columns) {
            std::size_t split = i;
            std::size_t afterSeparator = i;
            std::size_t width = 0;
            for (std::size_t k = i; k < end; ++k) {
                if (k > i && glyphs[k].breakBefore && (width <= columns || split == i)) {
                    split = k;
                    if (width <= columns && IsSeparator(glyphs[k - 1].text))
                        afterSeparator = k;
                }
                if (width > columns && split > i)
                    break;
                width += GlyphWidth(glyphs[k]);
            }
            if (afterSeparator > i)
                split = afterSeparator;
            if (split == i)
                break;
            std::string const head = Join(glyphs, i, split);
            lines.push_back(head);
            wordWidth -= DisplayWidth(head);
            i = split;
        }
        line = Join(glyphs, i, end);
        lineWidth = wordWidth;
        i = end;
    }
    if (!line.empty() || lines.empty())
        lines.push_back(std::move(line));
}

} // namespace

std::size_t DisplayWidth(std::string const &text) {
    std::size_t width = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (std::size_t const length = EscapeLength(text, i); length != 0) {
            i += length;
            continue;
        }
        // Continuation bytes of UTF-8 are 10xxxxxx.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            ++width;
        ++i;
    }
    return width;
}

std::size_t OutputColumns() {
    if (char const *value = std::getenv("COLUMNS"); value != nullptr && *value != '\0') {
        char *end = nullptr;
        unsigned long const columns = std::strtoul(value, &end, 10);
        if (*end == '\0' && columns > 0 && columns <= s_mostColumns)
            return columns;
    }
    winsize size{};
    if (isatty(STDOUT_FILENO) != 0 && ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return s_defaultColumns;
}

std::vector<std::string> WrapText(std::string const &text, std::size_t columns) {
    columns = std::max<std::size_t>(columns, 1);
    std::vector<std::string> lines;
    std::string_view rest = text;
    while (true) {
        std::size_t const newline = rest.find('\n');
        WrapLine(rest.substr(0, newline), columns, lines);
        if (newline == std::string_view::npos)
            break;
        rest.remove_prefix(newline + 1);
    }
    return lines;
}

void PrintWrapped(std::ostream &out, std::string const &text, std::string const &indent, std::size_t columns) {
    std::size_t const indentWidth = DisplayWidth(indent);
    for (std::string const &line : WrapText(text, columns > indentWidth ? columns - indentWidth : 1))
        out << indent << line << '\n';
}

TextTable::TextTable(std::vector<std::string> header) {
    if (!header.empty()) {
        m_rows.push_back(std::move(header));
        m_hasHeader = true;
    }
}

void TextTable::AddRow(std::vector<std::string> cells) { m_rows.push_back(std::move(cells)); }

void TextTable::Print(std::ostream &out, std::string const &indent, std::size_t columns) const {
    std::vector<std::size_t> widths;
    for (auto const &row : m_rows) {
        if (row.size() > widths.size())
            widths.resize(row.size(), 0);
        for (std::size_t i = 0; i < row.size(); ++i)
            widths[i] = std::max(widths[i], DisplayWidth(row[i]));
    }
    if (widths.empty())
        return;

    // Narrow the widest column, one step at a time, until the rows fit.
    std::size_t const fixed = DisplayWidth(indent) + s_columnGap * (widths.size() - 1);
    std::size_t const available = columns > fixed ? columns - fixed : 0;
    std::vector<std::size_t> longestWord(widths.size(), 0);
    for (auto const &row : m_rows) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            std::istringstream words(row[i]);
            for (std::string word; words >> word;)
                longestWord[i] = std::max(longestWord[i], DisplayWidth(word));
        }
    }
    std::size_t total = 0;
    for (std::size_t width : widths)
        total += width;
    // First with every word kept whole; on a line too narrow for that, each
    // column keeps only its share.
    for (std::size_t const wholeWord :
         {s_longestWholeWord, std::clamp(available / widths.size(), s_narrowestColumn, s_longestWholeWord)}) {
        std::vector<std::size_t> narrowest;
        for (std::size_t i = 0; i < widths.size(); ++i)
            narrowest.push_back(
                std::min(widths[i], std::max(s_narrowestColumn, std::min(longestWord[i], wholeWord))));
        while (total > available) {
            std::size_t widest = widths.size();
            for (std::size_t i = 0; i < widths.size(); ++i) {
                if (widths[i] > narrowest[i] && (widest == widths.size() || widths[i] > widths[widest]))
                    widest = i;
            }
            if (widest == widths.size())
                break;
            --widths[widest];
            --total;
        }
    }

    for (auto const &row : m_rows) {
        std::vector<std::vector<std::string>> cells;
        std::size_t height = 1;
        for (std::size_t i = 0; i < row.size(); ++i) {
            cells.push_back(WrapText(row[i], widths[i]));
            height = std::max(height, cells.back().size());
        }
        for (std::size_t lineIndex = 0; lineIndex < height; ++lineIndex) {
            std::string line = indent;
            for (std::size_t i = 0; i < cells.size(); ++i) {
                std::string const cell = lineIndex < cells[i].size() ? cells[i][lineIndex] : std::string();
                line += cell;
                if (i + 1 < cells.size())
                    line.append(widths[i] - std::min(widths[i], DisplayWidth(cell)) + s_columnGap, ' ');
            }
            while (!line.empty() && line.back() == ' ')
                line.pop_back();
            out << line << '\n';
        }
    }
}

Progress::Progress(std::string what, std::size_t total)
    : m_what(std::move(what)), m_total(total), m_start(std::chrono::steady_clock::now()), m_lastShown(m_start),
      m_enabled(isatty(STDERR_FILENO) != 0) {}

Progress::~Progress() {
    if (m_shown)
        std::cerr << "\r\x1b[K" << std::flush;
}

void Progress::Advance(std::size_t steps) {
    using namespace std::chrono_literals;
    m_done += steps;
    if (!m_enabled)
        return;
    auto const now = std::chrono::steady_clock::now();
    if (now - m_start < 1s || (m_shown && now - m_lastShown < 100ms))
        return;
    std::cerr << "\r\x1b[K" << m_what << ": " << m_done << '/' << m_total << std::flush;
    m_shown = true;
    m_lastShown = now;
}

SlowWorkNotice::SlowWorkNotice(std::string what) {
    if (isatty(STDERR_FILENO) == 0)
        return;
    m_watcher = std::thread([this, what = std::move(what)] {
        using namespace std::chrono_literals;
        std::unique_lock lock(m_mutex);
        if (m_done.wait_for(lock, 1s, [this] { return m_finished; }))
            return;
        std::cerr << what << "..." << std::flush;
        m_shown = true;
    });
}

SlowWorkNotice::~SlowWorkNotice() {
    {
        std::lock_guard lock(m_mutex);
        m_finished = true;
    }
    m_done.notify_one();
    if (m_watcher.joinable())
        m_watcher.join();
    if (m_shown)
        std::cerr << "\r\x1b[K" << std::flush;
}

} // namespace lumstyle
