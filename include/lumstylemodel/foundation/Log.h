// Logging with a replaceable sink.
//
//   auto previous = TLog::SetLogSink([&](TLog::Severity const& s, TString const& text) { ... });
//   LogMessage(TLog::Info, u"collations changed");
//   TLog::SetLogSink(previous);
#pragma once

#include <lumstylemodel/Export.h>
#include <lumstylemodel/foundation/TString.h>

#include <functional>

namespace TLog {

class LUMSTYLEMODEL_API Severity {
public:
    constexpr explicit Severity(int level) : m_level(level) {}
    constexpr int GetLevel() const { return m_level; }

private:
    int m_level;
};

class LUMSTYLEMODEL_API NonErrorSeverity : public Severity {
public:
    constexpr explicit NonErrorSeverity(int level) : Severity(level) {}
};

inline constexpr NonErrorSeverity Info{2};

using LogSink = std::function<void(Severity const &, TString const &)>;

// Replaces the process's sink and returns the previous one. The default sink
// writes one line to standard error. Thread safe.
LUMSTYLEMODEL_API LogSink SetLogSink(LogSink sink);

} // namespace TLog

LUMSTYLEMODEL_API void LogMessage(TLog::NonErrorSeverity severity, TString const &message);
