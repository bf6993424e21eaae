// Feeds arbitrary bytes to the style sheet reader: it must raise
// StyleDocumentError or read a document, never crash; what it reads must
// write out, read back rule for rule identical, and write the same bytes again.
// Also loads the bytes into a StyleSheet and a palette lookup, where an error
// must leave both as they were.
#include <lumstylemodel/lumstylemodel.h>
#include <lumstylemodel/StyleSheet.h>
#include <lumstylemodel/io/RuleIdentity.h>
#include <lumstylemodel/io/StyleDocuments.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

using namespace lumstylemodel::io;

[[noreturn]] void Fail(char const *what, std::string const &detail) {
    std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
    std::abort();
}

void CheckSameRules(StyleSheetDocument const &a, StyleSheetDocument const &b) {
    if (a.layers.size() != b.layers.size() || a.palettes.size() != b.palettes.size())
        Fail("layer or palette count", "");
    for (std::size_t i = 0; i < a.palettes.size(); ++i) {
        if (std::string const d = DescribePaletteDifference(a.palettes[i], b.palettes[i]); !d.empty())
            Fail("palette", d);
    }
    for (std::size_t layer = 0; layer < a.layers.size(); ++layer) {
        if (a.layers[layer].rules.size() != b.layers[layer].rules.size() ||
            !(a.layers[layer].name == b.layers[layer].name) ||
            a.layers[layer].stylesLevel != b.layers[layer].stylesLevel)
            Fail("layer", "");
        for (std::size_t rule = 0; rule < a.layers[layer].rules.size(); ++rule) {
            if (std::string const d =
                    DescribeRuleDifference(*a.layers[layer].rules[rule], *b.layers[layer].rules[rule]);
                !d.empty())
                Fail("rule", d);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const *data, std::size_t size) {
    std::string_view const text(reinterpret_cast<char const *>(data), size);
    StyleSheetDocument document;
    try {
        document = ReadStyleSheetDocument(text, "fuzz.json");
    } catch (StyleDocumentError const &) {
        // Loading the same bytes fails too, and changes nothing.
        RefCntPtr<StyleSheet> const sheet = MakeRefCnt<StyleSheet>();
        sheet->AddLayer(u"kept", 1);
        ColorPaletteLookup lookup(nullptr);
        try {
            LoadStyleSheet(*sheet, text, "fuzz.json", {.palettes = &lookup});
            Fail("load", "accepted what the reader refused");
        } catch (StyleDocumentError const &) {
        }
        if (sheet->GetLayerCount() != 1 || !lookup.GetCustomPalettes().empty())
            Fail("load", "an error changed the sheet or the lookup");
        return 0;
    }
    std::string const written = WriteStyleSheetDocument(document);
    StyleSheetDocument const again = ReadStyleSheetDocument(written, "written.json");
    CheckSameRules(document, again);
    if (WriteStyleSheetDocument(again) != written)
        Fail("canonical text", written);
    return 0;
}
