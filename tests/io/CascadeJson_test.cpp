/*
 * Tests the JSON form of style rules. A rule read on its own must equal the same rule read inside
 * a sheet document, and must come back unchanged after being written and read again. A rule's
 * error carries the document name, line, column and JSON pointer. The explanation and resolution
 * writers name each rule by its layer and rule index in the sheet.
 */
#include <lumstylemodel/lumstylemodel.h>
#include <lumstylemodel/io/CascadeJson.h>
#include <lumstylemodel/io/RuleIdentity.h>

#include "support/StyleDocumentErrors.h"

#include <gtest/gtest.h>

namespace {

using namespace lumstylemodel::io;
using testdocs::CaptureDocumentError;
using testdocs::SheetWithRules;
using Kind = StyleDocumentError::Kind;

// Maps the property names used by the test rules to attribute numbers; the error test relies on
// "colour" not being among them.
PropertyVocabulary Vocabulary() {
    PropertyVocabulary properties;
    properties.Add("color", StyleAttribute(4));
    properties.Add("pattern", StyleAttribute(32), "line-pattern");
    return properties;
}

TEST(CascadeJsonTest, ARuleReadAloneEqualsTheSameRuleReadFromADocument) {
    // The rules cover a colour value, a property given by number rather than name with fields and
    // the important flag, a word value, and an encoding object.
    char const *const rules[] = {
        R"({"element": "pane", "property": "color", "color": "#1F4E79"})",
        R"({"element": "mark", "fields": ["[Region]"], "fieldType": 1, "important": true, "property": 7, "int": 3})",
        R"({"element": "axis", "property": "pattern", "word": "dashed"})",
        R"({"element": "mark", "fields": ["[Sales]"], "property": "color", "encoding": {"kind": "interpolated-color", "palette": "blue_10_0", "steps": 5}})",
    };
    PropertyVocabulary const properties = Vocabulary();
    for (char const *text : rules) {
        SCOPED_TRACE(text);
        RefCntPtr<Attribute> const alone = ReadRuleJson(text, "rule", properties);
        StyleSheetDocument const document = ReadStyleSheetDocument(SheetWithRules(text), "sheet.json");
        // An empty description means the two rules do not differ.
        EXPECT_EQ(DescribeRuleDifference(*alone, *document.layers.at(0).rules.at(0)), "");
        // Written and read again: the same rule.
        RefCntPtr<Attribute> const again = ReadRuleJson(WriteRuleJson(*alone, properties), "again", properties);
        EXPECT_EQ(DescribeRuleDifference(*alone, *again), "");
    }
}

TEST(CascadeJsonTest, ARuleErrorNamesTheDocumentAndThePlaceInTheRule) {
    std::optional<StyleDocumentError> const error = CaptureDocumentError(
        [] { ReadRuleJson("{\"element\": \"pane\",\n \"property\": \"colour\", \"int\": 1}", "my rule", Vocabulary()); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->GetKind(), Kind::UnknownWord);
    EXPECT_EQ(error->GetDocument(), "my rule");
    // The second line, column 14, is the opening quote of "colour", the value that is not in the
    // vocabulary, counted from 1.
    EXPECT_EQ(error->GetLine(), 2u);
    EXPECT_EQ(error->GetColumn(), 14u);
    EXPECT_EQ(error->GetPointer(), "/property");
}

TEST(CascadeJsonTest, ExplanationNamesRulesByTheirPlaceInTheSavedDocument) {
    RefCntPtr<StyleSheet> const sheet = MakeRefCnt<StyleSheet>();
    PropertyVocabulary const properties = Vocabulary();
    std::size_t const theme = sheet->AddLayer(u"theme", 0);
    // The quote in this layer name checks that names are escaped in the written JSON.
    std::size_t const workbook = sheet->AddLayer(u"work\"book", 1);
    sheet->AddRule(theme, ReadRuleJson(R"({"element": "view", "property": "color", "color": "#000000"})", "r", properties));
    sheet->AddRule(workbook, ReadRuleJson(R"({"element": "axis", "property": "color", "color": "#111111"})", "r", properties));
    sheet->AddRule(workbook, ReadRuleJson(R"({"element": "pane", "property": "color", "color": "#FFFFFF"})", "r", properties));
    StyleContext const query(StyleElementPane);
    StyleResolver resolver(*sheet);
    StyleExplanation const explanation = resolver.Explain(query, StyleAttribute(4));

    std::string const json = WriteExplanationJson(*sheet, properties, query, StyleAttribute(4), explanation);
    EXPECT_NE(json.find(R"("query": {"element": "pane", "property": "color"})"), std::string::npos) << json;
    // The winner, then the view's rule, which lost at the element step; the axis's rule does not apply.
    std::size_t const winner = json.find(R"("pointer": "/layers/1/rules/1")");
    std::size_t const loser = json.find(R"("pointer": "/layers/0/rules/0")", winner);
    std::size_t const rejected = json.find(R"("pointer": "/layers/1/rules/0")", loser);
    EXPECT_NE(rejected, std::string::npos) << json;
    EXPECT_NE(json.find(R"("layerName": "work\"book")"), std::string::npos) << json;
    EXPECT_NE(json.find(R"("lostAt": "level")"), std::string::npos) << json;
    EXPECT_NE(json.find(R"("rejectedAt": "element")"), std::string::npos) << json;

    std::string const resolution = WriteResolutionJson(*sheet, properties, query, StyleAttribute(4), explanation);
    EXPECT_NE(resolution.find(R"("pointer": "/layers/1/rules/1")"), std::string::npos) << resolution;
    // The resolution names the winner without the list of candidates that the explanation carries.
    EXPECT_EQ(resolution.find("candidates"), std::string::npos) << resolution;
    // No rule in the sheet sets attribute 99, so there is no winner to name.
    StyleExplanation const none = resolver.Explain(StyleContext(StyleElementTitle), StyleAttribute(99));
    EXPECT_NE(WriteResolutionJson(*sheet, properties, StyleContext(StyleElementTitle), StyleAttribute(99), none)
                  .find(R"("winner": null)"),
              std::string::npos);
}

} // namespace
