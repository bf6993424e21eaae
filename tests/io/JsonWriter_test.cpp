// What the writers put in the text: escapes, UTF-8, layout; and the one value
// they cannot write.
#include <lumstylemodel/lumstylemodel.h>
#include <lumstylemodel/io/StyleDocuments.h>

#include "support/StyleDocumentErrors.h"
#include "support/Utf8.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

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
    // Reading the text back must give the same UTF-16 name, with the surrogate pair and the NUL
    // included.
    EXPECT_EQ(ReadStyleSheetDocument(text, "w.json").layers[0].name, sheet.layers[0].name);
}

TEST(JsonWriterTest, LaysOutContainersWithTwoSpacesAndSmallOnesOnOneLine) {
    StyleSheetDocument sheet;
    StyleLayerDocument &layer = sheet.layers.emplace_back();
    layer.name = u"theme";
    layer.stylesLevel = -1;
    // The sheet's property table is empty, so property 7 is written as the number 7 and no
    // "properties" member appears; the expected text shows element 12 written as the word "view".
    auto rule = MakeRefCnt<Format>(StyleContext(StyleElement(12), FieldName(u"[A]"), FieldType(1)), StyleAttribute(7));
    rule->SetInt(3);
    layer.rules.push_back(rule);
    // A layer left at its defaults still writes level 0 and an empty rules array.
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
    // A high surrogate with no low one after it has no UTF-8 form, so no JSON text can hold it.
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
             // The expected pointer goes through the entry's key list down to the string member of
             // its first value.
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
             // 16 << 10 is 16,384 bytes. Written by each of 4,200 rules that comes to 68,812,800
             // bytes, past 67,108,864, and the expected pointer places the crossing in rule 4081's
             // property.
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
             // (1 << 20) + 1 = 1,048,577 colours, one past the array limit.
             palette.SetColors(std::vector<ColorObject>((1 << 20) + 1, ColorObject(1, 2, 3)));
             s.palettes.push_back(palette);
         },
         "/palettes/0/colors/1048575", "an array would hold more than 1048576 values"},
        {"more than 64 levels: tuples in tuples in a key",
         [](StyleSheetDocument &s) {
             DataValue value = DataValue::MakeInt(1);
             // Forty tuples wrap one integer. The key's first value sits at level 10: document,
             // layers, layer, rules, rule, encoding, entries, entry, key, value. Each tuple adds
             // two levels, so 27 tuples reach 10 + 54 = 64, and the 28th tuple's array would be
             // level 65.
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

// Texts are checked and copied several bytes at a time, so every character
// that needs an escape (and a few that do not) is tried at every place of
// texts from 1 to 20 characters, as UTF-16 (a layer name) and as UTF-8 (a
// property name, written as a key and as a value), against a plain escaper.
std::string PlainEscape(std::u32string_view text) {
    static char const hex[] = "0123456789abcdef";
    std::string out;
    for (char32_t const c : text) {
        switch (c) {
        case U'"': out += "\\\""; break;
        case U'\\': out += "\\\\"; break;
        case U'\b': out += "\\b"; break;
        case U'\f': out += "\\f"; break;
        case U'\n': out += "\\n"; break;
        case U'\r': out += "\\r"; break;
        case U'\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 0xF];
            } else {
                out += testsupport::Utf8(c);
            }
        }
    }
    return out;
}

std::string Utf8(std::u32string_view text) {
    std::string out;
    for (char32_t const c : text) {
        // For any character PlainEscape leaves alone, its one-character output is just the UTF-8
        // bytes. For the ones it escapes, the raw byte is used instead, so the result is the
        // unescaped UTF-8 of the whole text.
        std::string const piece = PlainEscape(std::u32string(1, c));
        // Only the characters PlainEscape passes through are wanted here.
        out += c < 0x20 || c == U'"' || c == U'\\' ? std::string(1, static_cast<char>(c)) : piece;
    }
    return out;
}

std::u16string Utf16(std::u32string_view text) {
    std::u16string out;
    for (char32_t const c : text) {
        // Above U+FFFF the character needs a surrogate pair. For U+1F600, c - 0x10000 is 0xF600;
        // its top ten bits 0x3D give 0xD83D and its low ten bits 0x200 give 0xDE00.
        if (c < 0x10000) {
            out += static_cast<char16_t>(c);
        } else {
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
    }
    return out;
}

// The texts of the lines that begin with `prefix`, up to `suffix`.
std::vector<std::string> Between(std::string const &text, std::string_view prefix, std::string_view suffix) {
    std::vector<std::string> found;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // A last line with no newline after it is still examined.
        if (end == std::string::npos)
            end = text.size();
        std::string_view const line(text.data() + start, end - start);
        if (line.substr(0, prefix.size()) == prefix) {
            std::string_view const rest = line.substr(prefix.size());
            // rfind takes the last suffix on the line, so an earlier match inside the value itself
            // cannot cut it short.
            std::size_t const stop = rest.rfind(suffix);
            found.emplace_back(rest.substr(0, stop == std::string_view::npos ? rest.size() : stop));
        }
        // At the end of the text, start becomes size + 1, which ends the loop.
        start = end + 1;
    }
    return found;
}

TEST(JsonWriterTest, EveryCharacterIsEscapedAtEveryPlaceAsAPlainEscaperWould) {
    constexpr char32_t s_filler = U'x';
    // The characters to escape, their neighbours and some of every UTF-8 length.
    std::u32string specials;
    // The characters are every one up to and including the space, then the two JSON specials, some
    // ASCII neighbours, and characters of one to four UTF-8 bytes on each side of the length
    // boundaries U+07FF/U+0800 and U+FFFF/U+10000.
    for (char32_t c = 0; c <= 0x20; ++c)
        specials += c;
    specials += U"\"\\!#/[]A\x7f\u0080\u00e9\u07ff\u0800\u4e2d\uffff\U00010000\U0001F600";
    // Lengths 1 to 20 with every place give 210 texts for each special, and each text is written
    // three ways.
    for (std::size_t length = 1; length <= 20; ++length) {
        for (std::size_t place = 0; place < length; ++place) {
            SCOPED_TRACE("length " + std::to_string(length) + ", place " + std::to_string(place));
            StyleSheetDocument sheet;
            std::vector<std::string> expected;
            int property = 1000;
            for (char32_t const special : specials) {
                std::u32string text(length, s_filler);
                text[place] = special;
                // Each special adds one expected string, one layer, one property name and one
                // rule, all in the same order, so the three lists Between collects can be compared
                // whole with expected.
                expected.push_back(PlainEscape(text));
                sheet.layers.emplace_back().name = TString(Utf16(text));
                sheet.properties.Add(Utf8(text), StyleAttribute(property));
                // property++ gives the rule the number just registered under this text, so the
                // rule writes its property by that name.
                auto rule = MakeRefCnt<Format>(StyleContext(StyleElementMark), StyleAttribute(property++));
                rule->SetInt(1);
                sheet.layers.back().rules.push_back(rule);
            }
            std::string const written = WriteStyleSheetDocument(sheet);
            // The prefixes select layer names at six spaces, property-table keys at four and rule
            // lines at eight, where the property name sits between fixed neighbours.
            ASSERT_EQ(Between(written, "      \"name\": \"", "\","), expected);
            std::vector<std::string> keys = Between(written, "    \"", "\": ");
            std::erase(keys, "layers");
            ASSERT_EQ(keys, expected);
            ASSERT_EQ(Between(written, "        {\"element\": \"mark\", \"property\": \"", "\", \"int\": 1}"),
                      expected);
        }
    }
}
} // namespace
