// The rule kind that carries one typed style value, stored as text.
//
//   auto rule = MakeRefCnt<Format>(StyleContext(StyleElementPane), StyleAttribute(4));
//   rule->SetInt(-42);        // stored as "-42"
//   rule->GetInt();           // -42
//   rule->SetColor(ColorObject(255, 0, 0));
//   rule->GetString();        // "#FF0000"
//
// Whatever the type, the value is one text: the setters write a fixed form and
// the getters parse it, so reading a value with another type than it was
// written with gives what the text conversions give (0, false, vertical or
// transparent black for text that does not parse). Rich text is kept beside
// the text only while the text is its plain form: every setter but
// SetRichText drops it.
#pragma once

#include <lumstylemodel/Attribute.h>
#include <lumstylemodel/Export.h>
#include <lumstylemodel/StyleEnumerations.h>
#include <lumstylemodel/foundation/Color.h>
#include <lumstylemodel/foundation/FormattedText.h>
#include <lumstylemodel/foundation/TString.h>

#include <memory>

class LUMSTYLEMODEL_API Format final : public Attribute {
public:
    // An empty value and no rich text.
    Format(StyleContext const &styleContext, StyleAttribute attribute);

    // The only copy: same selector, property, important flag and value, its
    // own copy of the rich text, and its own reference count.
    Attribute *Clone() const override;
    bool IsFormat() const override { return true; }
    bool IsEncoding() const override { return false; }
    Format const *AsFormat() const override { return this; }
    Format *AsFormat() override { return this; }

    // "true" and "false" read as such, the empty text as false, any other
    // text as a decimal integer that is non-zero.
    bool GetBool() const;
    void SetBool(bool value);
    int GetInt() const;
    void SetInt(int value);
    // A decimal number, or one of the words "inf", "+inf", "-inf", "nan",
    // "+nan", "-nan"; any other text reads as 0.
    float GetFloat() const;
    // Written with 17 significant digits, infinities as "inf" and "-inf" and
    // NaN as "nan" or "-nan" (printf's forms), so GetFloat gives every value
    // back, the sign of zero and of NaN included.
    void SetFloat(float value);
    ColorObject GetColor() const;
    void SetColor(ColorObject const &color);
    // Horizontal when the text begins with a lower-case 'h', else vertical
    // (the empty text included).
    Orientation GetOrientation() const;
    // "horizontal" for any value but OrientationVertical.
    void SetOrientation(Orientation orientation);
    TString const &GetString() const { return m_value; }
    void SetString(TString const &value);

    // The stored rich text, or rich text made from the plain value.
    FormattedText GetRichText() const;
    // Stores a copy and sets the value to its plain text.
    void SetRichText(FormattedText const &richText);
    bool HasRichText() const { return m_richText != nullptr; }
    void ClearRichText() { m_richText.reset(); }

private:
    Format(Format const &other);
    Format &operator=(Format const &) = delete;
    ~Format() override;

    void SetPlainValue(TString value);

    TString m_value;
    std::unique_ptr<FormattedText> m_richText;
};
