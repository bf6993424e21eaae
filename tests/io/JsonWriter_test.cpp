// What the writers put in the text: escapes, UTF-8, layout; and the one value
// they cannot write.
#include <lumstylemodel/lumstylemodel.h>
#include <lumstylemodel/io/StyleDocuments.h>

#include "support/StyleDocumentErrors.h"

#include <gtest/gtest.h>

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

} // namespace
