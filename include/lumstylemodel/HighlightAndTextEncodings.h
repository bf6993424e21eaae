// Highlight and text encodings: rules without settings of their own, so that
// a highlight or text rule can be stored, cloned, visited and found in the
// cascade like any other encoding.
//
//   auto text = MakeRefCnt<TextEncoding>(StyleContext(StyleElementPane), StyleAttribute(60));
//   text->GetType();          // StyleEncodingTypeText
//   text->IsCustomized();     // always true
#pragma once

#include <lumstylemodel/Encoding.h>
#include <lumstylemodel/Export.h>

class LUMSTYLEMODEL_API CategoricalHighlightEncoding : public Encoding {
public:
    CategoricalHighlightEncoding(StyleContext const &styleContext, StyleAttribute attribute);
    CategoricalHighlightEncoding(CategoricalHighlightEncoding const &other);

    Attribute *Clone() const override;
    StyleEncodingType GetType() const override { return StyleEncodingTypeCategoricalHighlight; }
    void Accept(ConstEncodingVisitor &visitor) const override;
    void Accept(EncodingVisitor &visitor) override;

private:
    ~CategoricalHighlightEncoding() override;
};

class LUMSTYLEMODEL_API TextEncoding : public Encoding {
public:
    TextEncoding(StyleContext const &styleContext, StyleAttribute attribute);
    TextEncoding(TextEncoding const &other);

    Attribute *Clone() const override;
    StyleEncodingType GetType() const override { return StyleEncodingTypeText; }
    void Accept(ConstEncodingVisitor &visitor) const override;
    void Accept(EncodingVisitor &visitor) override;

private:
    ~TextEncoding() override;
};
