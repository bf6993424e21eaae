// Text and number conversions of TString against independent oracles: the C
// library's strtoll, strtoull, strtof and strtod on text that a plain
// reading of the documented grammar accepts. Also the UTF-8 round trip and
// the round trips of the number writers.
#include <lumstylemodel/foundation/TString.h>

#include "FuzzCheck.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <bit>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v'; }

// The text less surrounding blanks, when it is ASCII.
std::optional<std::string> TrimmedAscii(TString const &text) {
    std::u16string_view view = text;
    while (!view.empty() && IsBlank(view.front()))
        view.remove_prefix(1);
    while (!view.empty() && IsBlank(view.back()))
        view.remove_suffix(1);
    std::string ascii;
    for (char16_t c : view) {
        if (c > 0x7F)
            return std::nullopt;
        ascii.push_back(static_cast<char>(c));
    }
    return ascii;
}

int DigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    return 99;
}

// One optional sign (signed only), then one or more digits of the base; the
// value must fit.
std::optional<long long> ReferenceInteger(TString const &text, int base, bool isSigned) {
    if (base < 2 || base > 36)
        return std::nullopt;
    auto const ascii = TrimmedAscii(text);
    if (!ascii || ascii->empty())
        return std::nullopt;
    std::size_t first = 0;
    if ((*ascii)[0] == '+' || (*ascii)[0] == '-') {
        if (!isSigned)
            return std::nullopt;
        first = 1;
    }
    if (first == ascii->size())
        return std::nullopt;
    for (std::size_t i = first; i < ascii->size(); ++i)
        if (DigitValue((*ascii)[i]) >= base)
            return std::nullopt;
    errno = 0;
    char *end = nullptr;
    if (isSigned) {
        long long const value = std::strtoll(ascii->c_str(), &end, base);
        if (errno == ERANGE || value < INT_MIN || value > INT_MAX)
            return std::nullopt;
        FUZZ_CHECK(*end == '\0');
        return value;
    }
    unsigned long long const value = std::strtoull(ascii->c_str(), &end, base);
    if (errno == ERANGE || value > UINT_MAX)
        return std::nullopt;
    FUZZ_CHECK(*end == '\0');
    return static_cast<long long>(value);
}

struct ReferenceReal {
    bool good = false;
    bool outOfRange = false; // overflow or underflow: the C library sets ERANGE
    double value = 0;
};

// Digits, '.', exponent letters and signs only; one optional leading sign;
// the C library must read all of it to a finite value.
template <class F>
ReferenceReal ReadReal(TString const &text) {
    ReferenceReal result;
    auto const ascii = TrimmedAscii(text);
    if (!ascii || ascii->empty())
        return result;
    for (char c : *ascii)
        if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-'))
            return result;
    std::size_t const digitsAt = ((*ascii)[0] == '+' || (*ascii)[0] == '-') ? 1 : 0;
    if (digitsAt == ascii->size() || (*ascii)[digitsAt] == '+' || (*ascii)[digitsAt] == '-')
        return result;
    errno = 0;
    char *end = nullptr;
    F const value = sizeof(F) == sizeof(float) ? static_cast<F>(std::strtof(ascii->c_str(), &end))
                                               : static_cast<F>(std::strtod(ascii->c_str(), &end));
    if (*end != '\0')
        return result;
    result.outOfRange = errno == ERANGE;
    result.good = std::isfinite(value) && !result.outOfRange;
    result.value = value;
    return result;
}

template <class F>
void CheckReal(TString const &text) {
    bool ok = false;
    F const value = sizeof(F) == sizeof(float) ? static_cast<F>(text.toFloat(&ok)) : static_cast<F>(text.toDouble(&ok));
    ReferenceReal const expected = ReadReal<F>(text);
    if (!ok)
        FUZZ_CHECK(value == 0);
    if (expected.outOfRange) {
        // Overflow is bad text; what an underflow gives is left to the parser.
        if (std::isinf(expected.value))
            FUZZ_CHECK(!ok);
        if (ok)
            FUZZ_CHECK(std::isfinite(value));
        return;
    }
    FUZZ_CHECK(ok == expected.good);
    using Bits = std::conditional_t<sizeof(F) == 4, std::uint32_t, std::uint64_t>;
    if (ok)
        FUZZ_CHECK(std::bit_cast<Bits>(value) == std::bit_cast<Bits>(static_cast<F>(expected.value)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const *data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    int const base = input.ConsumeBool() ? 10 : input.ConsumeIntegralInRange(0, 40);
    auto const integer = input.ConsumeIntegral<std::int64_t>();
    double const real = input.ConsumeFloatingPoint<double>();
    std::string const bytes = input.ConsumeRemainingBytesAsString();

    TString const text = TString::FromUtf8(bytes);
    FUZZ_CHECK(TString::FromUtf8(text.ToUtf8()) == text);

    bool ok = false;
    int const signedValue = text.toInt(&ok, base);
    auto const expectedSigned = ReferenceInteger(text, base, true);
    FUZZ_CHECK(ok == expectedSigned.has_value());
    FUZZ_CHECK(signedValue == (ok ? *expectedSigned : 0));
    unsigned int const unsignedValue = text.toUInt(&ok, base);
    auto const expectedUnsigned = ReferenceInteger(text, base, false);
    FUZZ_CHECK(ok == expectedUnsigned.has_value());
    FUZZ_CHECK(unsignedValue == (ok ? static_cast<unsigned int>(*expectedUnsigned) : 0u));
    CheckReal<float>(text);
    CheckReal<double>(text);
    (void)text.split(u',', TString::SkipEmptyParts);

    // The writers read back.
    int const writtenBase = base >= 2 && base <= 36 ? base : 10;
    auto const narrow = static_cast<int>(integer);
    FUZZ_CHECK(TString::number(narrow, writtenBase).toInt(&ok, writtenBase) == narrow && ok);
    auto const unsignedNarrow = static_cast<unsigned int>(integer);
    FUZZ_CHECK(TString::number(unsignedNarrow, writtenBase).toUInt(&ok, writtenBase) == unsignedNarrow && ok);
    TString const realText = TString::number(real, 'g', 17);
    double const readBack = realText.toDouble(&ok);
    FUZZ_CHECK(ok == std::isfinite(real));
    if (ok)
        FUZZ_CHECK(readBack == real);
    return 0;
}
