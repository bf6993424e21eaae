// Terminal output of the tool: colour swatches, aligned columns, and a
// progress line for slow work.
//
//   lumstyle::TextTable table({"ID", "TYPE"});
//   table.AddRow({"blue_10_0", "ordered-sequential"});
//   table.Print(out);                       // columns padded to the widest cell
//   out << lumstyle::Swatch(ColorObject(78, 121, 167));   // two coloured blanks
#pragma once

#include <lumstylemodel/foundation/Color.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <cstddef>
#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace lumstyle {

// "#RRGGBB", or "#RRGGBBAA" for a colour that is not opaque.
std::string ColorText(ColorObject const &color);

// Two blanks on the colour as a 24-bit ANSI background, then a reset.
std::string Swatch(ColorObject const &color);
// One swatch per colour.
std::string SwatchStrip(std::span<ColorObject const> colors);

// Indented JSON and a newline; text that is not valid UTF-8 is replaced, never raised.
void PrintJson(std::ostream &out, nlohmann::json const &json);

// The number of terminal columns of UTF-8 text (one per code point; the
// escape sequences of colours take none).
std::size_t DisplayWidth(std::string const &text);

// The columns terminal output may fill: COLUMNS when it holds a number (as
// ls reads it), else the width of the terminal on stdout, else 80.
std::size_t OutputColumns();

// The text as lines of at most `columns` display columns, broken at blanks
// where it can and inside a word only where a word is longer than a line;
// never inside a colour swatch. Nothing is dropped.
std::vector<std::string> WrapText(std::string const &text, std::size_t columns);

// The text wrapped to `columns`, every line starting with `indent`.
void PrintWrapped(std::ostream &out, std::string const &text, std::string const &indent = {},
                  std::size_t columns = OutputColumns());

// Rows of cells printed in columns two blanks apart. When the rows are wider
// than the line, the widest columns are narrowed and their cells wrapped onto
// more lines, so every line fits and nothing is cut.
class TextTable {
public:
    explicit TextTable(std::vector<std::string> header = {});
    void AddRow(std::vector<std::string> cells);
    // Every line starts with `indent` and is at most `columns` wide (when the
    // narrowest readable columns allow it).
    void Print(std::ostream &out, std::string const &indent = {}, std::size_t columns = OutputColumns()) const;

private:
    std::vector<std::vector<std::string>> m_rows;
    bool m_hasHeader = false;
};

// A "what: done/total" line on stderr, shown only when stderr is a terminal
// and the work has taken longer than a second; cleared when done.
class Progress {
public:
    Progress(std::string what, std::size_t total);
    ~Progress();
    Progress(Progress const &) = delete;
    Progress &operator=(Progress const &) = delete;

    void Advance(std::size_t steps = 1);

private:
    std::string m_what;
    std::size_t m_total;
    std::size_t m_done = 0;
    std::chrono::steady_clock::time_point m_start;
    std::chrono::steady_clock::time_point m_lastShown;
    bool m_enabled;
    bool m_shown = false;
};

// "what..." on stderr when one step of work (reading a large document) is
// still running after a second and stderr is a terminal; cleared when done.
class SlowWorkNotice {
public:
    explicit SlowWorkNotice(std::string what);
    ~SlowWorkNotice();
    SlowWorkNotice(SlowWorkNotice const &) = delete;
    SlowWorkNotice &operator=(SlowWorkNotice const &) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    bool m_shown = false;
    std::thread m_watcher;
};

} // namespace lumstyle
