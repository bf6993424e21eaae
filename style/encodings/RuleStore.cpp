/*
 * Stores style rules and answers which rules mention a given field. InMemoryStyles keeps its rules
 * in a vector and finds matches by a linear scan. IStylesAdapter implements IAttributeRetriever by
 * forwarding both lookups and SetEncoding to an IStyles that it refers to but does not own, so the
 * store must outlive the adapter.
 */
#include <lumstylemodel/RuleStore.h>
#include <lumstylemodel/foundation/Errors.h>

#include <algorithm>

IAttributeRetriever::~IAttributeRetriever() = default;

IStyles::~IStyles() = default;

InMemoryStyles::~InMemoryStyles() = default;

void InMemoryStyles::AddRule(RefCntPtr<Attribute const> rule) {
    // Refused here, not later: a stored null would make every search raise.
    if (!rule)
        lumstylemodel::detail::ThrowNullPointerDereferenced();
    m_rules.push_back(std::move(rule));
}

// Returns matches in the order they were added, or an empty vector when none match. A rule that
// lists the field twice is still returned once, because find stops at the first hit.
std::vector<RefCntPtr<Attribute const>> InMemoryStyles::FindAttributesContainingField(FieldName const &field) const {
    std::vector<RefCntPtr<Attribute const>> found;
    for (auto const &rule : m_rules) {
        auto const &names = rule->GetFieldNames();
        if (std::find(names.begin(), names.end(), field) != names.end())
            found.push_back(rule);
    }
    return found;
}

void InMemoryStyles::AddEncoding(RefCntPtr<Encoding> encoding) {
    AddRule(RefCntPtr<Attribute const>(std::move(encoding)));
}

IStylesAdapter::IStylesAdapter(IStyles &styles) : m_styles(&styles) {}

IStylesAdapter::IStylesAdapter(IStylesAdapter const &other) : IAttributeRetriever(other), m_styles(other.m_styles) {}

IStylesAdapter::IStylesAdapter(IStylesAdapter &&other) noexcept
    : IAttributeRetriever(other), m_styles(std::move(other.m_styles)) {}

IStylesAdapter &IStylesAdapter::operator=(IStylesAdapter const &other) {
    m_styles = other.m_styles;
    return *this;
}

// Move assignment swaps the stores, so the moved-from adapter then refers to this adapter's former
// store.
IStylesAdapter &IStylesAdapter::operator=(IStylesAdapter &&other) noexcept {
    m_styles.swap(other.m_styles);
    return *this;
}

IStylesAdapter::~IStylesAdapter() = default;

std::vector<RefCntPtr<Attribute const>> IStylesAdapter::FindAttributesContainingField(FieldName const &field) const {
    return m_styles->FindAttributesContainingField(field);
}

// Appends the encoding to the store; encodings added earlier stay in place.
void IStylesAdapter::SetEncoding(RefCntPtr<Encoding> encoding) { m_styles->AddEncoding(std::move(encoding)); }
