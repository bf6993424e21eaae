/*
 * Builds the error raised for a style document. The constructor keeps every part of the error in
 * its own member and hands the base class one message joined from those parts by FormatMessage.
 * KindName gives each kind a fixed lowercase word.
 */
#include <lumstylemodel/io/StyleDocumentError.h>

namespace lumstylemodel::io {

namespace {

std::string FormatMessage(std::string const &document, std::size_t line, std::size_t column,
                          std::string const &pointer, std::string const &problem, std::string const &expected) {
    std::string message;
    if (!document.empty()) {
        message += document;
        message += ':';
    }
    if (line != 0) {
        message += std::to_string(line);
        message += ':';
        message += std::to_string(column);
        message += ':';
    }
    if (!message.empty())
        message += ' ';
    message += pointer.empty() ? std::string("(document)") : pointer;
    message += ": ";
    message += problem;
    if (!expected.empty()) {
        message += "; expected ";
        message += expected;
    }
    return message;
}

} // namespace

// The base class is built before the members, so FormatMessage still sees the arguments before
// they are moved into the members.
StyleDocumentError::StyleDocumentError(Kind kind, std::string document, std::size_t line, std::size_t column,
                                       std::size_t offset, std::string pointer, std::string problem,
                                       std::string expected)
    : LumoraException(TString::FromUtf8(FormatMessage(document, line, column, pointer, problem, expected))),
      m_kind(kind), m_document(std::move(document)), m_line(line), m_column(column), m_offset(offset),
      m_pointer(std::move(pointer)), m_problem(std::move(problem)), m_expected(std::move(expected)) {}

StyleDocumentError::~StyleDocumentError() = default;

char const *StyleDocumentError::KindName(Kind kind) {
    switch (kind) {
    case Kind::Syntax: return "syntax";
    case Kind::Type: return "type";
    case Kind::UnknownKey: return "unknown-key";
    case Kind::UnknownWord: return "unknown-word";
    case Kind::OutOfRange: return "out-of-range";
    case Kind::Duplicate: return "duplicate";
    case Kind::MissingField: return "missing-field";
    case Kind::Invalid: return "invalid";
    case Kind::Version: return "version";
    case Kind::Limit: return "limit";
    case Kind::Unrepresentable: return "unrepresentable";
    case Kind::File: return "file";
    }
    // Reached only for a value outside the listed kinds, such as an integer cast to Kind.
    return "unknown";
}

} // namespace lumstylemodel::io
