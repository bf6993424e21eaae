/*
 * Gives the attribute base its copying, equality and accessors for kinds it is not, and keeps
 * style rules in memory behind IStyles. AsFormat and AsEncoding here always throw a
 * LogicException, each overload with its own error id and name, so only a derived type that
 * overrides one can answer it. InMemoryStyles stores rules in insertion order and answers a field
 * query with a linear scan, and AddEncoding stores an encoding as an ordinary rule. IStylesAdapter
 * forwards both its search and SetEncoding to the IStyles whose address it was given.
 */
#include <lumstylemodel/Attribute.h>
#include <lumstylemodel/Encoding.h>
#include <lumstylemodel/foundation/Errors.h>

#include <algorithm>

namespace {

// Never returns: builds the error from the numeric id and its name, marks it as a usage error with
// gRPC status UNKNOWN, and throws it with the message.
[[noreturn]] void ThrowWrongKind(char16_t const *message, unsigned int id, char16_t const *name) {
    throw LogicException(TString(message),
                         TError::ErrorInfo(LumoraError::MakeError(id, name), TError::ErrorSourceUsage, grpc::UNKNOWN));
}

} // namespace

Attribute::Attribute(StyleContext const &styleContext, StyleAttribute attribute)
    : m_styleContext(styleContext), m_attribute(attribute) {}

// Hands other to RefCntObject's copy constructor, then copies the context, the attribute and the
// important flag.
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

// Base answer for an attribute that is not a Format: it always throws, so a caller that has not
// checked the kind gets an exception, never a null pointer; the const and non-const overloads
// carry different ids so the raising call can be told apart.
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

// Equality covers the context, the attribute and the important flag only; the reference count
// takes no part, so two separately created attributes with equal fields compare equal.
bool Attribute::operator==(Attribute const &other) const {
    return m_styleContext == other.m_styleContext && m_attribute == other.m_attribute &&
           m_important == other.m_important;
}

IAttributeRetriever::~IAttributeRetriever() = default;

IStyles::~IStyles() = default;

InMemoryStyles::~InMemoryStyles() = default;

void InMemoryStyles::AddRule(RefCntPtr<Attribute const> rule) {
    // Refused here, not later: a stored null would make every search raise.
    if (!rule)
        lumstylemodel::detail::ThrowNullPointerDereferenced();
    // No duplicate check is made, so the same rule can be stored twice, and searches return rules
    // in the order they were added.
    m_rules.push_back(std::move(rule));
}

// Linear scan over every stored rule: a rule matches when its field name list contains field,
// compared with ==; an empty vector means no rule names it.
std::vector<RefCntPtr<Attribute const>> InMemoryStyles::FindAttributesContainingField(FieldName const &field) const {
    std::vector<RefCntPtr<Attribute const>> found;
    for (auto const &rule : m_rules) {
        auto const &names = rule->GetFieldNames();
        if (std::find(names.begin(), names.end(), field) != names.end())
            found.push_back(rule);
    }
    return found;
}

// The encoding becomes an ordinary rule, so later field searches can return it; a null encoding is
// refused by AddRule.
void InMemoryStyles::AddEncoding(RefCntPtr<Encoding> encoding) {
    AddRule(RefCntPtr<Attribute const>(std::move(encoding)));
}

IStylesAdapter::IStylesAdapter(IStyles &styles) : m_styles(&styles) {}

IStylesAdapter::IStylesAdapter(IStylesAdapter const &other) : IAttributeRetriever(other), m_styles(other.m_styles) {}

// The base is copied from other rather than moved, since the named parameter other is an lvalue
// here.
IStylesAdapter::IStylesAdapter(IStylesAdapter &&other) noexcept
    : IAttributeRetriever(other), m_styles(std::move(other.m_styles)) {}

IStylesAdapter &IStylesAdapter::operator=(IStylesAdapter const &other) {
    m_styles = other.m_styles;
    return *this;
}

// Move assignment swaps, so other ends up with this object's former styles instead of being
// emptied.
IStylesAdapter &IStylesAdapter::operator=(IStylesAdapter &&other) noexcept {
    m_styles.swap(other.m_styles);
    return *this;
}

IStylesAdapter::~IStylesAdapter() = default;

std::vector<RefCntPtr<Attribute const>> IStylesAdapter::FindAttributesContainingField(FieldName const &field) const {
    return m_styles->FindAttributesContainingField(field);
}

void IStylesAdapter::SetEncoding(RefCntPtr<Encoding> encoding) { m_styles->AddEncoding(std::move(encoding)); }

StyleThemeProvider::~StyleThemeProvider() = default;
