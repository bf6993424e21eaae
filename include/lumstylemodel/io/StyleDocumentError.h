// The one error type of the style document readers and writers.
//
//   try {
//       lumstylemodel::io::LoadPreferences(*prefs, text, "prefs.json");
//   } catch (lumstylemodel::io::StyleDocumentError const &e) {
//       e.what();          // "prefs.json:4:28: /integers/default.border.width: number 4294967296 is out of
//                          //  range; expected an integer from -2147483648 to 2147483647"
//       e.GetLine();       // 4
//       e.GetPointer();    // "/integers/default.border.width"
//   }
//
// Every problem of a document is reported as one StyleDocumentError naming the
// document, the place (1-based line and column, counted in characters, of the
// first character of the offending value or key, its byte offset, and its
// JSON pointer) and what was expected there. Readers stop at the first
// problem. Writers raise it, without a line and column, for a value that a
// document cannot hold (a text with an unpaired UTF-16 surrogate).
#pragma once

#include <lumstylemodel/foundation/Errors.h>
#include <lumstylemodel/io/Export.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace lumstylemodel::io {

class LUMSTYLEMODEL_IO_API StyleDocumentError : public LumoraException {
public:
    enum class Kind {
        Syntax,          // not JSON: malformed text, invalid UTF-8, a NUL byte, a number beyond any double
        Type,            // a JSON value of the wrong type (a string where a number belongs)
        UnknownKey,      // an object key the format does not have
        UnknownWord,     // a word of no word table, an unknown element or property name
        OutOfRange,      // a number outside the range of its setting
        Duplicate,       // a key, property name, palette, map key or column given twice
        MissingField,    // a required key is absent
        Invalid,         // a value that breaks a rule of the format (two values on one rule, ...)
        Version,         // another document format or an unsupported version
        Limit,           // a document beyond the reader's limits (size, depth, length)
        Unrepresentable, // (writers) a value a document cannot hold
        File,            // the document file could not be read
    };

    // line and column are 1-based; 0 when the error has no place in a text.
    StyleDocumentError(Kind kind, std::string document, std::size_t line, std::size_t column, std::size_t offset,
                       std::string pointer, std::string problem, std::string expected);
    StyleDocumentError(StyleDocumentError const &) = default;
    ~StyleDocumentError() override;

    Kind GetKind() const { return m_kind; }
    // The name the caller gave the document (a file path, usually).
    std::string const &GetDocument() const { return m_document; }
    std::size_t GetLine() const { return m_line; }
    std::size_t GetColumn() const { return m_column; }
    std::size_t GetOffset() const { return m_offset; }
    // The JSON pointer of the offending value or key ("" is the whole document).
    std::string const &GetPointer() const { return m_pointer; }
    // What is wrong, and what would have been right (may be empty).
    std::string const &GetProblem() const { return m_problem; }
    std::string const &GetExpected() const { return m_expected; }

    static char const *KindName(Kind kind);

private:
    Kind m_kind;
    std::string m_document;
    std::size_t m_line;
    std::size_t m_column;
    std::size_t m_offset;
    std::string m_pointer;
    std::string m_problem;
    std::string m_expected;
};

} // namespace lumstylemodel::io
