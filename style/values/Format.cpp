#include <lumstylemodel/Format.h>

Format::Format(StyleContext const &styleContext, StyleAttribute attribute) : Attribute(styleContext, attribute) {}

Format::Format(Format const &other)
    : Attribute(other), m_value(other.m_value),
      m_richText(other.m_richText ? std::make_unique<FormattedText>(*other.m_richText) : nullptr) {}

Format::~Format() = default;

Attribute *Format::Clone() const { return new Format(*this); }

void Format::SetPlainValue(TString value) {
    m_value = std::move(value);
    m_richText.reset();
}

bool Format::GetBool() const {
    if (m_value.IsEmpty() || m_value == u"false")
        return false;
    if (m_value == u"true")
        return true;
    return m_value.toInt(nullptr, 10) != 0;
}

void Format::SetBool(bool value) { SetPlainValue(value ? u"true" : u"false"); }

int Format::GetInt() const { return m_value.toInt(nullptr, 10); }

void Format::SetInt(int value) { SetPlainValue(TString::number(value, 10, 0, u' ')); }

float Format::GetFloat() const { return m_value.toFloat(nullptr); }

void Format::SetFloat(float value) { SetPlainValue(TString::number(static_cast<double>(value), 'g', 17, false)); }

ColorObject Format::GetColor() const { return ColorObjectParser::Parse(m_value); }

void Format::SetColor(ColorObject const &color) { SetPlainValue(color.String()); }

Orientation Format::GetOrientation() const {
    return !m_value.IsEmpty() && m_value[0] == u'h' ? OrientationHorizontal : OrientationVertical;
}

void Format::SetOrientation(Orientation orientation) {
    SetPlainValue(orientation != OrientationVertical ? u"horizontal" : u"vertical");
}

void Format::SetString(TString const &value) { SetPlainValue(value); }

FormattedText Format::GetRichText() const { return m_richText ? *m_richText : FormattedText(m_value); }

void Format::SetRichText(FormattedText const &richText) {
    auto copy = std::make_unique<FormattedText>(richText);
    m_value = copy->ToString();
    m_richText = std::move(copy);
}
