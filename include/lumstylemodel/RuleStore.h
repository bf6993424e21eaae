// The rule store as the style model reaches it: the application's IStyles,
// the IStylesAdapter that serves it to everything taking an
// IAttributeRetriever, and InMemoryStyles, a plain store for tests, tools and
// small applications.
//
//   RefCntPtr<InMemoryStyles> styles = MakeRefCnt<InMemoryStyles>();
//   styles->AddRule(RefCntPtr<Attribute const>(MakeRefCnt<Format>(query, property)));
//   IStylesAdapter retriever(*styles);
//   retriever.FindAttributesContainingField(FieldName(u"Sales"));
#pragma once

#include <lumstylemodel/Attribute.h>
#include <lumstylemodel/Encoding.h>
#include <lumstylemodel/Export.h>
#include <lumstylemodel/foundation/FieldName.h>
#include <lumstylemodel/foundation/RefCnt.h>

#include <vector>

// How the style model reaches the application's rule store.
class LUMSTYLEMODEL_API IAttributeRetriever : public RefCntObject {
public:
    IAttributeRetriever() = default;
    IAttributeRetriever(IAttributeRetriever const &) = default;
    IAttributeRetriever &operator=(IAttributeRetriever const &) = default;

    // Every rule whose selector names the field.
    virtual std::vector<RefCntPtr<Attribute const>> FindAttributesContainingField(FieldName const &field) const = 0;
    // Stores the encoding as a rule.
    virtual void SetEncoding(RefCntPtr<Encoding> encoding) = 0;

protected:
    ~IAttributeRetriever() override;
};

// The application's rule store, as far as this library needs it.
class LUMSTYLEMODEL_API IStyles : public RefCntObject {
public:
    virtual std::vector<RefCntPtr<Attribute const>> FindAttributesContainingField(FieldName const &field) const = 0;
    virtual void AddEncoding(RefCntPtr<Encoding> encoding) = 0;

protected:
    ~IStyles() override;
};

// A rule store in memory, for tests, tools and small applications.
class LUMSTYLEMODEL_API InMemoryStyles : public IStyles {
public:
    // A null rule raises the null-pointer LogicException and is not stored.
    void AddRule(RefCntPtr<Attribute const> rule);
    std::vector<RefCntPtr<Attribute const>> const &GetRules() const { return m_rules; }

    std::vector<RefCntPtr<Attribute const>> FindAttributesContainingField(FieldName const &field) const override;
    void AddEncoding(RefCntPtr<Encoding> encoding) override;

protected:
    ~InMemoryStyles() override;

private:
    std::vector<RefCntPtr<Attribute const>> m_rules;
};

// Forwards to an IStyles and keeps it alive. Only the source of a move is
// left empty; calling it then raises the null-pointer LogicException.
class LUMSTYLEMODEL_API IStylesAdapter : public IAttributeRetriever {
public:
    explicit IStylesAdapter(IStyles &styles);
    IStylesAdapter(IStylesAdapter const &other);
    IStylesAdapter(IStylesAdapter &&other) noexcept;
    IStylesAdapter &operator=(IStylesAdapter const &other);
    // Swaps the two adapters' stores.
    IStylesAdapter &operator=(IStylesAdapter &&other) noexcept;
    ~IStylesAdapter() override;

    std::vector<RefCntPtr<Attribute const>> FindAttributesContainingField(FieldName const &field) const override;
    void SetEncoding(RefCntPtr<Encoding> encoding) override;

private:
    RefCntPtr<IStyles> m_styles;
};
