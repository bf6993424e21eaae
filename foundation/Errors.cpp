/*
 * Defines the library's exception types and the helpers that throw them. LumoraException keeps its
 * message both as text and as UTF-8. LogicException adds a source file, a line and an error
 * record, and the XML enumeration exceptions carry fixed messages. ThrowLogicException reads a
 * null file or message pointer as an empty string.
 */
#include <lumstylemodel/foundation/Errors.h>
#include <lumstylemodel/foundation/RefCnt.h>

LumoraException::LumoraException(TString message) : m_message(std::move(message)), m_utf8(m_message.ToUtf8()) {}

LumoraException::~LumoraException() = default;

LogicException::LogicException(TStringCore const &message, TError::ErrorInfo const &info)
    : LumoraException(message), m_info(info) {}

LogicException::LogicException(char const *file, int line, TStringCore const &message, TError::ErrorInfo const &info)
    : LumoraException(message), m_file(file ? file : ""), m_line(line), m_info(info) {}

LogicException::~LogicException() = default;

// With no error record given, a default-constructed LumoraError is attached.
void ThrowLogicException(char const *file, int line, char const *message) {
    ThrowLogicException(file, line, message, LumoraError());
}

void ThrowLogicException(char const *file, int line, char const *message, LumoraError const &error) {
    // Errors thrown here are marked as internal and carry the gRPC UNKNOWN status code.
    throw LogicException(file, line, TString::FromUtf8(message ? message : ""),
                         TError::ErrorInfo(error, TError::ErrorSourceInternal, grpc::UNKNOWN));
}

XMLEnumEncodingException::XMLEnumEncodingException() : LumoraException(u"enumeration value has no stored word") {}

XMLEnumEncodingException::~XMLEnumEncodingException() = default;

XMLEnumDecodingException::XMLEnumDecodingException() : LumoraException(u"stored word names no enumeration value") {}

XMLEnumDecodingException::~XMLEnumDecodingException() = default;

void Implementation::ThrowXMLEnumEncodingException() { throw XMLEnumEncodingException(); }

void Implementation::ThrowXMLEnumDecodingException() { throw XMLEnumDecodingException(); }

void lumstylemodel::detail::ThrowNullPointerDereferenced() {
    // Line 342 is part of the error record callers match on.
    ThrowLogicException("main/lumsys/RefCntPtr", 342, "Null pointer dereferenced",
                        LumoraError::MakeError(0x00BF554A, u"LogicException_LogicAssert_0x00BF554A"));
}
