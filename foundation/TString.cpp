/*
 * A UTF-16 text type with conversion to and from UTF-8, number formatting and parsing, splitting,
 * and a formatter for "%N" placeholders. Parsing trims ASCII blanks, copies the rest to ASCII, and
 * passes the digits to std::from_chars, with its own checks for signs and range; any failure
 * returns zero and sets *ok to false. FromUtf8 and ToUtf8 never fail: ill-formed input and lone
 * surrogates become U+FFFD. TFormatString binds each arg to the lowest placeholder number that has
 * no value yet, and result substitutes all values in one pass over the pattern.
 */
#include <lumstylemodel/foundation/Hash.h>
#include <lumstylemodel/foundation/TString.h>

#include "foundation/Utf8.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>

namespace {

constexpr char16_t s_replacement = 0xFFFD;

// Only these six ASCII blanks are trimmed; any other space character stays and then fails the
// ASCII check.
bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v'; }

// The text less surrounding blanks, as ASCII: in the stack buffer when it
// fits, else in heap (a number may carry any count of leading zeros or
// decimals). False when a non-ASCII code unit remains; no number has one.
bool TrimmedAscii(std::u16string_view text, char *stack, std::size_t capacity, std::string &heap,
                  std::string_view &ascii) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    char *buffer = stack;
    // Up to capacity code units after trimming fit the caller's stack buffer; longer texts are
    // copied into heap instead.
    if (end - begin > capacity) {
        heap.resize(end - begin);
        buffer = heap.data();
    }
    // On a non-ASCII unit this returns early, leaving ascii unset and the buffer partly written;
    // callers read ascii only after a true result.
    for (std::size_t i = begin; i < end; ++i) {
        if (text[i] > 0x7F)
            return false;
        buffer[i - begin] = static_cast<char>(text[i]);
    }
    ascii = std::string_view(buffer, end - begin);
    return true;
}

template <class T>
T ParseInteger(std::u16string_view text, bool *ok, int base, bool allowSign) {
    char stack[128];
    std::string heap;
    std::string_view ascii;
    T value{};
    // Because && short-circuits, a base outside 2 to 36 fails before the text is read.
    bool good = base >= 2 && base <= 36 && TrimmedAscii(text, stack, sizeof stack, heap, ascii) && !ascii.empty();
    if (good) {
        char const *first = ascii.data();
        char const *last = first + ascii.size();
        bool negative = false;
        if (*first == '+' || *first == '-') {
            negative = *first == '-';
            good = allowSign;
            ++first;
        }
        // from_chars takes its own minus sign only for signed types, so a sign
        // followed by another sign or nothing is caught here.
        if (good && first != last && *first != '+' && *first != '-') {
            // The digits are read as unsigned, so from_chars sees no sign; the sign was taken once
            // above, and the range check below applies it.
            std::make_unsigned_t<T> magnitude{};
            auto [end, error] = std::from_chars(first, last, magnitude, base);
            good = error == std::errc() && end == last;
            if (good) {
                using U = std::make_unsigned_t<T>;
                if constexpr (std::is_signed_v<T>) {
                    // For int, a negative text may reach 2147483648 and a positive one only
                    // 2147483647.
                    U const limit = negative ? U(std::numeric_limits<T>::max()) + 1 : U(std::numeric_limits<T>::max());
                    good = magnitude <= limit;
                    // U(0) - magnitude wraps, so a magnitude of 2147483648 becomes INT_MIN.
                    if (good)
                        value = negative ? static_cast<T>(U(0) - magnitude) : static_cast<T>(magnitude);
                } else {
                    // A magnitude too large for an unsigned type already failed in from_chars, for
                    // example "4294967296" as unsigned int.
                    value = magnitude;
                }
            }
        } else {
            good = false;
        }
    }
    // Partial or overflowing input never leaks a value; every failure returns zero.
    if (!good)
        value = T{};
    if (ok)
        *ok = good;
    return value;
}

template <class F>
F ParseFloat(std::u16string_view text, bool *ok) {
    char stack[128];
    std::string heap;
    std::string_view ascii;
    F value{};
    bool good = TrimmedAscii(text, stack, sizeof stack, heap, ascii) && !ascii.empty();
    if (good) {
        // Only digits, '.', 'e', 'E' and signs pass, so "inf", "nan" and hexadecimal forms never
        // reach from_chars.
        good = std::all_of(ascii.begin(), ascii.end(), [](char c) {
            return (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
        });
    }
    if (good) {
        char const *const begin = ascii.data();
        char const *const last = begin + ascii.size();
        char const *first = begin;
        if (*first == '+')
            ++first;
        // A sign after the optional '+' would be a second sign.
        good = first != last && *first != '+' && !(first != begin && *first == '-');
        if (good) {
            auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
            // An exponent out of range fails through the error code; isfinite refuses any infinite
            // or NaN result. Example: " +1.5e3 " trims to "+1.5e3", the '+' is skipped, and the
            // value is 1500.
            good = error == std::errc() && end == last && std::isfinite(value);
        }
    }
    if (!good)
        value = F{};
    if (ok)
        *ok = good;
    return value;
}

// Fills on the left up to fieldWidth; a zero or negative width, or digits already that long, leave
// them unchanged. Example: "7", width 3, fill '0' gives "007".
TString Pad(std::u16string digits, int fieldWidth, char16_t fill) {
    if (fieldWidth > 0 && digits.size() < static_cast<std::size_t>(fieldWidth))
        digits.insert(0, static_cast<std::size_t>(fieldWidth) - digits.size(), fill);
    return TString(std::move(digits));
}

// Each char becomes one code unit, which holds for the ASCII that to_chars and snprintf write
// here.
std::u16string Widen(char const *first, char const *last) { return std::u16string(first, last); }

} // namespace

// A null pointer leaves the text empty; a negative length reads up to the terminating null.
TString::TString(char16_t const *text, int length) {
    if (text == nullptr)
        return;
    if (length < 0)
        m_text.assign(text);
    else
        m_text.assign(text, static_cast<std::size_t>(length));
}

TString &TString::operator=(char16_t const *text) {
    if (text)
        m_text.assign(text);
    else
        m_text.clear();
    return *this;
}

// The lead byte gives the sequence length: 0xC0-0xDF two, 0xE0-0xEF three, 0xF0-0xF7 four. A stray
// continuation byte or a lead of 0xF8-0xFF gives one U+FFFD and moves one byte on.
TString TString::FromUtf8(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    auto const n = utf8.size();
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(utf8[k]); };
    while (i < n) {
        unsigned char const lead = byte(i);
        char32_t cp = 0;
        std::size_t extra = 0;
        char32_t minimum = 0;
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            cp = lead & 0x1F;
            extra = 1;
            minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            cp = lead & 0x0F;
            extra = 2;
            minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            cp = lead & 0x07;
            extra = 3;
            minimum = 0x10000;
        } else {
            out.push_back(s_replacement);
            ++i;
            continue;
        }
        std::size_t k = 1;
        // Stops at the first byte that is not a continuation, or at the end of the input; k then
        // counts the lead plus the continuations read.
        for (; k <= extra && i + k < n && (byte(i + k) & 0xC0) == 0x80; ++k)
            cp = (cp << 6) | (byte(i + k) & 0x3F);
        // The minimum refuses overlong forms: C0 80 decodes to 0, below 0x80, so both bytes become
        // a single U+FFFD.
        if (k <= extra || cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(s_replacement);
            // Only the bytes read are skipped, so the byte that cut a sequence short is decoded
            // afresh as a new lead.
            i += k;
            continue;
        }
        i += k;
        // Example: U+1F600 less 0x10000 is 0xF600, written as the pair D83D DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return TString(std::move(out));
}

std::string TString::ToUtf8() const {
    std::string out;
    out.reserve(m_text.size());
    auto const n = m_text.size();
    for (std::size_t i = 0; i < n; ++i) {
        char32_t cp = m_text[i];
        // A high surrogate counts only when a low one follows. Example: D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = 0x1F600.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < n && m_text[i + 1] >= 0xDC00 && m_text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (m_text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            // Lone high or low surrogates are written as U+FFFD, so the output is always
            // well-formed UTF-8.
            cp = s_replacement;
        }
        lumstylemodel::detail::AppendUtf8CodePoint(out, cp);
    }
    return out;
}

TString &TString::operator+=(TString const &other) {
    m_text += other.m_text;
    return *this;
}

TString &TString::operator+=(char16_t const *other) {
    if (other)
        m_text += other;
    return *this;
}

// The 72-byte buffer holds 64 binary digits plus a sign; base is clamped to 2 to 36.
TString TString::FromSigned(long long value, int base, int fieldWidth, char16_t fill) {
    char buffer[72];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::clamp(base, 2, 36));
    (void)error;
    // Zeros go between the sign and the digits, so the text stays a number.
    if (value < 0 && fill == u'0')
        return TString(u"-") + Pad(Widen(buffer + 1, end), fieldWidth - 1, fill);
    return Pad(Widen(buffer, end), fieldWidth, fill);
}

TString TString::FromUnsigned(unsigned long long value, int base, int fieldWidth, char16_t fill) {
    char buffer[72];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::clamp(base, 2, 36));
    (void)error;
    return Pad(Widen(buffer, end), fieldWidth, fill);
}

TString TString::number(double value, char format, int precision, bool /*flag*/) {
    // The spec is "%.*g" unless format is one of e, E, f, F, g, G, which takes the place of 'g'.
    char spec[8] = {'%', '.', '*', 'g', 0};
    if (format == 'e' || format == 'E' || format == 'f' || format == 'F' || format == 'g' || format == 'G')
        spec[3] = format;
    char buffer[512];
    // snprintf returns the untruncated length, or a negative value on error, so the count is
    // clamped to what the buffer holds.
    int const written = std::snprintf(buffer, sizeof buffer, spec, std::clamp(precision, 0, 99), value);
    return TString(Widen(buffer, buffer + std::clamp(written, 0, int(sizeof buffer) - 1)));
}

int TString::toInt(bool *ok, int base) const { return ParseInteger<int>(m_text, ok, base, true); }

unsigned int TString::toUInt(bool *ok, int base) const { return ParseInteger<unsigned int>(m_text, ok, base, false); }

float TString::toFloat(bool *ok) const { return ParseFloat<float>(m_text, ok); }

double TString::toDouble(bool *ok) const { return ParseFloat<double>(m_text, ok); }

// Example: "a,,b" on ',' gives "a", "", "b", or "a", "b" when skipping empty parts. An empty text
// gives one empty part, or none when skipping.
std::vector<TString> TString::split(char16_t separator, SplitBehavior behavior) const {
    std::vector<TString> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t const at = m_text.find(separator, start);
        std::size_t const end = at == std::u16string::npos ? m_text.size() : at;
        if (end > start || behavior != SkipEmptyParts)
            parts.emplace_back(std::u16string_view(m_text).substr(start, end - start));
        if (at == std::u16string::npos)
            break;
        start = at + 1;
    }
    return parts;
}

namespace {

// Calls visit(position, width, number) for each placeholder "%N" or "%NN" (N a
// digit, number 1 to 99) of the text, in order.
template <class Visit>
void ForEachPlaceholder(std::u16string_view text, Visit visit) {
    auto isDigit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
    // A '%' in the last position cannot start a placeholder.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'%' || !isDigit(text[i + 1]))
            continue;
        int number = text[i + 1] - u'0';
        std::size_t width = 2;
        if (i + 2 < text.size() && isDigit(text[i + 2])) {
            number = number * 10 + (text[i + 2] - u'0');
            width = 3;
        }
        // "%0" and "%00" are not placeholders, but their digits are still stepped over.
        if (number > 0)
            visit(i, width, number);
        // At most two digits are read: "%123" is placeholder 12 followed by a literal '3'.
        i += width - 1;
    }
}

} // namespace

// The value goes to the lowest placeholder number that has none yet. Example: in "%2 of %1", the
// first arg fills %1 and the second fills %2.
TFormatString &TFormatString::arg(TString const &value, int fieldWidth, char16_t fill) {
    int next = 0;
    ForEachPlaceholder(m_pattern, [&](std::size_t, std::size_t, int number) {
        bool const filled = std::any_of(m_values.begin(), m_values.end(),
                                        [number](auto const &entry) { return entry.first == number; });
        if (!filled && (next == 0 || number < next))
            next = number;
    });
    // With every placeholder filled, the value is dropped.
    if (next == 0)
        return *this;
    std::u16string padded = value.str();
    if (fieldWidth > 0 && padded.size() < static_cast<std::size_t>(fieldWidth))
        padded.insert(0, static_cast<std::size_t>(fieldWidth) - padded.size(), fill);
    m_values.emplace_back(next, TString(std::move(padded)));
    return *this;
}

TFormatString &TFormatString::arg(unsigned long long value, int fieldWidth, int base, char16_t fill) {
    // The number is first turned into text through TString::number, then bound by the text
    // overload with its defaults.
    return arg(TString::number(value, base, fieldWidth, fill));
}

// Every occurrence of a number gets the same value: "%1 %1" repeats it.
TString TFormatString::result() const {
    std::u16string_view const pattern = m_pattern;
    std::u16string out;
    out.reserve(pattern.size());
    std::size_t copied = 0;
    ForEachPlaceholder(pattern, [&](std::size_t position, std::size_t width, int number) {
        auto const found = std::find_if(m_values.begin(), m_values.end(),
                                        [number](auto const &entry) { return entry.first == number; });
        // A placeholder without a value stays in the output as written, because copied does not
        // move past it.
        if (found == m_values.end())
            return;
        out.append(pattern.substr(copied, position - copied));
        out.append(found->second.str());
        copied = position + width;
    });
    out.append(pattern.substr(copied));
    return TString(std::move(out));
}
