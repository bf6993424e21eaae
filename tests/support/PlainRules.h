// The smallest concrete rule of each kind, so that the behaviour of the base
// classes and of the rule stores can be tested on its own.
#pragma once

#include <lumstylemodel/Attribute.h>
#include <lumstylemodel/Encoding.h>

class PlainRule : public Attribute {
public:
    using Attribute::Attribute;
    Attribute *Clone() const override { return new PlainRule(*this); }
    bool IsFormat() const override { return true; }
    bool IsEncoding() const override { return false; }
};

class PlainEncoding : public Encoding {
public:
    PlainEncoding(StyleContext const &context, StyleAttribute attribute) : Encoding(context, attribute) {}
    Attribute *Clone() const override { return new PlainEncoding(*this); }
    StyleEncodingType GetType() const override { return StyleEncodingTypeText; }
    void Accept(ConstEncodingVisitor &) const override {}
    void Accept(EncodingVisitor &) override {}
};
