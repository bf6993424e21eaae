/*
 * Installs a capturing log sink, logs one Info message, restores the previous sink that SetLogSink
 * returned, and then checks that Info arrived as level 2.
 */
#include <lumstylemodel/foundation/Log.h>

#include <gtest/gtest.h>

namespace {

TEST(LogTest, SinkReceivesSeverityAndText) {
    int level = 0;
    TString text;
    auto previous = TLog::SetLogSink([&](TLog::Severity const &severity, TString const &message) {
        level = severity.GetLevel();
        text = message;
    });
    LogMessage(TLog::Info, u"hello");
    TLog::SetLogSink(previous);
    EXPECT_EQ(level, 2);
    EXPECT_EQ(text, u"hello");
}

} // namespace
