// Exceptions raised by the library and the records that describe them.
//
//   try { rule->AsEncoding(); }
//   catch (LogicException const& e) {
//       e.GetErrorInfo().GetError().GetId();   // 0x51B69139
//   }
//
// A broken invariant raises LogicException through ThrowLogicException. The
// library catches none of its own exceptions.
#pragma once

#include <lumstylemodel/Export.h>
#include <lumstylemodel/foundation/TString.h>

#include <cstdint>
#include <exception>
#include <string>

namespace grpc {
// gRPC's status codes, carried as plain values in error records.
enum StatusCode : std::int32_t {
    OK = 0,
    CANCELLED = 1,
    UNKNOWN = 2,
    INVALID_ARGUMENT = 3,
    DEADLINE_EXCEEDED = 4,
    NOT_FOUND = 5,
    ALREADY_EXISTS = 6,
    PERMISSION_DENIED = 7,
    RESOURCE_EXHAUSTED = 8,
    FAILED_PRECONDITION = 9,
    ABORTED = 10,
    OUT_OF_RANGE = 11,
    UNIMPLEMENTED = 12,
    INTERNAL = 13,
    UNAVAILABLE = 14,
    DATA_LOSS = 15,
    UNAUTHENTICATED = 16,
};
} // namespace grpc

// An error id with its name, "LogicException_<Kind>_0x<ID>".
class LUMSTYLEMODEL_API LumoraError {
public:
    LumoraError() = default;
    static LumoraError MakeError(unsigned int id, TStringCore name) { return LumoraError(id, std::move(name)); }

    unsigned int GetId() const { return m_id; }
    TString const &GetName() const { return m_name; }

private:
    LumoraError(unsigned int id, TString name) : m_id(id), m_name(std::move(name)) {}

    unsigned int m_id = 0;
    TString m_name;
};

namespace TError {
// Where an error came from; 0 is the library itself, 2 a violated usage contract.
enum ErrorSource : std::int32_t {
    ErrorSourceInternal = 0,
    ErrorSourceUsage = 2
};

class LUMSTYLEMODEL_API ErrorInfo {
public:
    ErrorInfo() = default;
    ErrorInfo(LumoraError error, ErrorSource source, grpc::StatusCode status)
        : m_error(std::move(error)), m_source(source), m_status(status) {}

    LumoraError const &GetError() const { return m_error; }
    ErrorSource GetSource() const { return m_source; }
    grpc::StatusCode GetStatusCode() const { return m_status; }

private:
    LumoraError m_error;
    ErrorSource m_source = ErrorSourceInternal;
    grpc::StatusCode m_status = grpc::UNKNOWN;
};
} // namespace TError

class LUMSTYLEMODEL_API LumoraException : public std::exception {
public:
    explicit LumoraException(TString message);
    ~LumoraException() override;

    // The message in UTF-8.
    char const *what() const noexcept override { return m_utf8.c_str(); }
    TString const &GetMessage() const { return m_message; }

private:
    TString m_message;
    std::string m_utf8;
};

class LUMSTYLEMODEL_API LogicException : public LumoraException {
public:
    LogicException(TStringCore const &message, TError::ErrorInfo const &info);
    LogicException(char const *file, int line, TStringCore const &message, TError::ErrorInfo const &info);
    LogicException(LogicException const &) = default;
    ~LogicException() override;

    // Empty when the exception was made without a source location.
    char const *GetFile() const { return m_file.c_str(); }
    int GetLine() const { return m_line; }
    TError::ErrorInfo const &GetErrorInfo() const { return m_info; }

private:
    std::string m_file;
    int m_line = 0;
    TError::ErrorInfo m_info;
};

// Raise a LogicException at file:line. Without an error record the id is 0
// and the name empty. The message is read as UTF-8.
[[noreturn]] LUMSTYLEMODEL_API void ThrowLogicException(char const *file, int line, char const *message);
[[noreturn]] LUMSTYLEMODEL_API void ThrowLogicException(char const *file, int line, char const *message,
                                                        LumoraError const &error);

// A style enumeration value that has no stored word.
class LUMSTYLEMODEL_API XMLEnumEncodingException : public LumoraException {
public:
    XMLEnumEncodingException();
    ~XMLEnumEncodingException() override;
};

// A stored word that names no value of its enumeration.
class LUMSTYLEMODEL_API XMLEnumDecodingException : public LumoraException {
public:
    XMLEnumDecodingException();
    ~XMLEnumDecodingException() override;
};

namespace Implementation {
[[noreturn]] LUMSTYLEMODEL_API void ThrowXMLEnumEncodingException();
[[noreturn]] LUMSTYLEMODEL_API void ThrowXMLEnumDecodingException();
} // namespace Implementation
