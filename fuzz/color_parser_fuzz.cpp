// The colour parser against a plain reading of its two forms, "#RRGGBB" and
// "#RRGGBBAA" in hex digits of either case; anything else is transparent
// black. What it accepts must write back to text that parses the same.
#include <lumstylemodel/foundation/Color.h>

#include "FuzzCheck.h"

#include <cstdint>
#include <string_view>

namespace {

int HexValue(char16_t c) {
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

ColorObject ReferenceParse(std::u16string_view text) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != u'#')
        return ColorObject();
    int channels[4] = {0, 0, 0, 255};
    for (std::size_t i = 1; i < text.size(); i += 2) {
        int const high = HexValue(text[i]);
        int const low = HexValue(text[i + 1]);
        if (high < 0 || low < 0)
            return ColorObject();
        channels[(i - 1) / 2] = high * 16 + low;
    }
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
