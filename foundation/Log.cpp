/*
 * Sends each log message to one process-wide sink, which by default writes a line tagged with the
 * severity level to standard error. SetLogSink swaps the sink and returns the previous one.
 */
#include <lumstylemodel/foundation/Log.h>

#include <cstdio>
#include <mutex>

namespace {

void WriteToStandardError(TLog::Severity const &severity, TString const &message) {
    std::fprintf(stderr, "[lumstylemodel:%d] %s\n", severity.GetLevel(), message.ToUtf8().c_str());
}

struct SinkHolder {
    std::mutex mutex;
    TLog::LogSink sink = WriteToStandardError;
};

SinkHolder &GetSinkHolder() {
    static SinkHolder holder;
    return holder;
}

} // namespace

TLog::LogSink TLog::SetLogSink(LogSink sink) {
    SinkHolder &holder = GetSinkHolder();
    std::lock_guard lock(holder.mutex);
    LogSink previous = std::move(holder.sink);
    // An empty sink restores the standard-error writer, so the stored sink is never empty.
    holder.sink = sink ? std::move(sink) : LogSink(WriteToStandardError);
    return previous;
}

void LogMessage(TLog::NonErrorSeverity severity, TString const &message) {
    SinkHolder &holder = GetSinkHolder();
    TLog::LogSink sink;
    {
        std::lock_guard lock(holder.mutex);
        // The sink is copied under the lock and called outside it. A slow sink therefore blocks no
        // other thread, and a sink may itself log or replace the sink.
        sink = holder.sink;
    }
    sink(severity, message);
}
