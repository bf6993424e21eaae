// Style rules and the rule store they come from.
//
//   RefCntPtr<Attribute> rule(MakeRefCnt<Format>(StyleContext(StyleElementPane), StyleAttribute(4)));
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

// The base of every style rule: a selector context, the property it sets, and an important flag.
// The destructor is protected, so outside code cannot put a rule on the stack or delete one
// directly; rules live as reference-counted objects, as the RefCntPtr example shows.
class LUMSTYLEMODEL_API Attribute : public RefCntObject {
public:
    Attribute(StyleContext const &styleContext, StyleAttribute attribute);
    Attribute(Attribute const &other);
    Attribute &operator=(Attribute const &other);

    // The copy operation of rules; the copy starts with its own count.
    virtual Attribute *Clone() const = 0;
    virtual bool IsFormat() const = 0;
    virtual bool IsEncoding() const = 0;
    // Each of these four is virtual, so a subclass can override the pair for its own kind.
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
    // Returns the same element as GetElement.
    StyleElement GetName() const { return m_styleContext.GetElement(); }
    StyleDataClass GetDataClass() const { return m_styleContext.GetDataClass(); }
    StylePseudoClass GetPseudoClassName() const { return m_styleContext.GetPseudoClass(); }
    FieldType GetFieldType() const { return m_styleContext.GetFieldType(); }
    StyleFieldScope GetFieldScope() const { return m_styleContext.GetFieldScope(); }
    std::vector<FieldName> const &GetFieldNames() const { return m_styleContext.GetFieldNames(); }
    TString const &GetID() const { return m_styleContext.GetID(); }
    TString const &GetClassNameW() const { return m_styleContext.GetClass(); }
    void SetID(TString const &id) { m_styleContext.SetID(id); }

    // Asks the context whether the rule is class specific, rather than testing the class text
    // itself.
    bool HasClassName() const { return m_styleContext.IsClassSpecific(); }
    // For data class, pseudo class and field scope, the value 0 means not given; field type uses
    // FieldTypeAny for that instead.
    bool HasDataClass() const { return GetDataClass() != 0; }
    bool HasPseudoClassName() const { return GetPseudoClassName() != 0; }
    bool HasFieldScope() const { return GetFieldScope() != 0; }
    bool HasFieldType() const { return GetFieldType() != FieldTypeAny; }
    // Column specific here means field specific in the context.
    bool IsColumnSpecific() const { return m_styleContext.IsFieldSpecific(); }

protected:
    ~Attribute() override;

private:
    StyleContext m_styleContext;
    StyleAttribute m_attribute;
    bool m_important = false;
};

// A reference-counted holder of a single StyleTheme value.
class LUMSTYLEMODEL_API StyleThemeProvider : public RefCntObject {
public:
    StyleThemeProvider() = default;
    // The copy constructor passes the source to the RefCntObject copy constructor along with the
    // theme.
    StyleThemeProvider(StyleThemeProvider const &other) : RefCntObject(other), m_theme(other.m_theme) {}
    // Only the theme is assigned; the RefCntObject part of the target is left untouched, so the
    // target keeps its own reference count.
    StyleThemeProvider &operator=(StyleThemeProvider const &other) {
        m_theme = other.m_theme;
        return *this;
    }

    StyleTheme GetStyleTheme() const { return m_theme; }
    void SetStyleTheme(StyleTheme theme) { m_theme = theme; }

protected:
    ~StyleThemeProvider() override;

private:
    // Theme 0 is the starting value until SetStyleTheme is called.
    StyleTheme m_theme = StyleTheme(0);
};
