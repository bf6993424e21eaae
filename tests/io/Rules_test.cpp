/*
 * Tests reading and writing single rules of a style sheet, checking both the written text and the
 * rule that comes back. OneRuleSheet puts one rule in a one-layer sheet with two named properties,
 * SheetWithRules wraps rule text for the reader, and DescribeRuleDifference must be empty after
 * each round trip. The format cases show which typed form the writer picks. The error cases pin
 * each refusal to a kind, line, column and JSON pointer. The encoding cases cover fresh encodings,
 * a derived ratio, map entries and the collation record.
 */
#include <lumstylemodel/lumstylemodel.h>
#include <lumstylemodel/io/RuleIdentity.h>
#include <lumstylemodel/io/StyleDocuments.h>

#include "support/LogCapture.h"
#include "support/StyleDocumentErrors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

using namespace lumstylemodel::io;
using testdocs::CaptureDocumentError;
using testdocs::SheetWithRules;
using Kind = StyleDocumentError::Kind;

// Properties 4 and 32 get the names "color" and "pattern", so rules on them are written by name.
// The third argument to "pattern" is what makes "dashed" a word for 32 but plain text for 4 in the
// cases below.
StyleSheetDocument OneRuleSheet(RefCntPtr<Attribute const> rule) {
    StyleSheetDocument sheet;
    sheet.properties.Add("color", StyleAttribute(4));
    sheet.properties.Add("pattern", StyleAttribute(32), "line-pattern");
    StyleLayerDocument &layer = sheet.layers.emplace_back();
    layer.name = u"a";
    layer.rules.push_back(std::move(rule));
    return sheet;
}

RefCntPtr<Format const> ReadOneFormat(std::string_view rule) {
    StyleSheetDocument const sheet = ReadStyleSheetDocument(SheetWithRules(rule), "rule.json");
    // at() throws if the reader produced no layer or no rule.
    return RefCntPtr<Format const>(sheet.layers.at(0).rules.at(0)->AsFormat());
}

// ---- Format values: the writer picks the form whose setter writes the same text ----

TEST(FormatValueTest, WritesTheTypedFormThatGivesTheStoredTextBack) {
    // Each case gives a setter call, the rule's property, and a piece the written text must
    // contain.
    struct Case {
        char const *name;
        std::function<void(Format &)> set;
        StyleAttribute property;
        char const *written;
    } const cases[] = {
        {"bool", [](Format &f) { f.SetBool(true); }, StyleAttribute(4), R"("bool": true)"},
        {"int", [](Format &f) { f.SetInt(-42); }, StyleAttribute(4), R"("int": -42)"},
        {"float", [](Format &f) { f.SetFloat(0.1f); }, StyleAttribute(4), R"("float": 0.1)"},
        {"negative zero", [](Format &f) { f.SetFloat(-0.0f); }, StyleAttribute(4), R"("float": -0)"},
        {"large float", [](Format &f) { f.SetFloat(1e20f); }, StyleAttribute(4), R"("float": 1e+20)"},
        {"float beyond int", [](Format &f) { f.SetString(u"2147483648"); }, StyleAttribute(4),
         R"("float": 2147483648)"},
        {"opaque colour", [](Format &f) { f.SetColor(ColorObject(1, 2, 171)); }, StyleAttribute(4),
         R"("color": "#0102AB")"},
        {"translucent colour", [](Format &f) { f.SetColor(ColorObject::FromRGBA(1, 2, 3, 4)); }, StyleAttribute(4),
         R"("color": "#01020304")"},
        {"lower-case colour text", [](Format &f) { f.SetString(u"#ff0000"); }, StyleAttribute(4),
         R"("text": "#ff0000")"},
        {"padded number", [](Format &f) { f.SetString(u"007"); }, StyleAttribute(4), R"("text": "007")"},
        {"infinity", [](Format &f) { f.SetFloat(HUGE_VALF); }, StyleAttribute(4), R"("text": "inf")"},
        {"word of the property's table", [](Format &f) { f.SetString(u"dashed"); }, StyleAttribute(32),
         R"("word": "dashed")"},
        {"other text of a property with a table", [](Format &f) { f.SetString(u"wavy"); }, StyleAttribute(32),
         R"("text": "wavy")"},
        {"word without a table", [](Format &f) { f.SetString(u"dashed"); }, StyleAttribute(4),
         R"("text": "dashed")"},
        {"orientation", [](Format &f) { f.SetOrientation(OrientationHorizontal); }, StyleAttribute(4),
         R"("text": "horizontal")"},
    };
    // The writer uses a typed form only when that form's setter stores the same text. "007" read
    // as an int would come back as "7", and "#ff0000" read as a colour as "#FF0000", so both stay
    // text. "2147483648" is one past the largest int, so it is written as a float. An infinite
    // float falls back to the text "inf".
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        auto rule = MakeRefCnt<Format>(StyleContext(StyleElement(4)), c.property);
        c.set(*rule);
        StyleSheetDocument const sheet = OneRuleSheet(rule);
        std::string const text = WriteStyleSheetDocument(sheet);
        EXPECT_NE(text.find(c.written), std::string::npos) << text;
        StyleSheetDocument const back = ReadStyleSheetDocument(text, "f.json");
        // The rule read back must not differ in any member, not only in its stored string.
        EXPECT_EQ(DescribeRuleDifference(*rule, *back.layers[0].rules[0]), "");
    }
}

TEST(FormatValueTest, ReadsEachFormThroughItsSetter) {
    using namespace std::string_literals;
    struct Case {
        char const *rule;
        std::u16string stored;
    } const cases[] = {
        {R"({"element": 4, "property": 4, "bool": false})", u"false"},
        {R"({"element": 4, "property": 4, "int": -0})", u"0"},
        {R"({"element": 4, "property": 4, "float": 0.1})", u"0.10000000149011612"},
        {R"({"element": 4, "property": 4, "float": 1})", u"1"},
        {R"({"element": 4, "property": 4, "float": -0.0})", u"-0"},
        {R"({"element": 4, "property": 4, "color": "#ff00aa"})", u"#FF00AA"},
        {R"({"element": 4, "property": 4, "color": "#FF00AAff"})", u"#FF00AA"},
        {R"({"element": 4, "property": 4, "text": "a\u0000b"})", u"a\0b"s},
        {R"({"element": 4, "property": "pattern", "word": "dotted"})", u"dotted"},
        {R"({"element": 4, "property": 32, "word": "dotted"})", u"dotted"},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.rule);
        RefCntPtr<Format const> const format = ReadOneFormat(c.rule);
        EXPECT_EQ(format->GetString().str(), c.stored);
        // None of these forms sets rich text; only "richText" does.
        EXPECT_FALSE(format->HasRichText());
    }
}

TEST(FormatValueTest, RichTextKeepsItsRunsAndEmphasis) {
    // Emphasis may be an array of words or a bare number. 64 stays that number, a run with no
    // emphasis reads as Plain, and the plain string joins the texts of the runs.
    RefCntPtr<Format const> const format = ReadOneFormat(
        R"({"element": 12, "property": 4, "richText": [{"text": "Sales", "emphasis": ["italic", "bold"]}, {"text": " 2024"}, {"text": "!", "emphasis": 64}]})");
    ASSERT_TRUE(format->HasRichText());
    EXPECT_EQ(format->GetString(), u"Sales 2024!");
    FormattedText const rich = format->GetRichText();
    auto const &runs = rich.GetRuns();
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].emphasis, FormattedText::Bold | FormattedText::Italic);
    EXPECT_EQ(runs[1].emphasis, FormattedText::Plain);
    EXPECT_EQ(runs[2].emphasis, 64);

    std::string const written = WriteStyleSheetDocument(OneRuleSheet(format));
    // Words are written in a fixed order, bold before italic, whatever order they were read in.
    EXPECT_NE(written.find(R"({"text": "Sales", "emphasis": ["bold", "italic"]})"), std::string::npos);
    EXPECT_NE(written.find(R"({"text": "!", "emphasis": 64})"), std::string::npos);
}

// ---- Errors in rules ----

TEST(RuleErrorTest, NamesThePlaceAndWhatWasExpected) {
    struct Case {
        char const *rule;
        Kind kind;
        std::size_t column;
        char const *pointer;
    } const cases[] = {
        {R"({"element": 4, "property": "color"})", Kind::MissingField, 1, "/layers/0/rules/0"},
        {R"({"element": 4, "property": "color", "int": 1, "text": "a"})", Kind::Invalid, 55,
         "/layers/0/rules/0/text"},
        {R"({"property": "color", "int": 1})", Kind::MissingField, 1, "/layers/0/rules/0"},
        {R"({"element": "marks", "property": 4, "int": 1})", Kind::UnknownWord, 13, "/layers/0/rules/0/element"},
        {R"({"element": 4, "property": "colour", "int": 1})", Kind::UnknownWord, 28, "/layers/0/rules/0/property"},
        {R"({"element": 4, "property": 4, "int": 2147483648})", Kind::OutOfRange, 38, "/layers/0/rules/0/int"},
        {R"({"element": 4, "property": 4, "int": 1.5})", Kind::Type, 38, "/layers/0/rules/0/int"},
        {R"({"element": 4, "property": 4, "int": 123456789012345678901234567890})", Kind::OutOfRange, 38,
         "/layers/0/rules/0/int"},
        {R"({"element": 4, "property": 4, "float": 1e39})", Kind::OutOfRange, 40, "/layers/0/rules/0/float"},
        {R"({"element": 4, "property": 4, "color": "#GG0000"})", Kind::Invalid, 40, "/layers/0/rules/0/color"},
        {R"({"element": 4, "property": "pattern", "word": "dash"})", Kind::UnknownWord, 47,
         "/layers/0/rules/0/word"},
        {R"({"element": 4, "property": "color", "word": "dashed"})", Kind::Invalid, 45, "/layers/0/rules/0/word"},
        {R"({"element": 4, "property": 4, "bool": 1})", Kind::Type, 39, "/layers/0/rules/0/bool"},
        {R"({"element": 4, "property": 4, "important": "yes", "int": 1})", Kind::Type, 44,
         "/layers/0/rules/0/important"},
        {R"({"element": 4, "fields": "[A]", "property": 4, "int": 1})", Kind::Type, 26, "/layers/0/rules/0/fields"},
        {R"({"element": 4, "fields": [3], "property": 4, "int": 1})", Kind::Type, 27, "/layers/0/rules/0/fields/0"},
        {R"({"element": 4, "property": 4, "richText": [{"text": "a", "emphasis": ["bold", "bold"]}]})",
         Kind::Duplicate, 79, "/layers/0/rules/0/richText/0/emphasis/1"},
        {R"({"element": 4, "property": 4, "richText": [{"text": "a", "emphasis": ["heavy"]}]})", Kind::UnknownWord,
         71, "/layers/0/rules/0/richText/0/emphasis/0"},
        {R"({"element": 4, "property": 4, "colour": "#000000"})", Kind::UnknownKey, 31,
         "/layers/0/rules/0/colour"},
        {R"({"element": 4, "element": 5, "property": 4, "int": 1})", Kind::Duplicate, 16,
         "/layers/0/rules/0/element"},
    };
    // Values, keys and missing fields are placed differently. In the second case the extra "text"
    // value "a" starts at 55, and the error points there. The repeated "element" points at its
    // second key, at 16. The unknown key "colour" points at its opening quote, at 31. A missing
    // field points at the rule object itself: column 1 and the rule's own pointer.
    for (Case const &c : cases) {
        SCOPED_TRACE(c.rule);
        auto const error = CaptureDocumentError([&] { ReadStyleSheetDocument(SheetWithRules(c.rule), "r.json"); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->GetKind(), c.kind) << error->what();
        EXPECT_EQ(error->GetLine(), 2u);
        EXPECT_EQ(error->GetColumn(), c.column) << error->what();
        EXPECT_EQ(error->GetPointer(), c.pointer);
        // Every refusal also says what would have been accepted.
        EXPECT_FALSE(error->GetExpected().empty());
    }
}

TEST(RuleErrorTest, MessagesSayWhatIsWrongAndWhatWouldBeRight) {
    auto const error = CaptureDocumentError(
        [] { ReadStyleSheetDocument(SheetWithRules(R"({"element": 4, "property": 4, "int": 2147483648})"), "r.json"); });
    ASSERT_TRUE(error);
    // The message is file:line:column, then the pointer, the problem and what was expected;
    // 2147483648 is one past the largest 32-bit int.
    EXPECT_STREQ(error->what(), "r.json:2:38: /layers/0/rules/0/int: the number 2147483648 is out of range; expected "
                                "an integer from -2147483648 to 2147483647");
}

TEST(EncodingErrorTest, ChecksEveryKindsKeysAndValues) {
    struct Case {
        char const *encoding;
        Kind kind;
        char const *pointer;
    } const cases[] = {
        {R"({"kind": "pie"})", Kind::UnknownWord, "/encoding/kind"},
        {R"({})", Kind::MissingField, "/encoding"},
        {R"([])", Kind::Type, "/encoding"},
        {R"({"kind": "text", "palette": "x"})", Kind::UnknownKey, "/encoding/palette"},
        {R"({"kind": "palette-color", "entries": [{"key": [{"int": 1}], "color": "#000000"}, {"key": [{"int": 1}], "color": "#FFFFFF"}]})",
         Kind::Duplicate, "/encoding/entries/1/key"},
        {R"({"kind": "palette-color", "entries": [{"key": [{"real": 0}], "color": "#000000"}, {"key": [{"real": -0}], "color": "#FFFFFF"}]})",
         Kind::Duplicate, "/encoding/entries/1/key"},
        {R"({"kind": "palette-color", "entries": [{"key": [{"int": 1}]}]})", Kind::MissingField, "/encoding/entries/0"},
        {R"({"kind": "palette-color", "categories": [{"value": {"int": 1}, "palette": "a"}, {"value": {"int": 1}, "palette": "b"}]})",
         Kind::Duplicate, "/encoding/categories/1/value"},
        {R"({"kind": "shape", "entries": [{"key": [{"int": 1}], "color": "#000000"}]})", Kind::UnknownKey,
         "/encoding/entries/0/color"},
        {R"({"kind": "column-width", "widths": [{"column": 1, "width": 2}, {"column": 1, "width": 3}]})",
         Kind::Duplicate, "/encoding/widths/1/column"},
        {R"({"kind": "column-width", "widths": [{"column": -1, "width": 2}]})", Kind::OutOfRange,
         "/encoding/widths/0/column"},
        {R"({"kind": "interpolated-color", "steps": 1e3})", Kind::Type, "/encoding/steps"},
        {R"({"kind": "interpolated-color", "min": {"int": 1, "real": 2}})", Kind::Invalid, "/encoding/min"},
        {R"({"kind": "interpolated-color", "ramp": {"id": "a", "colors": []}})", Kind::UnknownKey, "/encoding/ramp"},
        {R"({"kind": "custom-interpolated-color", "ramp": {"id": "a"}})", Kind::MissingField, "/encoding/ramp"},
        {R"({"kind": "axis", "majorTicks": {"origin": {"date": [2024, 1]}}})", Kind::Invalid,
         "/encoding/majorTicks/origin/date"},
        {R"({"kind": "axis", "majorTicks": {"step": {"int": 1}}})", Kind::UnknownKey, "/encoding/majorTicks/step"},
        {R"({"kind": "range-size", "ratio": "big"})", Kind::Type, "/encoding/ratio"},
        {R"({"kind": "quantitative-size", "quantitativeCustomized": true})", Kind::UnknownKey,
         "/encoding/quantitativeCustomized"},
        {R"({"kind": "shape", "collation": {"tree": [{"collation": "en"}], "history": ["[de]"]}})", Kind::Invalid,
         "/encoding/collation/history/0"},
        {R"({"kind": "shape", "collation": {"tree": [{"type": "integer"}], "history": ["[integer]"]}})", Kind::Invalid,
         "/encoding/collation/tree"},
        {R"({"kind": "shape", "collation": {"tree": [{"type": "string"}], "history": ["[string]"]}})", Kind::Invalid,
         "/encoding/collation/tree/0/type"},
        {R"({"kind": "shape", "collation": {"history": ["[en]"]}})", Kind::MissingField, "/encoding/collation"},
        {R"({"kind": "shape", "collation": {"tree": [{"collation": "en"}], "history": []}})", Kind::Invalid,
         "/encoding/collation/history"},
    };
    // Real keys 0 and -0 are refused as duplicates, so entry keys count -0 as equal to 0, although
    // the identity check tells them apart as a min. "steps": 1e3 is a Type error though its value
    // is whole. A history that does not match its tree is Invalid.
    for (Case const &c : cases) {
        SCOPED_TRACE(c.encoding);
        // The encoding text becomes the "encoding" value of a rule on element 4 and property 4.
        std::string const rule = std::string(R"({"element": 4, "property": 4, "encoding": )") + c.encoding + "}";
        auto const error = CaptureDocumentError([&] { ReadStyleSheetDocument(SheetWithRules(rule), "e.json"); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->GetKind(), c.kind) << error->what();
        EXPECT_EQ(error->GetPointer(), "/layers/0/rules/0" + std::string(c.pointer));
    }
}

// ---- Encodings ----

TEST(EncodingDocumentTest, ANewEncodingOfEachKindWritesOnlyItsKind) {
    StyleContext const selector(StyleElement(4));
    // Property 4 has a name in the sheet and 146 has none, so each of the 12 types is written once
    // by name and once by number.
    for (StyleAttribute const property : {StyleAttribute(4), StyleAttribute(146)}) {
        RefCntPtr<Encoding> const encodings[] = {
            MakeRefCnt<PaletteColorEncoding>(selector, property),
            MakeRefCnt<InterpolatedColorEncoding>(selector, property),
            MakeRefCnt<ShapeEncoding>(selector, property),
            MakeRefCnt<AxisTickMarkSpaceEncoding_OrSomething>(selector, property),
            MakeRefCnt<CategoricalSizeEncoding>(selector, property, std::pair<int, int>(0, 0)),
            MakeRefCnt<CategoricalHighlightEncoding>(selector, property),
            MakeRefCnt<QuantitativeSizeEncoding>(selector, property),
            MakeRefCnt<RangeSizeEncoding>(selector, property),
            MakeRefCnt<CenterSizeEncoding>(selector, property),
            MakeRefCnt<TextEncoding>(selector, property),
            MakeRefCnt<CustomInterpolatedColorEncoding>(selector, property),
            MakeRefCnt<ColumnWidthEncoding>(selector, property),
        };
        for (RefCntPtr<Encoding> const &encoding : encodings) {
            SCOPED_TRACE(encoding->GetType());
            std::string const text = WriteStyleSheetDocument(OneRuleSheet(encoding));
            std::size_t const start = text.find("\"encoding\": {");
            ASSERT_NE(start, std::string::npos);
            // The body runs up to the first closing brace. Exactly two colons there, one after
            // "encoding" and one after "kind", means a fresh encoding writes no other member.
            std::string const body = text.substr(start, text.find('}', start) - start);
            EXPECT_EQ(std::count(body.begin(), body.end(), ':'), 2) << body;
            // Reading back must restore every default that the writer left out.
            StyleSheetDocument const back = ReadStyleSheetDocument(text, "fresh.json");
            EXPECT_EQ(DescribeRuleDifference(*encoding, *back.layers[0].rules[0]), "");
        }
    }
}

TEST(EncodingDocumentTest, ACategoricalSizeRatioFromARangeIsWrittenOut) {
    auto const sizes = MakeRefCnt<CategoricalSizeEncoding>(StyleContext(StyleElement(4)), StyleAttribute(146),
                                                           std::pair<int, int>(3, 1));
    std::string const text = WriteStyleSheetDocument(OneRuleSheet(sizes));
    // The ratio derived from the pair (3, 1) is written out; 0.3333333432674408 is the float
    // nearest one third, printed as a double.
    EXPECT_NE(text.find("\"ratio\": 0.3333333432674408"), std::string::npos) << text;
    StyleSheetDocument const back = ReadStyleSheetDocument(text, "size.json");
    EXPECT_EQ(DescribeRuleDifference(*sizes, *back.layers[0].rules[0]), "");
}

TEST(EncodingDocumentTest, MapEntriesAreStoredAsWrittenWithoutRecollating) {
    std::string const rule = R"({"element": 4, "property": 4, "encoding": {"kind": "palette-color", "entries": [
        {"key": [{"string": "East", "collation": "en_US"}], "color": "#010101"},
        {"key": [{"string": "EAST", "collation": "de_DE"}], "color": "#020202"}]}})";
    StyleSheetDocument const sheet = ReadStyleSheetDocument(SheetWithRules(rule), "map.json");
    auto const &encoding = static_cast<PaletteColorEncoding const &>(*sheet.layers[0].rules[0]);
    // The two keys differ in case and in collation, and both are kept, so reading does not
    // recollate them into one. No history record is added, and the encoding is not marked
    // customized.
    EXPECT_EQ(encoding.GetMapping().size(), 2u);
    EXPECT_TRUE(encoding.GetCollationHistory().empty());
    EXPECT_FALSE(encoding.IsCustomized());
}

TEST(EncodingDocumentTest, TheCollationRecordComesBackWhole) {
    testlog::LogCapture const log;
    auto colors = MakeRefCnt<PaletteColorEncoding>(StyleContext(StyleElement(4)), StyleAttribute(4));
    // SetMapEntry records en_US with integer as the first collation; HasMapEntry with a de_DE key
    // then adds a second record, giving the two checked below.
    colors->SetMapEntry(MultiBucket{DataValue(Collation(u"en_US"), u"East"), DataValue::MakeInt(1)},
                        ColorObject(1, 1, 1), true);
    colors->HasMapEntry(MultiBucket{DataValue(Collation(u"de_DE"), u"Ost"), DataValue::MakeInt(1)});
    colors->SetAlreadyCheckedForNoCollationUpdate(true);
    ASSERT_EQ(colors->GetCollationHistory().size(), 2u);

    std::string const text = WriteStyleSheetDocument(OneRuleSheet(colors));
    // The tree holds the latest collation, de_DE then integer, while the history keeps both
    // records in the order they were made.
    EXPECT_NE(text.find(R"("tree": [{"collation": "de_DE"}, {"type": "integer"}])"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("history": ["[en_US,integer]", "[de_DE,integer]"])"), std::string::npos);
    StyleSheetDocument const back = ReadStyleSheetDocument(text, "record.json");
    auto const &read = static_cast<PaletteColorEncoding const &>(*back.layers[0].rules[0]);
    EXPECT_EQ(DescribeRuleDifference(*colors, read), "");
    // The restored record keys lookups as the original does: German keys find the entry.
    EXPECT_TRUE(read.HasMapEntry(MultiBucket{DataValue(Collation(u"de_DE"), u"East"), DataValue::MakeInt(1)}));
    EXPECT_EQ(read.GetCollationHistory().size(), 2u);
    // Only the change of collation made above was logged; reading restores quietly.
    EXPECT_EQ(log.Entries().size(), 1u);
}

} // namespace
