/*
 * Tests the JSON form of DataValue inside style-sheet documents by making each value the single
 * key of a palette colour map, writing the sheet, then checking both the text and the value read
 * back. One test pins the exact object written for each value form, including integer limits,
 * signed zero, non-finite and subnormal reals, dates, null and nested tuples, and special values.
 * Another checks that map entries come out in one fixed order whatever order they were added in.
 * The last feeds malformed "min" values to an interpolated-color encoding and checks the error
 * kind and the JSON pointer reported.
 */
#include <lumstylemodel/lumstylemodel.h>
#include <lumstylemodel/io/RuleIdentity.h>
#include <lumstylemodel/io/StyleDocuments.h>

#include "support/StyleDocumentErrors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace lumstylemodel::io;
using testdocs::CaptureDocumentError;
using testdocs::SheetWithRules;
using Kind = StyleDocumentError::Kind;

// A sheet whose one rule is a colour map with one entry per key.
std::string WriteKeys(std::vector<MultiBucket> const &keys) {
    // Every key maps to the same colour, so sheets written from different key lists differ only in
    // their keys.
    auto colors = MakeRefCnt<PaletteColorEncoding>(StyleContext(StyleElement(4)), StyleAttribute(4));
    for (MultiBucket const &key : keys)
        colors->GetMapping().emplace(key, ColorObject(0, 0, 0));
    StyleSheetDocument sheet;
    // emplace_back creates the one layer and the map becomes its only rule, which is why the
    // readers below look at layers[0].rules[0].
    sheet.layers.emplace_back().rules.push_back(colors);
    return WriteStyleSheetDocument(sheet);
}

TEST(DataValueDocumentTest, EveryFormIsWrittenAsItsOwnObjectAndReadBackIdentical) {
    // Each case pairs a value with the exact object expected inside the key array; spacing and
    // member order are part of the expectation.
    struct Case {
        DataValue value;
        char const *written;
    } const cases[] = {
        {DataValue(Collation(u"en_US"), u"East"), R"({"string": "East", "collation": "en_US"})"},
        {DataValue(Collation(), u"x"), R"({"string": "x"})"},
        {DataValue::MakeInt(std::numeric_limits<std::int64_t>::min()), R"({"int": -9223372036854775808})"},
        {DataValue::MakeInt(std::numeric_limits<std::int64_t>::max()), R"({"int": 9223372036854775807})"},
        {DataValue::MakeReal(0.1), R"({"real": 0.1})"},
        {DataValue::MakeReal(-0.0), R"({"real": -0})"},
        {DataValue::MakeReal(std::nan("")), R"({"real": "nan"})"},
        {DataValue::MakeReal(-HUGE_VAL), R"({"real": "-inf"})"},
        {DataValue::MakeReal(std::numeric_limits<double>::denorm_min()), R"({"real": 5e-324})"},
        {DataValue::MakeReal(1e300), R"({"real": 1e+300})"},
        {DataValue::MakeBool(true), R"({"bool": true})"},
        {DataValue::MakeDate(2024, 2, 29), R"({"date": [2024, 2, 29]})"},
        {DataValue(MakeRefCnt<Tuple>(std::vector<DataValue>{DataValue::MakeInt(1), DataValue(Collation(), u"a")})),
         R"({"tuple": [{"int": 1}, {"string": "a"}]})"},
        {DataValue(RefCntPtr<Tuple>()), R"({"tuple": null})"},
        {DataValue(), R"({"special": "unset"})"},
        {DataValue(DataValueTypes::SpecialAll, DataTypeString), R"({"special": "all", "type": "string"})"},
        {DataValue(DataValueTypes::SpecialNone, DataTypeInteger), R"({"special": "none", "type": "integer"})"},
        {DataValue(DataValueTypes::Special(42), DataType(77)), R"({"special": 42, "type": 77})"},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.written);
        // The value is wrapped in a one-element MultiBucket, so its written key is an array
        // holding just this object.
        std::string const text = WriteKeys({MultiBucket{c.value}});
        // Searching for the opening bracket, the object and the closing bracket together proves
        // the value is the sole element of the key.
        EXPECT_NE(text.find(std::string("\"key\": [") + c.written + "]"), std::string::npos) << text;
        StyleSheetDocument const back = ReadStyleSheetDocument(text, "v.json");
        auto const &colors = static_cast<PaletteColorEncoding const &>(*back.layers[0].rules[0]);
        ASSERT_EQ(colors.GetMapping().size(), 1u);
        // The read-back value must be identical, not merely equal, so the NaN case has to compare
        // true and the -0 case must keep its sign.
        EXPECT_TRUE(AreDataValuesIdentical(colors.GetMapping().begin()->first.GetBuckets().at(0), c.value));
    }
}

TEST(DataValueDocumentTest, MapEntriesAreWrittenInOneOrderWhateverTheMapsOrder) {
    std::vector<MultiBucket> keys = {
        MultiBucket{DataValue(Collation(), u"b")}, MultiBucket{DataValue::MakeInt(2)},
        MultiBucket{DataValue::MakeInt(-1)},       MultiBucket{DataValue()},
        MultiBucket{DataValue(Collation(), u"a")}, MultiBucket{DataValue::MakeInt(2), DataValue::MakeInt(0)},
    };
    // The same keys written in reverse insertion order must give byte-for-byte the same text.
    std::string const forward = WriteKeys(keys);
    std::reverse(keys.begin(), keys.end());
    EXPECT_EQ(WriteKeys(keys), forward);
    std::vector<std::size_t> places;
    // The expected order: the unset special first, then integers ascending, a shorter key before a
    // longer one with the same first value ([2] before [2, 0]), then strings ascending.
    for (char const *key : {R"([{"special": "unset"}])", R"([{"int": -1}])", R"([{"int": 2}])",
                            R"([{"int": 2}, {"int": 0}])", R"([{"string": "a"}])", R"([{"string": "b"}])"})
        places.push_back(forward.find(key));
    EXPECT_TRUE(std::is_sorted(places.begin(), places.end())) << forward;
    // npos is the largest size_t, so a missing key would sort last and still pass is_sorted; this
    // check makes sure every key was found.
    EXPECT_EQ(std::count(places.begin(), places.end(), std::string::npos), 0);
}

TEST(DataValueDocumentTest, RejectsValuesWithoutExactlyOneForm) {
    struct Case {
        char const *value;
        Kind kind;
        char const *pointer;
    } const cases[] = {
        {R"({})", Kind::Invalid, ""},
        {R"({"collation": "en"})", Kind::Invalid, ""},
        {R"({"int": 1, "real": 2})", Kind::Invalid, ""},
        {R"({"string": "a", "type": "string"})", Kind::Invalid, "/type"},
        {R"({"int": 1, "collation": "en"})", Kind::Invalid, "/collation"},
        {R"({"real": "NaN"})", Kind::Type, "/real"},
        {R"({"special": "unknown"})", Kind::UnknownWord, "/special"},
        {R"({"special": "all", "type": "text"})", Kind::UnknownWord, "/type"},
        {R"({"date": [2024, 1, 1.5]})", Kind::Type, "/date/2"},
        {R"({"date": "2024-01-01"})", Kind::Type, "/date"},
        {R"({"tuple": {"int": 1}})", Kind::Type, "/tuple"},
        {R"({"tuple": [{"int": "1"}]})", Kind::Type, "/tuple/0/int"},
        {R"({"int": 9223372036854775808})", Kind::OutOfRange, "/int"},
        {R"({"bool": "true"})", Kind::Type, "/bool"},
        {R"({"string": "a", "colation": "en"})", Kind::UnknownKey, "/colation"},
        {R"("East")", Kind::Type, ""},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.value);
        // Each value is spliced in as the "min" of an interpolated-color encoding, so every
        // expected pointer is relative to /layers/0/rules/0/encoding/min.
        std::string const rule = std::string(R"({"element": 4, "property": 4, "encoding": {"kind": "interpolated-color", "min": )") +
                                 c.value + "}}";
        // CaptureDocumentError yields the error thrown by the read; the ASSERT ends this case
        // early if nothing was thrown.
        auto const error = CaptureDocumentError([&] { ReadStyleSheetDocument(SheetWithRules(rule), "v.json"); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->GetKind(), c.kind) << error->what();
        // An empty pointer suffix means the error is reported on the value object itself, as for
        // an empty object or one with two forms.
        EXPECT_EQ(error->GetPointer(), "/layers/0/rules/0/encoding/min" + std::string(c.pointer));
    }
}

} // namespace
