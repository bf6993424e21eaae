// What the writers put in the text: escapes, UTF-8, layout; and the one value
// they cannot write.
#include <lumstylemodel/lumstylemodel.h>
#include <lumstylemodel/io/StyleDocuments.h>

#include "support/StyleDocumentErrors.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace lumstylemodel::io;
using testdocs::CaptureDocumentError;

TEST(JsonWriterTest, EscapesOnlyQuotesBackslashesAndControlCharacters) {
    StyleSheetDocument sheet;
    sheet.layers.emplace_back().name = TString(std::u16string(u"q\"b\\n\nt\tc\x01\x7f\u00e9\U0001F600\0z", 16));
    std::string const text = WriteStyleSheetDocument(sheet);
    EXPECT_NE(text.find("\"name\": \"q\\\"b\\\\n\\nt\\tc\\u0001\x7f\xC3\xA9\xF0\x9F\x98\x80\\u0000z\""),
              std::string::npos)
        << text;
    EXPECT_EQ(ReadStyleSheetDocument(text, "w.json").layers[0].name, sheet.layers[0].name);
}

TEST(JsonWriterTest, LaysOutContainersWithTwoSpacesAndSmallOnesOnOneLine) {
    StyleSheetDocument sheet;
    StyleLayerDocument &layer = sheet.layers.emplace_back();
    layer.name = u"theme";
    layer.stylesLevel = -1;
    auto rule = MakeRefCnt<Format>(StyleContext(StyleElement(12), FieldName(u"[A]"), FieldType(1)), StyleAttribute(7));
    rule->SetInt(3);
    layer.rules.push_back(rule);
    sheet.layers.emplace_back().name = u"empty";
    EXPECT_EQ(WriteStyleSheetDocument(sheet), R"({
  "format": "lumstylemodel/style-sheet",
  "version": 1,
  "layers": [
    {
      "name": "theme",
      "level": -1,
      "rules": [
        {"element": "view", "fields": ["[A]"], "fieldType": 1, "property": 7, "int": 3}
      ]
    },
    {
      "name": "empty",
      "level": 0,
      "rules": []
    }
  ]
}
)");
}

TEST(JsonWriterTest, AnUnpairedSurrogateCannotBeWrittenAndIsNamedByItsPlace) {
    TString const broken(std::u16string(u"a\xD800"));
    struct Case {
        char const *name;
        std::function<void(StyleSheetDocument &)> put;
        char const *pointer;
    } const cases[] = {
        {"layer name", [&](StyleSheetDocument &s) { s.layers[0].name = broken; }, "/layers/0/name"},
        {"class",
         [&](StyleSheetDocument &s) {
             StyleContext selector(StyleElement(4));
             selector.SetClass(broken);
             s.layers[0].rules.push_back(MakeRefCnt<TextEncoding>(selector, StyleAttribute(4)));
         },
         "/layers/0/rules/0/class"},
        {"key string",
         [&](StyleSheetDocument &s) {
             auto shapes = MakeRefCnt<ShapeEncoding>(StyleContext(StyleElement(4)), StyleAttribute(6));
             shapes->GetMapping().emplace(MultiBucket{DataValue(Collation(), broken)}, TString(u"circle"));
             s.layers[0].rules.push_back(shapes);
         },
         "/layers/0/rules/0/encoding/entries/0/key/0/string"},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        StyleSheetDocument sheet;
        sheet.layers.emplace_back();
        c.put(sheet);
        auto const error = CaptureDocumentError([&] { WriteStyleSheetDocument(sheet); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->GetKind(), StyleDocumentError::Kind::Unrepresentable);
        EXPECT_EQ(error->GetPointer(), c.pointer);
        EXPECT_EQ(error->GetLine(), 0u);
    }
}

// A document whose canonical text a reader would refuse is not written: the
// writer raises Limit at the value where the limit was passed.
TEST(JsonWriterTest, RefusesWhatNoReaderWouldRead) {
    struct Case {
        char const *name;
        std::function<void(StyleSheetDocument &)> build;
        std::string pointer;
        char const *problem;
    } const cases[] = {
        {"more than 64 MiB: a 16 KiB property name written by each of 4,200 rules",
         [](StyleSheetDocument &s) {
             s.properties.Add(std::string(16 << 10, 'p'), StyleAttribute(4));
             for (int i = 0; i < 4200; ++i) {
                 auto rule = MakeRefCnt<Format>(StyleContext(StyleElementMark), StyleAttribute(4));
                 rule->SetInt(1);
                 s.layers[0].rules.push_back(rule);
             }
         },
         "/layers/0/rules/4081/property", "the document would have more than 67108864 bytes"},
        {"more than 1,048,576 colours in one palette",
         [](StyleSheetDocument &s) {
             LumoraColorPalette palette(ColorPaletteID(u"long"), ColorPaletteTypeRegular, CoreData::StringIdNone, 0);
             palette.SetColors(std::vector<ColorObject>((1 << 20) + 1, ColorObject(1, 2, 3)));
             s.palettes.push_back(palette);
         },
         "/palettes/0/colors/1048575", "an array would hold more than 1048576 values"},
        {"more than 64 levels: tuples in tuples in a key",
         [](StyleSheetDocument &s) {
             DataValue value = DataValue::MakeInt(1);
             for (int i = 0; i < 40; ++i)
                 value = DataValue(MakeRefCnt<Tuple>(std::vector<DataValue>{value}));
             auto shapes = MakeRefCnt<ShapeEncoding>(StyleContext(StyleElementMark), StyleAttribute(6));
             shapes->GetMapping().emplace(MultiBucket{value}, TString(u"circle"));
             s.layers[0].rules.push_back(shapes);
         },
         // An object and an array a tuple: 27 of the 40 fit below the key.
         [] {
             std::string pointer = "/layers/0/rules/0/encoding/entries/0/key/0";
             for (int i = 0; i < 27; ++i)
                 pointer += "/tuple/0";
             return pointer + "/tuple";
         }(),
         "values would nest more than 64 levels deep"},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        StyleSheetDocument sheet;
        sheet.layers.emplace_back().name = u"a";
        c.build(sheet);
        auto const error = CaptureDocumentError([&] { WriteStyleSheetDocument(sheet); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->GetKind(), StyleDocumentError::Kind::Limit);
        EXPECT_EQ(error->GetPointer(), c.pointer);
        EXPECT_EQ(error->GetProblem(), c.problem);
    }
}

} // namespace
