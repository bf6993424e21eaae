// Links lumstylemodel::io from the installed package, without nlohmann/json.
#include <lumstylemodel/lumstylemodel.h>
#include <lumstylemodel/StyleSheet.h>
#include <lumstylemodel/io/StyleDocuments.h>

int main() {
    using namespace lumstylemodel::io;
    RefCntPtr<StyleSheet> const sheet = MakeRefCnt<StyleSheet>();
    // A one-rule sheet is loaded, and its report maps layer 0, rule 0 back to that rule's JSON
    // pointer.
    StyleSheetLoadReport const report = LoadStyleSheet(*sheet, R"({"format": "lumstylemodel/style-sheet", "version": 1,
        "properties": {"color": 4},
        "layers": [{"name": "theme", "level": 0, "rules": [{"element": "mark", "property": "color", "color": "#4E79A7"}]}]})",
                                                       "consumer.json");
    bool const loaded = sheet->GetRuleCount() == 1 && *report.FindRulePointer(0, 0) == "/layers/0/rules/0";
    try {
        // A truncated document must throw a syntax error and leave the rule loaded above in place;
        // falling through to the final return means nothing was thrown.
        LoadStyleSheet(*sheet, "{", "broken.json");
    } catch (StyleDocumentError const &error) {
        return loaded && error.GetKind() == StyleDocumentError::Kind::Syntax && sheet->GetRuleCount() == 1 ? 0 : 1;
    }
    return 1;
}
