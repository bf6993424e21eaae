// Every word table against a plain reference built from its own rows: strict
// and lenient decoding of any text (a stored word or arbitrary bytes), and
// encoding of any value.
#include <lumstylemodel/StylesEnumEncoding.h>

#include "FuzzCheck.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

// Checks one table's key invariants, then its decoding and encoding against a reference rebuilt
// from the table's own keys and words.
template <class Table>
void CheckTable(Table const &table, FuzzedDataProvider &input) {
    using Enum = decltype(table.GetDefaultEncoding());
    // Keys must come sorted and without repeats; the binary search below relies on that order.
    std::vector<Enum> const keys = table.GetKeys();
    FUZZ_CHECK(std::is_sorted(keys.begin(), keys.end()));
    FUZZ_CHECK(std::adjacent_find(keys.begin(), keys.end()) == keys.end());

    // The reference: the rows as (value, word), ascending.
    std::vector<std::pair<Enum, TString>> rows;
    for (Enum key : keys)
        rows.emplace_back(key, table.Encode(key));

    TString word;
    // Half the time, when the table has rows, the word is one it stores, so matches are frequent;
    // otherwise it is up to 32 random bytes read as UTF-8.
    if (!rows.empty() && input.ConsumeBool())
        word = rows[input.ConsumeIntegralInRange<std::size_t>(0, rows.size() - 1)].second;
    else
        word = TString::FromUtf8(input.ConsumeRandomLengthString(32));
    // Rows are in ascending key order, so duplicate words resolve to their lowest value: if values
    // 2 and 5 share a word, 2 is expected.
    std::optional<Enum> expected;
    for (auto const &[value, text] : rows) {
        if (text == word) {
            expected = value;
            break;
        }
    }
    // Strict decoding must return the expected value, or throw XMLEnumDecodingException exactly
    // when no row matches; lenient decoding falls back to the default encoding instead.
    try {
        Enum const strict = table.Decode(word, true);
        FUZZ_CHECK(expected && strict == *expected);
    } catch (XMLEnumDecodingException const &) {
        FUZZ_CHECK(!expected);
    }
    FUZZ_CHECK(table.Decode(word, false) == (expected ? *expected : table.GetDefaultEncoding()));

    // Any 32-bit integer is cast to the enum, so most values have no row, and encoding must throw
    // XMLEnumEncodingException exactly for those.
    auto const value = static_cast<Enum>(input.ConsumeIntegral<std::int32_t>());
    bool const hasRow = std::binary_search(keys.begin(), keys.end(), value);
    try {
        TString const encoded = table.Encode(value);
        FUZZ_CHECK(hasRow);
        // Decoding the word gives the first value with that word.
        Enum const decoded = table.Decode(encoded, true);
        // Decoding picks the lowest value with that word, so the result may be below value but
        // never above it, and it must encode to the same word.
        FUZZ_CHECK(decoded <= value && table.Encode(decoded) == encoded);
    } catch (XMLEnumEncodingException const &) {
        FUZZ_CHECK(!hasRow);
    }
}

// Edits up to four rows of a copy, with keys -2 to 40 and words of up to 8 bytes. This can add
// keys or duplicate words, and the copy must still pass the same checks.
template <class Table>
void CheckCopy(Table const &table, FuzzedDataProvider &input) {
    // Own tables: a copy whose rows the input rewrites must agree with the reference too.
    Table copy = table;
    using Enum = decltype(table.GetDefaultEncoding());
    int const edits = input.ConsumeIntegralInRange(0, 4);
    for (int i = 0; i < edits; ++i)
        copy[static_cast<Enum>(input.ConsumeIntegralInRange<std::int32_t>(-2, 40))] =
            TString::FromUtf8(input.ConsumeRandomLengthString(8));
    CheckTable(copy, input);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const *data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    using namespace StylesEnumEncoding;
    // Each input checks one table. Case 24 builds a fresh PaletteTypeEncodings instead of a
    // singleton and checks it either as is or through an edited copy.
    switch (input.ConsumeIntegralInRange(0, 24)) {
    case 0: CheckTable(AnimationOnEncodings::sSingleton, input); break;
    case 1: CheckTable(AnimationStyleEncodings::sSingleton, input); break;
    case 2: CheckTable(BodyTypeEncodings::sSingleton, input); break;
    case 3: CheckTable(BorderStyleEncodings::sSingleton, input); break;
    case 4: CheckTable(BoxplotStyleEncodings::sSingleton, input); break;
    case 5: CheckTable(ColorModeEncodings::sSingleton, input); break;
    case 6: CheckTable(FontWeightEncodings::sSingleton, input); break;
    case 7: CheckTable(HAlignEncodings::sSingleton, input); break;
    case 8: CheckTable(LineEndEncodings::sSingleton, input); break;
    case 9: CheckTable(LineEndSizeEncodings::sSingleton, input); break;
    case 10: CheckTable(LineInterpolationModeEncodings::sSingleton, input); break;
    case 11: CheckTable(RenderLinePatternEncodings::sSingleton, input); break;
    case 12: CheckTable(LineVisibilityEncodings::sSingleton, input); break;
    case 13: CheckTable(MarkLabelsModeEncodings::sSingleton, input); break;
    case 14: CheckTable(MarkLabelsScopeEncodings::sSingleton, input); break;
    case 15: CheckTable(MarkMarkersModeEncodings::sSingleton, input); break;
    case 16: CheckTable(OrientationEncodings::sSingleton, input); break;
    case 17: CheckTable(RoundingEncodings::sSingleton, input); break;
    case 18: CheckTable(StylesLinePatternEncodings::sSingleton, input); break;
    case 19: CheckTable(LumoraFontStyleEncodings::sSingleton, input); break;
    case 20: CheckTable(TextDecorationEncodings::sSingleton, input); break;
    case 21: CheckTable(TextWrapModeEncodings::sSingleton, input); break;
    case 22: CheckTable(VAlignEncodings::sSingleton, input); break;
    case 23: CheckTable(WhiskerEndEncodings::sSingleton, input); break;
    case 24:
        if (input.ConsumeBool())
            CheckTable(PaletteTypeEncodings(), input);
        else
            CheckCopy(PaletteTypeEncodings(), input);
        break;
    }
    return 0;
}
