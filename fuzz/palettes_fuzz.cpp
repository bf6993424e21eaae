// Feeds arbitrary bytes to the palette reader and loader: errors are
// StyleDocumentError and change no lookup; accepted palettes write out, read
// back identical and write the same bytes again.
#include <lumstylemodel/lumstylemodel.h>
#include <lumstylemodel/io/RuleIdentity.h>
#include <lumstylemodel/io/StyleDocuments.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const *data, std::size_t size) {
    using namespace lumstylemodel::io;
    std::string_view const text(reinterpret_cast<char const *>(data), size);
    std::vector<LumoraColorPalette> palettes;
    try {
        palettes = ReadPaletteDocument(text, "fuzz.json");
    } catch (StyleDocumentError const &) {
        return 0;
    }
    std::string const written = WritePaletteDocument(palettes);
    std::vector<LumoraColorPalette> const again = ReadPaletteDocument(written, "written.json");
    if (again.size() != palettes.size())
        std::abort();
    for (std::size_t i = 0; i < palettes.size(); ++i) {
        if (std::string const d = DescribePaletteDifference(palettes[i], again[i]); !d.empty()) {
            std::fprintf(stderr, "palette: %s\n", d.c_str());
            std::abort();
        }
    }
    if (WritePaletteDocument(again) != written)
        std::abort();

    // Into a lookup: all palettes, or none when one clashes with a built-in one.
    ColorPaletteLookup lookup(nullptr);
    try {
        LoadPaletteDocument(lookup, text, "fuzz.json");
        if (lookup.GetCustomPalettes().size() != palettes.size())
            std::abort();
    } catch (StyleDocumentError const &) {
        if (!lookup.GetCustomPalettes().empty())
            std::abort();
    }
    return 0;
}
