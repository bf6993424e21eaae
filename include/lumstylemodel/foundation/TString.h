// UTF-16 text, message patterns and palette identifiers.
//
//   TString name(u"legend-color");
//   std::string utf8 = name.ToUtf8();
//   int width = TString(u" 42 ").toInt();        // 42
//   TString text = TFormatString(u"%1 of %2").arg(u"one").arg(2u).result();
#pragma once

#include <lumstylemodel/Export.h>
#include <lumstylemodel/foundation/Hash.h>

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// A UTF-16 text value. Comparison is exact, code unit by code unit; nothing is
// normalised or case-folded.
class LUMSTYLEMODEL_API TString {
public:
    enum SplitBehavior : std::int32_t {
        KeepEmptyParts = 0,
        SkipEmptyParts = 1
    };

    TString() = default;
    // A length of -1 reads up to the terminating NUL; a null pointer is the empty text.
    TString(char16_t const *text, int length = -1);
    TString(std::u16string text) : m_text(std::move(text)) {}
    explicit TString(std::u16string_view text) : m_text(text) {}

    TString &operator=(char16_t const *text);

    // Invalid UTF-8 sequences become U+FFFD.
    static TString FromUtf8(std::string_view utf8);
    // Unpaired surrogates become U+FFFD.
    std::string ToUtf8() const;

    int size() const { return static_cast<int>(m_text.size()); }
    int length() const { return size(); }
    bool IsEmpty() const { return m_text.empty(); }
    bool isEmpty() const { return m_text.empty(); }
    bool empty() const { return m_text.empty(); }
    void clear() { m_text.clear(); }

    char16_t at(int index) const { return m_text.at(static_cast<std::size_t>(index)); }
    char16_t &operator[](int index) { return m_text[static_cast<std::size_t>(index)]; }
    char16_t operator[](int index) const { return m_text[static_cast<std::size_t>(index)]; }
    char16_t const *data() const { return m_text.data(); }

    operator std::u16string_view() const { return m_text; }
    std::u16string const &str() const { return m_text; }

    TString &operator+=(TString const &other);
    TString &operator+=(char16_t const *other);
    friend TString operator+(TString left, TString const &right) { return left += right; }
    friend TString operator+(TString left, char16_t const *right) { return left += right; }

    // Byte comparison: the standard comparison of char16_t strings orders code
    // units one by one, which equality does not need.
    friend bool operator==(TString const &a, TString const &b) {
        return a.m_text.size() == b.m_text.size() &&
               std::memcmp(a.m_text.data(), b.m_text.data(), a.m_text.size() * sizeof(char16_t)) == 0;
    }
    friend bool operator==(TString const &a, char16_t const *b) {
        return std::u16string_view(a.m_text) == (b ? std::u16string_view(b) : std::u16string_view());
    }
    friend bool operator<(TString const &a, TString const &b) { return a.m_text < b.m_text; }

    // Integers in the given base (2 to 36), padded on the left to fieldWidth with fill.
    template <std::integral I>
    static TString number(I value, int base = 10, int fieldWidth = 0, char16_t fill = u' ') {
        if constexpr (std::is_signed_v<I>)
            return FromSigned(static_cast<long long>(value), base, fieldWidth, fill);
        else
            return FromUnsigned(static_cast<unsigned long long>(value), base, fieldWidth, fill);
    }
    // format 'g', 'e' or 'f' as in printf, so number(x, 'g', 17) is the text of %.17g.
    // The flag is accepted for interface compatibility and has no effect.
    static TString number(double value, char format = 'g', int precision = 6, bool flag = false);

    // The whole text less surrounding blanks must be one number; otherwise the
    // result is 0 and *ok (when given) is set false. Out-of-range values are bad text.
    int toInt(bool *ok = nullptr, int base = 10) const;
    unsigned int toUInt(bool *ok = nullptr, int base = 10) const;
    // Decimal or exponent form only: "inf", "nan" and hexadecimal floats are bad text.
    float toFloat(bool *ok = nullptr) const;
    double toDouble(bool *ok = nullptr) const;

    std::vector<TString> split(char16_t separator, SplitBehavior behavior = KeepEmptyParts) const;

private:
    static TString FromSigned(long long value, int base, int fieldWidth, char16_t fill);
    static TString FromUnsigned(unsigned long long value, int base, int fieldWidth, char16_t fill);

    std::u16string m_text;
};

template <>
struct std::hash<TString> {
    std::size_t operator()(TString const &text) const noexcept {
        return THash32(text.data(), 2ull * static_cast<unsigned long long>(text.size()), 0xDEADBEEFu);
    }
};

// Error messages use the same text type.
using TStringCore = TString;

// A message pattern with numbered placeholders "%1" to "%99". Each arg() call
// fills every occurrence of the lowest-numbered placeholder of the pattern not
// yet filled. Placeholders are looked up in the pattern only, never in the
// values already given, so a value containing "%2" stays as it is.
class LUMSTYLEMODEL_API TFormatString {
public:
    explicit TFormatString(TString pattern) : m_pattern(std::move(pattern)) {}
    TFormatString(char16_t const *pattern) : m_pattern(pattern) {}

    TFormatString &arg(TString const &value, int fieldWidth = 0, char16_t fill = u' ');
    TFormatString &arg(unsigned long long value, int fieldWidth = 0, int base = 10, char16_t fill = u' ');

    // The pattern with every filled placeholder replaced; unfilled ones stay as written.
    TString result() const;

private:
    TString m_pattern;
    // (placeholder number, value) in the order the values were given.
    std::vector<std::pair<int, TString>> m_values;
};

// The identifier of a colour palette ("lumora10_10_0").
class LUMSTYLEMODEL_API ColorPaletteID {
public:
    ColorPaletteID() = default;
    explicit ColorPaletteID(TString id) : m_id(std::move(id)) {}

    TString const &AsString() const { return m_id; }
    void Clear() { m_id.clear(); }
    bool IsEmpty() const { return m_id.IsEmpty(); }

    friend bool operator==(ColorPaletteID const &a, ColorPaletteID const &b) { return a.m_id == b.m_id; }

private:
    TString m_id;
};

template <>
struct std::hash<ColorPaletteID> {
    std::size_t operator()(ColorPaletteID const &id) const noexcept { return std::hash<TString>()(id.AsString()); }
};
