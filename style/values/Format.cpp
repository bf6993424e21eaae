/*
 * Holds one attribute value as text and converts it on demand to bool, int, float, color,
 * orientation or rich text. The plain setters go through SetPlainValue, which also drops any
 * stored rich text so that GetRichText cannot return stale formatting. SetRichText keeps both the
 * formatted text and its plain string, so every getter still sees the current value.
 */
#include <lumstylemodel/Format.h>

#include <cmath>
#include <limits>

Format::Format(StyleContext const &styleContext, StyleAttribute attribute) : Attribute(styleContext, attribute) {}

// m_richText is uniquely owned, so the copy gets its own FormattedText instead of sharing one.
Format::Format(Format const &other)
    : Attribute(other), m_value(other.m_value),
      m_richText(other.m_richText ? std::make_unique<FormattedText>(*other.m_richText) : nullptr) {}

Format::~Format() = default;

Attribute *Format::Clone() const { return new Format(*this); }

void Format::SetPlainValue(TString value) {
    m_value = std::move(value);
    m_richText.reset();
}

// Empty text and "false" read as false and "true" reads as true. Any other text is parsed as a
// base-10 integer, so "0" is false and "2" is true.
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

namespace {
// The words SetFloat writes for the values that have no digits, as printf
// writes them, so that any reader of printf's forms reads them too.
constexpr char16_t const s_infinityWord[] = u"inf";
constexpr char16_t const s_negativeInfinityWord[] = u"-inf";
constexpr char16_t const s_nanWord[] = u"nan";
constexpr char16_t const s_negativeNanWord[] = u"-nan";
} // namespace

// The numeric parse is tried first. Only when it fails are the special words checked; "+inf" and
// "+nan" are read here but never written by SetFloat. Any other unparsable text yields 0.
float Format::GetFloat() const {
    bool ok = false;
    float const value = m_value.toFloat(&ok);
    if (ok)
        return value;
    if (m_value == s_infinityWord || m_value == u"+inf")
        return std::numeric_limits<float>::infinity();
    if (m_value == s_negativeInfinityWord)
        return -std::numeric_limits<float>::infinity();
    if (m_value == s_nanWord || m_value == u"+nan")
        return std::numeric_limits<float>::quiet_NaN();
    if (m_value == s_negativeNanWord)
        return -std::numeric_limits<float>::quiet_NaN();
    return 0.0f;
}

// Finite values are written with 17 significant digits of the widened double. Infinities and NaNs
// are written as words, and the sign of a NaN is kept.
void Format::SetFloat(float value) {
    if (std::isinf(value))
        SetPlainValue(value > 0 ? s_infinityWord : s_negativeInfinityWord);
    else if (std::isnan(value))
        SetPlainValue(std::signbit(value) ? s_negativeNanWord : s_nanWord);
    else
        SetPlainValue(TString::number(static_cast<double>(value), 'g', 17, false));
}

ColorObject Format::GetColor() const { return ColorObjectParser::Parse(m_value); }

void Format::SetColor(ColorObject const &color) { SetPlainValue(color.String()); }

Orientation Format::GetOrientation() const {
    // Only the first character is checked, so "horizontal" or any text starting with 'h' reads as
    // horizontal. Empty text, "auto" and anything else read as vertical.
    return !m_value.IsEmpty() && m_value[0] == u'h' ? OrientationHorizontal : OrientationVertical;
}

void Format::SetOrientation(Orientation orientation) {
    // Every value other than vertical, OrientationAuto included, is written as "horizontal".
    SetPlainValue(orientation != OrientationVertical ? u"horizontal" : u"vertical");
}

void Format::SetString(TString const &value) { SetPlainValue(value); }

// Without stored rich text, the plain value is wrapped as unformatted text.
FormattedText Format::GetRichText() const { return m_richText ? *m_richText : FormattedText(m_value); }

// The copy and its string are built before any member changes, so an exception from either leaves
// the Format as it was.
void Format::SetRichText(FormattedText const &richText) {
    auto copy = std::make_unique<FormattedText>(richText);
    m_value = copy->ToString();
    m_richText = std::move(copy);
}
