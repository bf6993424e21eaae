/*
 * Defines the attribute base's construction, copying, equality and the accessors for kinds it is
 * not. Each AsFormat or AsEncoding overload throws a LogicException with its own error id and name
 * instead of returning, so only a type that overrides one can answer it. Copying and equality both
 * cover exactly the style context, the attribute and the important flag.
 */
#include <lumstylemodel/Attribute.h>
#include <lumstylemodel/foundation/Errors.h>

namespace {

// Marks the error as a usage error with gRPC status UNKNOWN and throws; it never returns.
[[noreturn]] void ThrowWrongKind(char16_t const *message, unsigned int id, char16_t const *name) {
    throw LogicException(TString(message),
                         TError::ErrorInfo(LumoraError::MakeError(id, name), TError::ErrorSourceUsage, grpc::UNKNOWN));
}

} // namespace

Attribute::Attribute(StyleContext const &styleContext, StyleAttribute attribute)
    : m_styleContext(styleContext), m_attribute(attribute) {}

Attribute::Attribute(Attribute const &other)
    : RefCntObject(other), m_styleContext(other.m_styleContext), m_attribute(other.m_attribute),
      m_important(other.m_important) {}

Attribute &Attribute::operator=(Attribute const &other) {
    RefCntObject::operator=(other);
    m_styleContext = other.m_styleContext;
    m_attribute = other.m_attribute;
    m_important = other.m_important;
    return *this;
}

Attribute::~Attribute() = default;

Format const *Attribute::AsFormat() const {
    ThrowWrongKind(u"incorrectly expecting Format", 0xDBE438AA,
                   u"LogicException_IncorrectlyExpectingFormat_0xDBE438AA");
}

Format *Attribute::AsFormat() {
    ThrowWrongKind(u"incorrectly expecting Format", 0x70187B74,
                   u"LogicException_IncorrectlyExpectingFormat_0x70187B74");
}

Encoding const *Attribute::AsEncoding() const {
    ThrowWrongKind(u"incorrectly expecting Encoding", 0x51B69139,
                   u"LogicException_IncorrectlyExpectingEncoding_0x51B69139");
}

Encoding *Attribute::AsEncoding() {
    ThrowWrongKind(u"incorrectly expecting Encoding", 0xF35C706C,
                   u"LogicException_IncorrectlyExpectingEncoding_0xF35C706C");
}

// The reference count takes no part in equality, only the three style fields.
bool Attribute::operator==(Attribute const &other) const {
    return m_styleContext == other.m_styleContext && m_attribute == other.m_attribute &&
           m_important == other.m_important;
}

StyleThemeProvider::~StyleThemeProvider() = default;
