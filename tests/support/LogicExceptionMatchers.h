// Checks that a statement raises a LogicException with the expected record:
// the source file and line, the error id and, when given, the message (also
// as what()), the error name, the source and the status.
//
//   EXPECT_LOGIC_EXCEPTION(tree.ApplyCollations(key), "main/data/TypeAndCollationTree", 133, 0x3B8F0D64,
//                          {.message = u"in.GetBuckets().size() == tcTree.m_root.size()"});
//   EXPECT_LOGIC_EXCEPTION(rule.AsEncoding(), "", 0, 0xF35C706C,
//                          {.name = u"LogicException_IncorrectlyExpectingEncoding_0xF35C706C",
//                           .source = TError::ErrorSourceUsage, .status = grpc::UNKNOWN});
//
// A failure names the statement, the expected record and what happened
// instead: no exception, an exception of another type (with its what()), or
// a LogicException whose record differs (every differing part listed).
// ASSERT_LOGIC_EXCEPTION stops the test on failure.
#pragma once

#include <lumstylemodel/foundation/Errors.h>

#include <gtest/gtest.h>

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <typeinfo>

namespace testerrors {

// The optional parts of an expected record; a part left unset is not checked.
struct LogicExceptionDetails {
    std::optional<TString> message = {}; // GetMessage(), and what() in UTF-8
    std::optional<TString> name = {};    // the error record's name
    std::optional<TError::ErrorSource> source = {};
    std::optional<grpc::StatusCode> status = {};
};

inline std::string TypeName(std::type_info const &type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void *)> const demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                            std::free);
    return status == 0 && demangled ? demangled.get() : type.name();
}

inline std::string Hex(unsigned int id) {
    std::ostringstream out;
    out << "0x" << std::hex << std::uppercase << id;
    return out.str();
}

inline std::string Quoted(std::string const &text) { return '"' + text + '"'; }

inline std::string DescribeExpected(char const *file, int line, unsigned int id, LogicExceptionDetails const &details) {
    std::ostringstream out;
    out << "a LogicException at " << Quoted(file) << ":" << line << " with id " << Hex(id);
    if (details.message)
        out << ", message " << Quoted(details.message->ToUtf8());
    if (details.name)
        out << ", name " << Quoted(details.name->ToUtf8());
    if (details.source)
        out << ", source " << int(*details.source);
    if (details.status)
        out << ", status " << int(*details.status);
    return out.str();
}

// The differences between a raised record and the expected one, one line each;
// empty when they agree.
inline std::string Differences(LogicException const &e, char const *file, int line, unsigned int id,
                               LogicExceptionDetails const &details) {
    std::ostringstream out;
    auto const differ = [&out](char const *part, std::string const &actual, std::string const &expected) {
        if (actual != expected)
            out << "\n    " << part << " is " << actual << ", expected " << expected;
    };
    differ("file", Quoted(e.GetFile()), Quoted(file));
    differ("line", std::to_string(e.GetLine()), std::to_string(line));
    differ("id", Hex(e.GetErrorInfo().GetError().GetId()), Hex(id));
    if (details.message) {
        differ("message", Quoted(e.GetMessage().ToUtf8()), Quoted(details.message->ToUtf8()));
        differ("what()", Quoted(e.what()), Quoted(details.message->ToUtf8()));
    }
    if (details.name)
        differ("name", Quoted(e.GetErrorInfo().GetError().GetName().ToUtf8()), Quoted(details.name->ToUtf8()));
    if (details.source)
        differ("source", std::to_string(e.GetErrorInfo().GetSource()), std::to_string(*details.source));
    if (details.status)
        differ("status", std::to_string(e.GetErrorInfo().GetStatusCode()), std::to_string(*details.status));
    return out.str();
}

template <class Statement>
testing::AssertionResult ThrowsLogicException(Statement const &statement, char const *statementText, char const *file,
                                              int line, unsigned int id, LogicExceptionDetails const &details) {
    auto failure = [&] {
        return testing::AssertionFailure() << "Expected: " << statementText << " raises "
                                           << DescribeExpected(file, line, id, details) << "\n  Actual: ";
    };
    try {
        statement();
    } catch (LogicException const &e) {
        std::string const differences = Differences(e, file, line, id, details);
        if (differences.empty())
            return testing::AssertionSuccess();
        return failure() << "it raises a LogicException whose record differs:" << differences
                         << "\n    (message " << Quoted(e.GetMessage().ToUtf8()) << ")";
    } catch (std::exception const &e) {
        return failure() << "it raises the wrong exception type " << TypeName(typeid(e)) << " with what() "
                         << Quoted(e.what());
    } catch (...) {
        return failure() << "it raises the wrong exception type, one not derived from std::exception";
    }
    return failure() << "it raises no exception";
}

} // namespace testerrors

// statement may be any statement; the optional last argument is a
// testerrors::LogicExceptionDetails initializer such as {.message = u"..."}.
#define LUMSTYLEMODEL_LOGIC_EXCEPTION_CHECK_(statement, file, line, id, fail, ...)                                      \
    GTEST_AMBIGUOUS_ELSE_BLOCKER_                                                                                        \
    if (::testing::AssertionResult const logic_exception_result_ = ::testerrors::ThrowsLogicException(                   \
            [&] { statement; }, #statement, file, line, id, ::testerrors::LogicExceptionDetails(__VA_ARGS__)))            \
        ;                                                                                                                \
    else                                                                                                                 \
        fail(logic_exception_result_.message())

#define EXPECT_LOGIC_EXCEPTION(statement, file, line, id, ...)                                                           \
    LUMSTYLEMODEL_LOGIC_EXCEPTION_CHECK_(statement, file, line, id, GTEST_NONFATAL_FAILURE_, __VA_ARGS__)

#define ASSERT_LOGIC_EXCEPTION(statement, file, line, id, ...)                                                           \
    LUMSTYLEMODEL_LOGIC_EXCEPTION_CHECK_(statement, file, line, id, GTEST_FATAL_FAILURE_, __VA_ARGS__)
