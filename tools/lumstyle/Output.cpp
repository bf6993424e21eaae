#include "tools/lumstyle/Output.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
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

std::size_t DisplayWidth(std::string const &text) {
    // Continuation bytes of UTF-8 are 10xxxxxx.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

TextTable::TextTable(std::vector<std::string> header) {
    if (!header.empty()) {
        m_rows.push_back(std::move(header));
        m_hasHeader = true;
    }
}

void TextTable::AddRow(std::vector<std::string> cells) { m_rows.push_back(std::move(cells)); }

void TextTable::Print(std::ostream &out, std::string const &indent) const {
    std::vector<std::size_t> widths;
    for (auto const &row : m_rows) {
        if (row.size() > widths.size())
            widths.resize(row.size(), 0);
        for (std::size_t i = 0; i + 1 < row.size(); ++i)
            widths[i] = std::max(widths[i], DisplayWidth(row[i]));
    }
    for (auto const &row : m_rows) {
        std::string line = indent;
        for (std::size_t i = 0; i < row.size(); ++i) {
            line += row[i];
            if (i + 1 < row.size())
                line.append(widths[i] - DisplayWidth(row[i]) + 2, ' ');
        }
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        out << line << '\n';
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
