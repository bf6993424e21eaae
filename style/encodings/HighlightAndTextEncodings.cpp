/*
 * Defines two encodings that add nothing to the Encoding base beyond copying and visitor dispatch.
 * Clone returns a heap copy made by the defaulted copy constructor. Each Accept overload calls the
 * visitor method named for its own type: the const overload serves read-only visitors, and the
 * other serves visitors that may change the encoding.
 */
#include <lumstylemodel/HighlightAndTextEncodings.h>

CategoricalHighlightEncoding::CategoricalHighlightEncoding(StyleContext const &styleContext, StyleAttribute attribute)
    : Encoding(styleContext, attribute) {}

CategoricalHighlightEncoding::CategoricalHighlightEncoding(CategoricalHighlightEncoding const &other) = default;

CategoricalHighlightEncoding::~CategoricalHighlightEncoding() = default;

// The copy keeps its concrete type even when reached through an Attribute pointer, because this
// override constructs the derived class.
Attribute *CategoricalHighlightEncoding::Clone() const { return new CategoricalHighlightEncoding(*this); }

void CategoricalHighlightEncoding::Accept(ConstEncodingVisitor &visitor) const {
    visitor.VisitCategoricalHighlight(*this);
}

void CategoricalHighlightEncoding::Accept(EncodingVisitor &visitor) { visitor.VisitCategoricalHighlight(*this); }

TextEncoding::TextEncoding(StyleContext const &styleContext, StyleAttribute attribute)
    : Encoding(styleContext, attribute) {}

TextEncoding::TextEncoding(TextEncoding const &other) = default;

TextEncoding::~TextEncoding() = default;

Attribute *TextEncoding::Clone() const { return new TextEncoding(*this); }

void TextEncoding::Accept(ConstEncodingVisitor &visitor) const { visitor.VisitText(*this); }

void TextEncoding::Accept(EncodingVisitor &visitor) { visitor.VisitText(*this); }
