/*
 * Tests the JSON readers and writers for style sheets, palettes and preferences. Random sheets
 * must survive a write, read and write with the same bytes. Shipped files and benchmark sheets
 * must keep their canonical bytes, which are checked by size and XXH3-64 digest. Malformed
 * documents must throw a StyleDocumentError whose kind and JSON pointer name the fault. Loading
 * into a StyleSheet, a ColorPaletteLookup or a preference store must be all or nothing.
 * CaptureDocumentError runs a callable and yields the error it threw, which the tests check for
 * presence and then read through ->.
 */
#include <lumstylemodel/lumstylemodel.h>
#include <lumstylemodel/io/RuleIdentity.h>
#include <lumstylemodel/io/StyleDocuments.h>

#include "bench/ChartStyleSheet.h"
#include "support/RandomStyleRules.h"
#include "support/SessionPreferences.h"
#include "support/StyleDocumentErrors.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#define XXH_INLINE_ALL
#include <xxhash.h>

namespace {

using namespace lumstylemodel::io;
using testdocs::CaptureDocumentError;
using Kind = StyleDocumentError::Kind;

// This is the folder of shipped example documents, fixed at build time. Its parent_path() reaches
// the sibling example folders (charts, real-data) and, one level higher,
// chart/default.styles.json.
std::filesystem::path const s_examples = LUMSTYLEMODEL_EXAMPLE_DOCUMENTS;

// Compares two sheets layer by layer and rule by rule. ASSERT_EQ on the sizes stops before
// indexing past the shorter list. DescribeRuleDifference and DescribePaletteDifference return ""
// for equal items, so a mismatch prints a description rather than a bare false. The property
// vocabulary is not compared here; the round-trip test catches it through the byte comparison of
// the rewritten text.
void ExpectSameRules(StyleSheetDocument const &expected, StyleSheetDocument const &actual) {
    ASSERT_EQ(expected.layers.size(), actual.layers.size());
    for (std::size_t layer = 0; layer < expected.layers.size(); ++layer) {
        StyleLayerDocument const &a = expected.layers[layer];
        StyleLayerDocument const &b = actual.layers[layer];
        EXPECT_EQ(a.name, b.name);
        EXPECT_EQ(a.stylesLevel, b.stylesLevel);
        ASSERT_EQ(a.rules.size(), b.rules.size());
        for (std::size_t rule = 0; rule < a.rules.size(); ++rule) {
            // The trace names the layer and rule index, so a failing difference reports where it
            // is.
            SCOPED_TRACE("layer " + std::to_string(layer) + " rule " + std::to_string(rule));
            EXPECT_EQ(DescribeRuleDifference(*a.rules[rule], *b.rules[rule]), "");
        }
    }
    ASSERT_EQ(expected.palettes.size(), actual.palettes.size());
    for (std::size_t i = 0; i < expected.palettes.size(); ++i)
        EXPECT_EQ(DescribePaletteDifference(expected.palettes[i], actual.palettes[i]), "");
}

// ---- The property test: random sheets of every rule kind, both directions ----

StyleSheetDocument RandomSheet(std::uint32_t seed) {
    // Builds the same sheet for the same seed. The canonical-text test stores digests of these
    // sheets, so any change to the number or order of draws below changes the text and fails that
    // test even if reading and writing are still correct.
    testrules::RandomRules random(seed);
    StyleSheetDocument sheet;
    sheet.properties.Add("color", StyleAttribute(4));
    // This property carries the "line-pattern" word table, so rules on it can hold a word instead
    // of a number.
    sheet.properties.Add("pattern", StyleAttribute(32), "line-pattern");
    // The name holds a space, a tilde, a slash and double quotes, which JSON strings and JSON
    // pointers must escape. This exercises escaping in keys and in error pointers.
    sheet.properties.Add("wrap ~/\"names\"", StyleAttribute(-7));
    for (int i = random.Int(0, 2); i > 0; --i) {
        LumoraColorPalette const drawn = random.Palette();
        // The drawn palette's identifier is replaced with "p" plus the loop counter, so
        // identifiers are distinct within the sheet. The loop counts down, so the first palette
        // pushed carries the highest number.
        LumoraColorPalette palette(ColorPaletteID(TString(u"p") + TString::number(i)), drawn.GetType(),
                                   drawn.GetNameId(), drawn.GetFlags());
        // A palette of the list has a colour at least.
        palette.SetColors(drawn.GetColors());
        // The extra colour keeps the list non-empty. The readers and writers refuse a palette with
        // no colours, as RefusesPalettesWithoutIdentifierOrColours shows.
        palette.AddColor(ColorObject(1, 2, 3));
        sheet.palettes.push_back(palette);
    }
    // These are the five property numbers rules draw from: the three declared above plus 146 and
    // 9. Those two are absent from the vocabulary, so rules also name properties the sheet does
    // not declare.
    static constexpr StyleAttribute s_properties[] = {StyleAttribute(4), StyleAttribute(32), StyleAttribute(-7),
                                                      StyleAttribute(146), StyleAttribute(9)};
    for (int layer = random.Int(0, 3); layer > 0; --layer) {
        StyleLayerDocument &out = sheet.layers.emplace_back();
        out.name = random.Text();
        out.stylesLevel = random.Int32();
        for (int rule = random.Int(0, 12); rule > 0; --rule) {
            // random.Int(0, 4) indexes this five-entry array, so the bounds must change together
            // with the array.
            StyleAttribute const property = s_properties[random.Int(0, 4)];
            // Only rules on property 32, the one declared with a word table, may be given the word
            // "dashed"; the others pass nullptr.
            out.rules.push_back(random.Rule(property, property == 32 && random.Chance(50) ? u"dashed" : nullptr));
        }
    }
    return sheet;
}

// For 300 seeds, each sheet is written, checked as valid JSON, read back, compared rule by rule,
// and written again; the second text must equal the first byte for byte. The test returns at the
// first failing seed, so one fault does not print hundreds of traces.
TEST(StyleSheetDocumentTest, RandomSheetsOfEveryRuleKindReadBackIdenticalAndWriteTheSameBytes) {
    // A format is recorded as 0 and an encoding as its type. The final count of 13 therefore needs
    // twelve distinct encoding types, none equal to 0, plus at least one format somewhere across
    // the seeds.
    std::set<int> kindsSeen;
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        StyleSheetDocument const sheet = RandomSheet(seed);
        for (StyleLayerDocument const &layer : sheet.layers)
            for (auto const &rule : layer.rules)
                kindsSeen.insert(rule->IsFormat() ? 0 : rule->AsEncoding()->GetType());
        std::string const text = WriteStyleSheetDocument(sheet);
        // Written text is valid: the fast JSON reader takes it, as the precise one would.
        bool readFast = false;
        // CompareJsonReaders returns "" when the two readers agree. readFast is checked as well,
        // so the fast reader must actually have accepted the text rather than only matched the
        // other reader.
        EXPECT_EQ(CompareJsonReaders(text, &readFast), "");
        EXPECT_TRUE(readFast);
        StyleSheetDocument const back = ReadStyleSheetDocument(text, "random.json");
        // Reading must restore every rule and palette, not just produce text that writes back the
        // same.
        ExpectSameRules(sheet, back);
        // ASSERT stops this seed at once on a differing rewrite, and the HasFailure check below
        // then ends the whole loop.
        ASSERT_EQ(WriteStyleSheetDocument(back), text);
        if (HasFailure())
            return;
    }
    // Formats and all twelve encoding kinds took part.
    EXPECT_EQ(kindsSeen.size(), 13u);
}

// ---- The canonical text stays the same ----

// Stored files and `lumstyle fmt --check` rely on the canonical text, so the
// writer must go on writing the very bytes it wrote before it was made faster:
// the size and XXH3-64 digest of each text below are those of that writer. A
// text that differs is left in the test's temporary folder to compare.
struct CanonicalCase {
    // This label appears in the trace of a failing case.
    char const *name;
    // The function produces the text to check. It runs lazily, so each case reads its files or
    // builds its sheet only when checked.
    std::function<std::string()> write;
    // This is the expected size in bytes. It also names the file a differing text is saved to, so
    // the two 4943075-byte cases share the file name canonical-4943075.json.
    std::size_t bytes;
    // This is the expected XXH3-64 digest of the whole text.
    std::uint64_t digest;
};

// Hashes the text with XXH3_64bits and returns quietly only when both size and digest match.
// Otherwise it saves the text in gtest's temporary folder and adds a non-fatal failure, so the
// remaining cases still run and report.
void ExpectCanonicalText(CanonicalCase const &c) {
    SCOPED_TRACE(c.name);
    std::string const text = c.write();
    std::uint64_t const digest = XXH3_64bits(text.data(), text.size());
    if (text.size() == c.bytes && digest == c.digest)
        return;
    // The file is named after the expected byte count, not the actual one, so a rerun overwrites
    // the same file.
    std::string const path = testing::TempDir() + "canonical-" + std::to_string(c.bytes) + ".json";
    std::ofstream(path, std::ios::binary) << text;
    // The digests are printed in hex; std::dec puts the stream back to decimal before the path.
    ADD_FAILURE() << "the text differs from the canonical text of before: " << text.size() << " bytes (expected "
                  << c.bytes << "), digest 0x" << std::hex << digest << " (expected 0x" << c.digest << std::dec
                  << "); written to " << path;
}

// Parses a file under its own path as the document name and writes it back. The result is the
// file's canonical form, which for a hand-written file may differ from its bytes on disk.
std::string RewriteSheetFile(std::filesystem::path const &path) {
    return WriteStyleSheetDocument(ReadStyleSheetDocument(ReadDocumentFile(path), path.string()));
}

// Each case rebuilds a text and compares it with a recorded size and digest. The chart benchmark
// sheet is checked twice: once written directly, and once loaded into a StyleSheet and saved. Both
// must give the same pair, so a load and save loses nothing the document writer keeps.
TEST(CanonicalTextTest, ShippedBenchmarkAndPreferenceDocumentsAreWrittenAsBefore) {
    StyleSheetDocument const sheet = benchsheets::MakeChartSheet();
    // examples here is the parent of the example-documents folder; the shipped sheets are reached
    // from it.
    std::filesystem::path const examples = s_examples.parent_path();
    // The shipped sheets other than examples/documents' (which is canonical
    // and read back byte for byte above) were written by hand.
    CanonicalCase const cases[] = {
        {"examples/charts/light.styles.json",
         [&] { return RewriteSheetFile(examples / "charts" / "light.styles.json"); }, 3486, 0xa61551dec18e5c72},
        {"examples/charts/dark.styles.json", [&] { return RewriteSheetFile(examples / "charts" / "dark.styles.json"); },
         7167, 0xbe5ae91c65a193ee},
        {"examples/real-data/years.styles.json",
         [&] { return RewriteSheetFile(examples / "real-data" / "years.styles.json"); }, 411, 0x8c58b9bcfad00d5f},
        {"chart/default.styles.json",
         [&] { return RewriteSheetFile(examples.parent_path() / "chart" / "default.styles.json"); }, 3715,
         0xa5e3e079e942aefa},
        {"documents_bench's 20,000 rules", [&] { return WriteStyleSheetDocument(sheet); }, 4943075, 0xaa3043b78555ac06},
        {"the same rules loaded into a StyleSheet and saved",
         [&] {
             RefCntPtr<StyleSheet> const loaded = MakeRefCnt<StyleSheet>();
             // The sheet is first written to text so the load goes through the document reader, as
             // a file would.
             StyleSheetLoadReport const report = LoadStyleSheet(*loaded, WriteStyleSheetDocument(sheet), "bench.json");
             // The save is given the vocabulary the load reported, so the saved text uses the same
             // property names as the written sheet.
             return SaveStyleSheet(*loaded, {.properties = &report.properties});
         },
         4943075, 0xaa3043b78555ac06},
        {"preferences with keys to escape",
         [] {
             // Forty keys mix a quote, a backslash, a tab, an accented letter, an emoji and a
             // slash, and each key ends in its number to stay distinct. i % 3 rotates colour,
             // integer and text values. Text values start with a newline and repeat the key, so
             // escaping is checked in the keys and values of every group.
             auto const preferences = MakeRefCnt<InMemoryPreferences>();
             for (int i = 0; i < 40; ++i) {
                 TString const key = TString(u"k\"\\\t\u00e9\U0001F600/") + TString::number(i);
                 if (i % 3 == 0)
                     preferences->SetColorPreference(key, ColorObject(i, 2 * i, 3 * i));
                 else if (i % 3 == 1)
                     preferences->SetIntPreference(key, -i);
                 else
                     preferences->SetStringPreference(key, TString(u"v\n") + key);
             }
             return SavePreferences(*preferences);
         },
         1577, 0x67db8d65f0fe3d37},
    };
    for (CanonicalCase const &c : cases)
        ExpectCanonicalText(c);
}

// The random rules come from std::uniform_int_distribution, whose draws each
// standard library makes its own way, often several in one call's arguments,
// which each compiler evaluates in its own order: the digests hold for the
// sheets g++ with libstdc++ draws.
TEST(CanonicalTextTest, RandomSheetsOfEveryRuleKindAreWrittenAsBefore) {
#if !defined(__GLIBCXX__) || defined(__clang__)
    GTEST_SKIP() << "the digests are of the random sheets that g++ with libstdc++ draws";
#else
    // Two cases. The first is the concatenated text of the same 300 seeds the round-trip test
    // uses. The second is 50 palettes drawn from seed 11 with identifiers "p0" to "p49".
    CanonicalCase const cases[] = {
        {"300 random sheets",
         [] {
             std::string texts;
             for (std::uint32_t seed = 1; seed <= 300; ++seed)
                 texts += WriteStyleSheetDocument(RandomSheet(seed));
             return texts;
         },
         965442, 0xe15529a2558eb470},
        {"random palettes",
         [] {
             // This seed is separate from RandomSheet's seeds, so changing one set of draws
             // changes only its own digest.
             testrules::RandomRules random(11);
             std::vector<LumoraColorPalette> palettes;
             for (int i = 0; i < 50; ++i) {
                 LumoraColorPalette const drawn = random.Palette();
                 LumoraColorPalette palette(ColorPaletteID(TString(u"p") + TString::number(i)), drawn.GetType(),
                                            drawn.GetNameId(), drawn.GetFlags());
                 palette.SetColors(drawn.GetColors());
                 // The appended colour keeps every list non-empty, so WritePaletteDocument does
                 // not refuse a palette.
                 palette.AddColor(ColorObject(1, 2, 3));
                 palettes.push_back(palette);
             }
             return WritePaletteDocument(palettes);
         },
         7190, 0x1a9f3e9c19c3df49},
    };
    for (CanonicalCase const &c : cases)
        ExpectCanonicalText(c);
#endif
}

// Two rules read into one layer get pointers to their array positions, so rulePointers runs
// parallel to rules with one entry per rule. The single-layer assertion shows that SheetWithRules
// puts the given rules in one layer.
TEST(StyleSheetDocumentTest, RulePointersNameEachRuleWhereItWasRead) {
    std::string const text = testdocs::SheetWithRules(
        "{\"element\": 4, \"property\": 4, \"int\": 1}, {\"element\": 4, \"property\": 4, \"int\": 2}");
    StyleSheetDocument const sheet = ReadStyleSheetDocument(text, "two.json");
    ASSERT_EQ(sheet.layers.size(), 1u);
    // The pointers are built from the document's own layer and rule indexes, in reading order.
    EXPECT_EQ(sheet.layers[0].rulePointers, (std::vector<std::string>{"/layers/0/rules/0", "/layers/0/rules/1"}));
}

// ---- Shipped examples ----

struct ExampleCase {
    char const *file;
    // The switch below uses kind to choose the reader and writer: 0 for a sheet, 1 for palettes,
    // and any other value for preferences.
    int kind; // 0 sheet, 1 palettes, 2 preferences
};

class ExampleDocumentTest : public SessionPreferencesTest, public testing::WithParamInterface<ExampleCase> {};

// Each shipped example must already be canonical: reading it and writing it back must give the
// file's exact bytes.
TEST_P(ExampleDocumentTest, LoadsAndWritesBackTheSameBytes) {
    std::filesystem::path const path = s_examples / GetParam().file;
    std::string const text = ReadDocumentFile(path);
    std::string written;
    switch (GetParam().kind) {
    case 0: written = WriteStyleSheetDocument(ReadStyleSheetDocument(text, path.string())); break;
    case 1: written = WritePaletteDocument(ReadPaletteDocument(text, path.string())); break;
    default: {
        // A fresh InMemoryPreferences holds only the document's keys, so the save writes nothing
        // beyond what was read.
        auto preferences = MakeRefCnt<InMemoryPreferences>();
        LoadPreferenceDocument(*preferences, text, path.string());
        written = SavePreferences(*preferences);
    }
    }
    EXPECT_EQ(written, text);
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleDocumentTest,
                         testing::Values(ExampleCase{"chart.styles.json", 0}, ExampleCase{"brand.palettes.json", 1},
                                         ExampleCase{"chart.preferences.json", 2}));

// Every shipped sheet follows the field-type convention of the chart and the
// encodings (SelectorEnums.h): 0 quantitative, 1 nominal; an encoding's rule
// names a field type the encoding takes.
TEST(ExampleDocumentsTest, SheetsUseTheFieldTypesTheChartAndEncodingsRead) {
    // Checks the three shipped sheets. Every rule that names a field type must use 0 or 1, and an
    // encoding rule's type must be one its encoding accepts. FieldTypeAny rules are skipped
    // because they name no type.
    std::filesystem::path const examples = s_examples.parent_path();
    for (std::filesystem::path const &path :
         {examples / "documents" / "chart.styles.json", examples / "charts" / "light.styles.json",
          examples / "charts" / "dark.styles.json"}) {
        SCOPED_TRACE(path.string());
        StyleSheetDocument const sheet = ReadStyleSheetDocument(ReadDocumentFile(path), path.string());
        for (StyleLayerDocument const &layer : sheet.layers) {
            for (std::size_t i = 0; i < layer.rules.size(); ++i) {
                FieldType const type = layer.rules[i]->GetStyleContext().GetFieldType();
                if (type == FieldTypeAny)
                    continue;
                // The rule's pointer in the trace locates a failing rule in the file.
                SCOPED_TRACE(layer.rulePointers[i]);
                EXPECT_TRUE(type == 0 || type == 1) << "field type " << type;
                if (!layer.rules[i]->IsFormat()) {
                    EXPECT_TRUE(layer.rules[i]->AsEncoding()->IsCompatibleWithFieldType(type));
                }
            }
        }
    }
}

// The main example must cover more than ten formats, all twelve encoding kinds, at least three
// layers and two palettes, and must declare "border" as property 13. This lets the byte round trip
// and the field-type check reach every rule kind.
TEST(ExampleDocumentsTest, TheChartSheetUsesFormatsAndEveryEncodingKind) {
    std::filesystem::path const path = s_examples / "chart.styles.json";
    StyleSheetDocument const sheet = ReadStyleSheetDocument(ReadDocumentFile(path), path.string());
    std::set<int> kinds;
    std::size_t formats = 0;
    for (StyleLayerDocument const &layer : sheet.layers) {
        for (auto const &rule : layer.rules) {
            if (rule->IsFormat())
                ++formats;
            else
                kinds.insert(rule->AsEncoding()->GetType());
        }
    }
    EXPECT_GE(sheet.layers.size(), 3u);
    EXPECT_GT(formats, 10u);
    EXPECT_EQ(kinds.size(), 12u);
    EXPECT_EQ(sheet.properties.FindProperty("border"), StyleAttribute(13));
    EXPECT_EQ(sheet.palettes.size(), 2u);
}

// ---- Loading into a StyleSheet ----

TEST(LoadStyleSheetTest, TheExampleLoadsIntoASheetAndSavesBackTheSameBytes) {
    std::filesystem::path const path = s_examples / "chart.styles.json";
    std::string const text = ReadDocumentFile(path);
    RefCntPtr<StyleSheet> const sheet = MakeRefCnt<StyleSheet>();
    // The layer added here shows that, with no options, the load replaces the sheet's layers.
    // Afterwards only the document's three layers remain, and firstLayer is 0.
    sheet->AddLayer(u"replaced", 0);
    StyleSheetLoadReport const report = LoadStyleSheet(*sheet, text, path.string());
    ASSERT_EQ(sheet->GetLayerCount(), 3u);
    EXPECT_EQ(sheet->GetLayerName(1), u"workbook");
    EXPECT_EQ(sheet->GetLayerLevel(2), 2);
    EXPECT_EQ(report.firstLayer, 0u);
    EXPECT_EQ(report.palettes.size(), 2u);
    // Saving needs both the reported vocabulary and the reported palettes to reproduce the file's
    // bytes.
    EXPECT_EQ(SaveStyleSheet(*sheet, {.properties = &report.properties, .palettes = report.palettes}), text);
}

TEST(LoadStyleSheetTest, TheWinningRuleOfAQueryIsFoundInTheDocument) {
    std::filesystem::path const path = s_examples / "chart.styles.json";
    RefCntPtr<StyleSheet> const sheet = MakeRefCnt<StyleSheet>();
    StyleSheetLoadReport const report = LoadStyleSheet(*sheet, ReadDocumentFile(path), path.string());
    StyleResolver resolver(*sheet);
    // This is a mark on the field [Region] with field type 1, queried for the property the
    // document calls "color".
    StyleContext const mark(StyleElementMark, FieldName(u"[Region]"), FieldType(1));
    StyleExplanation const explanation = resolver.Explain(mark, *report.properties.FindProperty("color"));
    ASSERT_TRUE(explanation.winner);
    // The first candidate is taken as the winner's position. Its layer and rule index map back
    // through the report to the rule's JSON pointer.
    StyleRulePosition const winner = explanation.candidates.at(0).position;
    ASSERT_NE(report.FindRulePointer(winner.layer, winner.rule), nullptr);
    // The colour map on the [Region] marks of the workbook layer.
    EXPECT_EQ(*report.FindRulePointer(winner.layer, winner.rule), "/layers/1/rules/0");
    // Layer 3 lies past the three loaded layers, so it has no pointer.
    EXPECT_EQ(report.FindRulePointer(3, 0), nullptr);
}

// In Append mode the sheet's own layer stays first and the document's layers follow it;
// report.firstLayer gives that offset, here 1. Pointers are looked up by sheet layer index but
// name the document's own index, so sheet layer 1 maps to "/layers/0". The element word "pane"
// must resolve to StyleElementPane.
TEST(LoadStyleSheetTest, AppendingKeepsTheSheetsLayersAndNumbersTheNewOnesAfterThem) {
    RefCntPtr<StyleSheet> const sheet = MakeRefCnt<StyleSheet>();
    sheet->AddRule(sheet->AddLayer(u"mine", 5), MakeRefCnt<TextEncoding>(StyleContext(StyleElementMark), StyleAttribute(1)));
    std::string const text = testdocs::SheetWithRules(R"({"element": "pane", "property": "color", "int": 1})");
    StyleSheetLoadReport const report =
        LoadStyleSheet(*sheet, text, "more.json", {.mode = StyleSheetLoadOptions::Mode::Append});
    ASSERT_EQ(sheet->GetLayerCount(), 2u);
    EXPECT_EQ(sheet->GetLayerName(0), u"mine");
    EXPECT_EQ(report.firstLayer, 1u);
    EXPECT_EQ(report.FindRulePointer(0, 0), nullptr);
    ASSERT_NE(report.FindRulePointer(1, 0), nullptr);
    EXPECT_EQ(*report.FindRulePointer(1, 0), "/layers/0/rules/0");
    EXPECT_EQ(sheet->GetRule(1, 0)->GetElement(), StyleElementPane);
}

// Two bad documents are used: one whose second rule lacks a value, and one whose second palette is
// refused. Each must throw in both modes and leave the single rule, the same rule object and the
// lookup's custom palettes as they were. So a load must check the whole document before it changes
// either target.
TEST(LoadStyleSheetTest, ADocumentWithAnErrorChangesNeitherSheetNorLookup) {
    RefCntPtr<StyleSheet> const sheet = MakeRefCnt<StyleSheet>();
    std::size_t const layer = sheet->AddLayer(u"mine", 0);
    sheet->AddRule(layer, MakeRefCnt<TextEncoding>(StyleContext(StyleElementMark), StyleAttribute(1)));
    // The rule's address is kept, so the check below catches a rule replaced by an equal copy.
    Attribute const *const before = sheet->GetRule(0, 0).get();
    // The lookup receives the palettes of a load, so the all-or-nothing rule covers it as well as
    // the sheet.
    ColorPaletteLookup lookup(nullptr);

    std::string const good = R"({"element": "pane", "property": "color", "int": 1})";
    std::string const badRule = testdocs::SheetWithRules(good + R"(, {"element": "pane", "property": "color"})");
    std::string const clashingPalette = R"({"format": "lumstylemodel/style-sheet", "version": 1,
        "palettes": [{"id": "new", "colors": []}, {"id": "lumora10_10_0", "colors": []}],
        "layers": [{"name": "a", "level": 0, "rules": []}]})";
    for (std::string const &text : {badRule, clashingPalette}) {
        for (auto const mode : {StyleSheetLoadOptions::Mode::Replace, StyleSheetLoadOptions::Mode::Append}) {
            auto const error = CaptureDocumentError(
                [&] { LoadStyleSheet(*sheet, text, "bad.json", {.mode = mode, .palettes = &lookup}); });
            ASSERT_TRUE(error);
            ASSERT_EQ(sheet->GetLayerCount(), 1u);
            EXPECT_EQ(sheet->GetRuleCount(), 1u);
            EXPECT_EQ(sheet->GetRule(0, 0).get(), before);
            EXPECT_TRUE(lookup.GetCustomPalettes().empty());
        }
    }

    // This document has palettes but no layers, loaded in the default Replace mode.
    std::string const palettes = R"({"format": "lumstylemodel/style-sheet", "version": 1,
        "palettes": [{"id": "new", "colors": ["#102030"]}], "layers": []})";
    StyleSheetLoadReport const report = LoadStyleSheet(*sheet, palettes, "ok.json", {.palettes = &lookup});
    // With a lookup given, the palette goes into the lookup and report.palettes stays empty.
    // Replace mode also removes the sheet's one layer.
    EXPECT_TRUE(report.palettes.empty());
    EXPECT_EQ(sheet->GetLayerCount(), 0u);
    EXPECT_NE(lookup.GetPalette(ColorPaletteID(u"new"), 0x001), nullptr);
}

// ---- Format and version ----

TEST(StyleSheetDocumentTest, RejectsAnotherFormatOrVersion) {
    // Each case pairs a document with its error kind and pointer. A wrong format or version number
    // gives Version at that key. A string version gives Type. A missing required key gives
    // MissingField at the root, whose pointer is "". An array document gives Type at the root.
    struct Case {
        char const *json;
        Kind kind;
        char const *pointer;
    } const cases[] = {
        {R"({"format": "lumstylemodel/palettes", "version": 1, "palettes": []})", Kind::Version, "/format"},
        {R"({"format": "lumstylemodel/style-sheet", "version": 2, "layers": []})", Kind::Version, "/version"},
        {R"({"format": "lumstylemodel/style-sheet", "version": "1", "layers": []})", Kind::Type, "/version"},
        {R"({"version": 1, "layers": []})", Kind::MissingField, ""},
        {R"({"format": "lumstylemodel/style-sheet", "layers": []})", Kind::MissingField, ""},
        {R"({"format": "lumstylemodel/style-sheet", "version": 1})", Kind::MissingField, ""},
        {R"([])", Kind::Type, ""},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.json);
        auto const error = CaptureDocumentError([&] { ReadStyleSheetDocument(c.json, "v.json"); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->GetKind(), c.kind);
        EXPECT_EQ(error->GetPointer(), c.pointer);
    }
}

TEST(StyleSheetDocumentTest, ReportsAnUnknownKeyAtTheKey) {
    std::string const text = "{\"format\": \"lumstylemodel/style-sheet\", \"version\": 1, \"layers\": [],\n"
                             "  \"layer\": []}";
    auto const error = CaptureDocumentError([&] { ReadStyleSheetDocument(text, "k.json"); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->GetKind(), Kind::UnknownKey);
    EXPECT_EQ(error->GetLine(), 2u);
    EXPECT_EQ(error->GetColumn(), 3u);
    EXPECT_EQ(error->GetPointer(), "/layer");
    EXPECT_EQ(error->GetExpected(), "one of format, version, properties, palettes, layers");
}

// A layer without "level" is reported at the layer object, and the problem text names the missing
// key.
TEST(StyleSheetDocumentTest, LayersNeedANameALevelAndRules) {
    auto const error = CaptureDocumentError([] {
        ReadStyleSheetDocument(R"({"format": "lumstylemodel/style-sheet", "version": 1, "layers": [{"name": "a", "rules": []}]})",
                               "l.json");
    });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->GetKind(), Kind::MissingField);
    EXPECT_EQ(error->GetPointer(), "/layers/0");
    EXPECT_EQ(error->GetProblem(), "a layer lacks the key \"level\"");
}

// ---- The property vocabulary ----

TEST(PropertyVocabularyTest, RefusesTakenNamesAndNumbersAndUnknownTables) {
    // Add throws std::invalid_argument for a taken name, a taken number, an empty name and an
    // unknown word table. Each refusal leaves the one earlier name in place. There are 25 known
    // word-table names.
    PropertyVocabulary vocabulary;
    vocabulary.Add("color", StyleAttribute(4));
    EXPECT_THROW(vocabulary.Add("color", StyleAttribute(5)), std::invalid_argument);
    EXPECT_THROW(vocabulary.Add("colour", StyleAttribute(4)), std::invalid_argument);
    EXPECT_THROW(vocabulary.Add("", StyleAttribute(6)), std::invalid_argument);
    EXPECT_THROW(vocabulary.Add("style", StyleAttribute(7), "border-styles"), std::invalid_argument);
    EXPECT_EQ(vocabulary.GetNames().size(), 1u);
    EXPECT_EQ(vocabulary.FindProperty("color"), StyleAttribute(4));
    EXPECT_FALSE(vocabulary.FindProperty("size"));
    EXPECT_EQ(vocabulary.FindName(StyleAttribute(5)), nullptr);
    EXPECT_EQ(PropertyVocabulary::GetWordTableNames().size(), 25u);
}

// A document may declare a great many names: each one added must not copy
// the names before it (one exact reserve per name made 200,000 names take
// minutes), and a refused name still changes nothing.
TEST(PropertyVocabularyTest, NamesGrowByDoublingAndARefusedNameLeavesThemAsTheyWere) {
    // Growth by doubling moves the storage about fifteen times for 20,000 names, well under this
    // bound. Growth by one per name would move it on nearly every add.
    constexpr std::size_t names = 20000;
    constexpr std::size_t mostGrowths = 64;
    PropertyVocabulary vocabulary;
    std::size_t growths = 0;
    PropertyName const *storage = nullptr;
    for (std::size_t i = 0; i < names; ++i) {
        vocabulary.Add("p" + std::to_string(i), StyleAttribute(1000 + i));
        // A change in GetNames().data() means the storage moved, which is counted as one growth.
        if (vocabulary.GetNames().data() != storage) {
            storage = vocabulary.GetNames().data();
            ++growths;
        }
    }
    EXPECT_LE(growths, mostGrowths);
    EXPECT_THROW(vocabulary.Add("p7", StyleAttribute(999)), std::invalid_argument);
    // 1007 is already held by "p7" (1000 + 7), so this call is refused as a taken number.
    EXPECT_THROW(vocabulary.Add("q", StyleAttribute(1007)), std::invalid_argument);
    ASSERT_EQ(vocabulary.GetNames().size(), names);
    EXPECT_EQ(vocabulary.GetNames().back().name, "p" + std::to_string(names - 1));
    EXPECT_EQ(vocabulary.FindProperty("p12345"), StyleAttribute(1000 + 12345));
    EXPECT_FALSE(vocabulary.FindProperty("q"));
}

// Each malformed properties object must give its kind at a pointer inside /properties. A repeated
// name or number is Duplicate at the second entry. A bad words table is UnknownWord, and a table
// without a number is MissingField. A misspelled key is UnknownKey. An empty name is Invalid, with
// the pointer ending in the empty key. 2147483648, one past the largest 32-bit signed value, is
// OutOfRange. A string number is Type.
TEST(PropertyVocabularyTest, DocumentsDeclareEachNameAndNumberOnce) {
    struct Case {
        char const *properties;
        Kind kind;
        char const *pointer;
    } const cases[] = {
        {R"({"color": 4, "color": 5})", Kind::Duplicate, "/properties/color"},
        {R"({"color": 4, "colour": 4})", Kind::Duplicate, "/properties/colour"},
        {R"({"style": {"number": 13, "words": "border"}})", Kind::UnknownWord, "/properties/style/words"},
        {R"({"style": {"words": "border-style"}})", Kind::MissingField, "/properties/style"},
        {R"({"style": {"number": 13, "table": "border-style"}})", Kind::UnknownKey, "/properties/style/table"},
        {R"({"": 3})", Kind::Invalid, "/properties/"},
        {R"({"big": 2147483648})", Kind::OutOfRange, "/properties/big"},
        {R"({"color": "4"})", Kind::Type, "/properties/color"},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.properties);
        // Only the properties differ between cases; the fixed head and tail supply the other
        // required keys.
        std::string const text = std::string(R"({"format": "lumstylemodel/style-sheet", "version": 1, "properties": )") +
                                 c.properties + R"(, "layers": []})";
        auto const error = CaptureDocumentError([&] { ReadStyleSheetDocument(text, "p.json"); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->GetKind(), c.kind);
        EXPECT_EQ(error->GetPointer(), c.pointer);
    }
}

// ---- Palettes ----

TEST(PaletteDocumentTest, LoadsEveryPaletteIntoTheLookupAsCustom) {
    ColorPaletteLookup lookup(nullptr);
    // Loading brand.palettes.json adds its four palettes to the lookup as custom ones.
    LoadPaletteDocument(lookup, ReadDocumentFile(s_examples / "brand.palettes.json"), "brand.palettes.json");
    ASSERT_EQ(lookup.GetCustomPalettes().size(), 4u);
    LumoraColorPalette const *diverging = lookup.GetPalette(ColorPaletteID(u"brand-diverging"), 0x001);
    ASSERT_NE(diverging, nullptr);
    EXPECT_EQ(diverging->GetType(), ColorPaletteTypeOrderedDiverging);
    EXPECT_EQ(diverging->GetNumColors(), 5);
    EXPECT_EQ(lookup.GetPalette(ColorPaletteID(u"brand-highlight"), 0)->GetColor(1),
              ColorObject::FromRGBA(0xFF, 0xD5, 0x4F, 0x80));

    // Saving the lookup's custom palettes gives the document back: the custom
    // flag the lookup set is its own mark, not written.
    std::string const text = ReadDocumentFile(s_examples / "brand.palettes.json");
    // Parsing the saved text again shows the fourth palette's flags read back as stored in the
    // file.
    std::vector<LumoraColorPalette> const saved = ReadPaletteDocument(SaveCustomPalettes(lookup), "saved.json");
    ASSERT_EQ(saved.size(), 4u);
    EXPECT_EQ(saved[3].GetFlags(), 0x004);
    EXPECT_EQ(SaveCustomPalettes(lookup), text) << "load then save changes nothing";
}

// A palette of a list is looked up by its identifier and coloured from by
// index: an empty identifier (an empty choice means the theme's default) or
// an empty list of colours (nothing to take by index) is refused by the
// readers, and so not written by the writers.
TEST(PaletteDocumentTest, RefusesPalettesWithoutIdentifierOrColours) {
    // Each bad palette is tried in a palette document and in a style sheet. Both readers must
    // report Invalid with the same pointer and problem text. The writer is then given the same two
    // faults in memory and must refuse each at the palette's pointer.
    struct Case {
        char const *palette;
        char const *pointer;
        char const *problem;
    } const cases[] = {
        {R"({"id": "", "colors": ["#000000"]})", "/palettes/0/id", "the palette identifier is empty"},
        {R"({"id": "a", "colors": []})", "/palettes/0/colors", "the palette has no colours"},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.palette);
        for (char const *format : {"palettes", "style-sheet"}) {
            // A palette document closes right after the list, while a sheet also needs its
            // required "layers" key.
            std::string const text = std::string(R"({"format": "lumstylemodel/)") + format +
                                     R"(", "version": 1, "palettes": [)" + c.palette + "]" +
                                     (std::string_view(format) == "palettes" ? "}" : R"(, "layers": []})");
            auto const error = CaptureDocumentError([&] {
                if (std::string_view(format) == "palettes")
                    ReadPaletteDocument(text, "p.json");
                else
                    ReadStyleSheetDocument(text, "s.json");
            });
            ASSERT_TRUE(error) << format;
            EXPECT_EQ(error->GetKind(), Kind::Invalid);
            EXPECT_EQ(error->GetPointer(), c.pointer);
            EXPECT_EQ(error->GetProblem(), c.problem);
        }
    }
    LumoraColorPalette const empty(ColorPaletteID(u"a"), ColorPaletteTypeRegular, CoreData::StringIdNone);
    LumoraColorPalette unnamed(ColorPaletteID(u""), ColorPaletteTypeRegular, CoreData::StringIdNone);
    unnamed.AddColor(ColorObject(1, 2, 3));
    for (LumoraColorPalette const &palette : {empty, unnamed}) {
        // std::span(&palette, 1) passes the one palette as a span without building a vector.
        auto const error = CaptureDocumentError([&] { WritePaletteDocument(std::span(&palette, 1)); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->GetKind(), Kind::Invalid);
        EXPECT_EQ(error->GetPointer(), "/palettes/0");
    }
}

TEST(PaletteDocumentTest, LoadsAllPalettesOrNone) {
    ColorPaletteLookup lookup(nullptr);
    std::string const clash = R"({"format": "lumstylemodel/palettes", "version": 1, "palettes": [
        {"id": "mine", "colors": ["#000000"]},
        {"id": "blue_10_0", "colors": ["#0000FF"]}]})";
    auto const error = CaptureDocumentError([&] { LoadPaletteDocument(lookup, clash, "clash.json"); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->GetKind(), Kind::Duplicate);
    EXPECT_EQ(error->GetPointer(), "/palettes/1");
    EXPECT_EQ(error->GetLine(), 3u);
    EXPECT_TRUE(lookup.GetCustomPalettes().empty());

    std::string const twice = R"({"format": "lumstylemodel/palettes", "version": 1, "palettes": [
        {"id": "mine", "colors": ["#000000"]}, {"id": "mine", "colors": ["#FFFFFF"]}]})";
    auto const duplicate = CaptureDocumentError([&] { LoadPaletteDocument(lookup, twice, "twice.json"); });
    ASSERT_TRUE(duplicate);
    EXPECT_EQ(duplicate->GetPointer(), "/palettes/1");
    EXPECT_TRUE(lookup.GetCustomPalettes().empty());
}

// Missing identifier or colours give MissingField at the palette. An unknown type word gives
// UnknownWord. Five hex digits, or a non-hex letter, give Invalid. A number colour gives Type.
// Flags of 4294967296, one past the largest 32-bit unsigned value, give OutOfRange. A numeric
// identifier gives Type. Several cases have an empty colour list yet expect their own kind, so
// those checks must come before the empty-colours refusal.
TEST(PaletteDocumentTest, ChecksEachPaletteSetting) {
    struct Case {
        char const *palette;
        Kind kind;
        char const *pointer;
    } const cases[] = {
        {R"({"colors": []})", Kind::MissingField, "/palettes/0"},
        {R"({"id": "a"})", Kind::MissingField, "/palettes/0"},
        {R"({"id": "a", "type": "sequential", "colors": []})", Kind::UnknownWord, "/palettes/0/type"},
        {R"({"id": "a", "colors": ["#12345"]})", Kind::Invalid, "/palettes/0/colors/0"},
        {R"({"id": "a", "colors": ["#1234567G"]})", Kind::Invalid, "/palettes/0/colors/0"},
        {R"({"id": "a", "colors": [255]})", Kind::Type, "/palettes/0/colors/0"},
        {R"({"id": "a", "flags": 4294967296, "colors": []})", Kind::OutOfRange, "/palettes/0/flags"},
        {R"({"id": 7, "colors": []})", Kind::Type, "/palettes/0/id"},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.palette);
        std::string const text =
            std::string(R"({"format": "lumstylemodel/palettes", "version": 1, "palettes": [)") + c.palette + "]}";
        auto const error = CaptureDocumentError([&] { ReadPaletteDocument(text, "p.json"); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->GetKind(), c.kind);
        EXPECT_EQ(error->GetPointer(), c.pointer);
    }
}

// Fifty random palettes are written, read back equal, and written again to the same text. Each
// identifier is prefixed with its index to keep identifiers distinct, and each palette gets one
// more colour.
TEST(PaletteDocumentTest, RandomPalettesReadBackIdentical) {
    testrules::RandomRules random(7);
    std::vector<LumoraColorPalette> palettes;
    for (int i = 0; i < 50; ++i) {
        LumoraColorPalette const palette = random.Palette();
        LumoraColorPalette named(ColorPaletteID(TString::number(i) + palette.GetPaletteId().AsString()),
                                 palette.GetType(), palette.GetNameId(), palette.GetFlags());
        named.SetColors(palette.GetColors());
        named.AddColor(ColorObject(4, 5, 6)); // a palette of a list has a colour at least
        palettes.push_back(named);
    }
    std::string const text = WritePaletteDocument(palettes);
    std::vector<LumoraColorPalette> const back = ReadPaletteDocument(text, "random.json");
    ASSERT_EQ(back.size(), palettes.size());
    for (std::size_t i = 0; i < palettes.size(); ++i)
        EXPECT_EQ(DescribePaletteDifference(palettes[i], back[i]), "");
    EXPECT_EQ(WritePaletteDocument(back), text);
}

// ---- Preferences ----

TEST(PreferenceDocumentTest, LoadsEachTypeAndKeepsOtherKeys) {
    auto preferences = MakeRefCnt<InMemoryPreferences>();
    preferences->SetStringPreference(u"kept", u"yes");
    // This key holds a text that the document gives as an integer. After loading it reads as 1, so
    // a loaded value replaces a value of another type.
    preferences->SetStringPreference(u"default.border.width", u"replaced by an integer");
    LoadPreferenceDocument(*preferences, ReadDocumentFile(s_examples / "chart.preferences.json"), "prefs.json");
    // A key absent from the document is kept; loading adds and replaces but does not clear.
    EXPECT_EQ(preferences->GetStringPreference(u"kept"), u"yes");
    EXPECT_EQ(preferences->GetIntPreference(u"default.border.width"), 1);
    EXPECT_EQ(preferences->GetColorPreference(u"legend.box.background.color"),
              ColorObject::FromRGBA(255, 255, 255, 0xE6));
    EXPECT_EQ(preferences->GetStringPreference(u"color.palette.small"), u"brand-categorical");
}

// Each bad group must throw with its kind and pointer and leave only the existing "a" = 1, even
// when earlier entries in the same document, such as "a": 2, were valid. A key given in two groups
// is Duplicate, and "strings" is not a known group.
TEST(PreferenceDocumentTest, AnErrorChangesNothing) {
    auto preferences = MakeRefCnt<InMemoryPreferences>();
    preferences->SetIntPreference(u"a", 1);
    struct Case {
        char const *groups;
        Kind kind;
        char const *pointer;
    } const cases[] = {
        {R"("integers": {"a": 2, "b": 2147483648})", Kind::OutOfRange, "/integers/b"},
        {R"("integers": {"a": 2}, "texts": {"a": "two"})", Kind::Duplicate, "/texts/a"},
        {R"("colors": {"a": "red"})", Kind::Invalid, "/colors/a"},
        {R"("texts": {"a": 2})", Kind::Type, "/texts/a"},
        {R"("strings": {})", Kind::UnknownKey, "/strings"},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.groups);
        std::string const text =
            std::string(R"({"format": "lumstylemodel/preferences", "version": 1, )") + c.groups + "}";
        auto const error = CaptureDocumentError([&] { LoadPreferenceDocument(*preferences, text, "p.json"); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->GetKind(), c.kind);
        EXPECT_EQ(error->GetPointer(), c.pointer);
        // One value left shows that nothing from the failing document was added.
        EXPECT_EQ(preferences->GetValues().size(), 1u);
        EXPECT_EQ(preferences->GetIntPreference(u"a"), 1);
    }
}

// Saving writes format and version first, then the colors, integers and texts groups in that
// order. Within each group keys are sorted, so "a" comes before "b" although it was set later. The
// colour 1,2,3,4 is written as "#01020304". The text escapes its quote, backslash and newline, and
// é stays as raw UTF-8 bytes. Loading the saved text gives back equal values.
TEST(PreferenceDocumentTest, SavesKeysInOrderWithinEachGroupAndReadsThemBack) {
    auto preferences = MakeRefCnt<InMemoryPreferences>();
    preferences->SetIntPreference(u"b", -3);
    preferences->SetIntPreference(u"a", 2147483647);
    preferences->SetColorPreference(u"c", ColorObject::FromRGBA(1, 2, 3, 4));
    preferences->SetStringPreference(u"d\u00e9", u"t\"e\\xt\n");
    std::string const text = SavePreferences(*preferences);
    EXPECT_EQ(text, "{\n"
                    "  \"format\": \"lumstylemodel/preferences\",\n"
                    "  \"version\": 1,\n"
                    "  \"colors\": {\n"
                    "    \"c\": \"#01020304\"\n"
                    "  },\n"
                    "  \"integers\": {\n"
                    "    \"a\": 2147483647,\n"
                    "    \"b\": -3\n"
                    "  },\n"
                    "  \"texts\": {\n"
                    "    \"d\xC3\xA9\": \"t\\\"e\\\\xt\\n\"\n"
                    "  }\n"
                    "}\n");
    auto back = MakeRefCnt<InMemoryPreferences>();
    LoadPreferenceDocument(*back, text, "p.json");
    EXPECT_EQ(back->GetValues(), preferences->GetValues());
}

// ---- Files ----

TEST(ReadDocumentFileTest, NamesTheFileItCannotRead) {
    // A missing file gives a File error that names the path. Its line is 0 because there is no
    // position. The problem must start with "cannot open the file": rfind(..., 0) == 0 tests that
    // prefix and lets more text follow.
    auto const error = CaptureDocumentError([] { ReadDocumentFile("/nonexistent/styles.json"); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->GetKind(), Kind::File);
    EXPECT_EQ(error->GetDocument(), "/nonexistent/styles.json");
    EXPECT_EQ(error->GetLine(), 0u);
    EXPECT_EQ(error->GetProblem().rfind("cannot open the file", 0), 0u) << error->what();

    // A directory exists but is refused with the exact problem "not a regular file".
    auto const directory = CaptureDocumentError([] { ReadDocumentFile(std::filesystem::temp_directory_path()); });
    ASSERT_TRUE(directory);
    EXPECT_EQ(directory->GetProblem(), "not a regular file");
}

} // namespace
