// Style rules and the rule store they come from.
//
//   RefCntPtr<Attribute> rule(MakeRefCnt<Format>(StyleContext(StyleElement(11)), StyleAttribute(4)));
//   if (rule->IsFormat())
//       rule->AsFormat()->GetColor();
//   rule->AsEncoding();   // raises LogicException 0xF35C706C
//
// An Attribute is either a Format (one typed value) or an Encoding (a
// data-to-visual mapping); asking a rule for the other kind raises.
#pragma once

#include <lumstylemodel/Export.h>
#include <lumstylemodel/PaletteDeclarations.h>
#include <lumstylemodel/StyleContext.h>
#include <lumstylemodel/foundation/RefCnt.h>

#include <vector>

class Format;
class Encoding;

class LUMSTYLEMODEL_API Attribute : public RefCntObject {
public:
    Attribute(StyleContext const &styleContext, StyleAttribute attribute);
    Attribute(Attribute const &other);
    Attribute &operator=(Attribute const &other);

    // The copy operation of rules; the copy starts with its own count.
    virtual Attribute *Clone() const = 0;
    virtual bool IsFormat() const = 0;
    virtual bool IsEncoding() const = 0;
    virtual Format const *AsFormat() const;
    virtual Format *AsFormat();
    virtual Encoding const *AsEncoding() const;
    virtual Encoding *AsEncoding();

    // Selector, property and important flag; the rule kind is not compared.
    bool operator==(Attribute const &other) const;
    bool operator!=(Attribute const &other) const { return !(*this == other); }

    StyleContext const &GetStyleContext() const { return m_styleContext; }
    void SetStyleContext(StyleContext const &styleContext) { m_styleContext = styleContext; }
    StyleAttribute GetAttr() const { return m_attribute; }
    void SetAttr(StyleAttribute attribute) { m_attribute = attribute; }
    bool GetImportant() const { return m_important; }
    void SetImportant(bool important) { m_important = important; }

    StyleElement GetElement() const { return m_styleContext.GetElement(); }
    StyleElement GetName() const { return m_styleContext.GetElement(); }
    StyleDataClass GetDataClass() const { return m_styleContext.GetDataClass(); }
    StylePseudoClass GetPseudoClassName() const { return m_styleContext.GetPseudoClass(); }
    FieldType GetFieldType() const { return m_styleContext.GetFieldType(); }
    StyleFieldScope GetFieldScope() const { return m_styleContext.GetFieldScope(); }
    std::vector<FieldName> const &GetFieldNames() const { return m_styleContext.GetFieldNames(); }
    TString const &GetID() const { return m_styleContext.GetID(); }
    TString const &GetClassNameW() const { return m_styleContext.GetClass(); }
    void SetID(TString const &id) { m_styleContext.SetID(id); }

    bool HasClassName() const { return m_styleContext.IsClassSpecific(); }
    bool HasDataClass() const { return GetDataClass() != 0; }
    bool HasPseudoClassName() const { return GetPseudoClassName() != 0; }
    bool HasFieldScope() const { return GetFieldScope() != 0; }
    bool HasFieldType() const { return GetFieldType() != FieldTypeAny; }
    bool IsColumnSpecific() const { return m_styleContext.IsFieldSpecific(); }

protected:
    ~Attribute() override;

private:
    StyleContext m_styleContext;
    StyleAttribute m_attribute;
    bool m_important = false;
};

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

class LUMSTYLEMODEL_API StyleThemeProvider : public RefCntObject {
public:
    StyleThemeProvider() = default;
    StyleThemeProvider(StyleThemeProvider const &other) : RefCntObject(other), m_theme(other.m_theme) {}
    StyleThemeProvider &operator=(StyleThemeProvider const &other) {
        m_theme = other.m_theme;
        return *this;
    }

    StyleTheme GetStyleTheme() const { return m_theme; }
    void SetStyleTheme(StyleTheme theme) { m_theme = theme; }

protected:
    ~StyleThemeProvider() override;

private:
    StyleTheme m_theme = StyleTheme(0);
};
