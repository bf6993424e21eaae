// The rule kind that maps data to a visual channel.
#pragma once

#include <lumstylemodel/Attribute.h>
#include <lumstylemodel/Export.h>

class LUMSTYLEMODEL_API Encoding : public Attribute {
public:
    bool IsFormat() const override { return false; }
    bool IsEncoding() const override { return true; }
    Encoding const *AsEncoding() const override { return this; }
    Encoding *AsEncoding() override { return this; }

protected:
    Encoding(StyleContext const &styleContext, StyleAttribute attribute) : Attribute(styleContext, attribute) {}
    Encoding(Encoding const &) = default;
    ~Encoding() override;
};
