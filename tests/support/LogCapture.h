// Collects the library's log messages while it lives, then restores the sink.
#pragma once

#include <lumstylemodel/foundation/Log.h>

#include <string>
#include <utility>
#include <vector>

namespace testlog {

// Installs a sink on construction that records each log message's level and UTF-8 text in
// m_entries, keeping the sink it replaced, which the destructor reinstalls. Copying is deleted
// because the installed lambda captures this.
class LogCapture {
public:
    struct Entry {
        int level;
        std::string text;
    };

    LogCapture()
        : m_previous(TLog::SetLogSink([this](TLog::Severity const &severity, TString const &text) {
              m_entries.push_back({severity.GetLevel(), text.ToUtf8()});
          })) {}
    ~LogCapture() { TLog::SetLogSink(std::move(m_previous)); }
    LogCapture(LogCapture const &) = delete;
    LogCapture &operator=(LogCapture const &) = delete;

    std::vector<Entry> const &Entries() const { return m_entries; }

private:
    std::vector<Entry> m_entries;
    TLog::LogSink m_previous;
};

} // namespace testlog
