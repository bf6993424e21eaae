// Feeds arbitrary bytes to the text conversions and the colour parser: none
// may crash, and what they accept must read back the same.
#include <lumstylemodel/foundation/Color.h>
#include <lumstylemodel/foundation/TString.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const *data, std::size_t size) {
    std::string_view const bytes(reinterpret_cast<char const *>(data), size);
    TString const text = TString::FromUtf8(bytes);
    if (TString::FromUtf8(text.ToUtf8()) != text)
        std::abort();

    bool ok = false;
    int const integer = text.toInt(&ok);
    if (ok && TString::number(integer).toInt() != integer)
        std::abort();
    (void)text.toUInt(&ok, 16);
    (void)text.toFloat(&ok);
    (void)text.split(u',', TString::SkipEmptyParts);

    ColorObject const color = ColorObjectParser::Parse(text);
    if (ColorObjectParser::Parse(color.String()) != color)
        std::abort();
    return 0;
}
