// The colour parser against a plain reading of its two forms, "#RRGGBB" and
// "#RRGGBBAA" in hex digits of either case; anything else is transparent
// black. What it accepts must write back to text that parses the same.
#include <lumstylemodel/foundation/Color.h>

#include "FuzzCheck.h"

#include <cctype>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

// Independent of the parser's digit decoding: the standard library reads each
// pair of hex digits.
ColorObject ReferenceParse(std::u16string_view text) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != u'#')
        return ColorObject();
    std::string digits;
    for (char16_t c : text.substr(1)) {
        if (c > 0x7F || !std::isxdigit(static_cast<unsigned char>(c)))
            return ColorObject();
        digits.push_back(static_cast<char>(c));
    }
    int channels[4] = {0, 0, 0, 255};
    for (std::size_t i = 0; i < digits.size(); i += 2)
        std::from_chars(digits.data() + i, digits.data() + i + 2, channels[i / 2], 16);
    return ColorObject::FromRGBA(channels[0], channels[1], channels[2], channels[3]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const *data, std::size_t size) {
    TString const text = TString::FromUtf8(std::string_view(reinterpret_cast<char const *>(data), size));
    ColorObject const color = ColorObjectParser::Parse(text);
    FUZZ_CHECK(color == ReferenceParse(text));
    FUZZ_CHECK(ColorObjectParser::Parse(color.String()) == color);
    // The writer's form: upper-case hex, alpha only when not opaque.
    FUZZ_CHECK(color.String().size() == (color.Alpha() == 255 ? 7 : 9));
    return 0;
}
