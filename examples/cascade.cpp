// The cascade through the style engine: a style sheet of layers (theme,
// workbook, sheet), a resolver that answers queries and caches the answers,
// an edit that drops only the answers it changes, and an explanation of one
// verdict. At the end, the plain loop over every rule that the resolver's
// answers are defined by.
//
//   $ example_cascade
#include <lumstylemodel/lumstylemodel.h>

#include <cstdio>
#include <string>

namespace {

// Property numbers are the application's; these two stand for a colour and,
// for a property that does not inherit, the background.
constexpr StyleAttribute kColor = StyleAttribute(4);
constexpr StyleAttribute kBackground = StyleAttributeBackground;

StyleContext On(StyleElement element) { return StyleContext(element); }

StyleContext WithField(StyleElement element, char16_t const *field) {
    return StyleContext(element, FieldName(field), FieldTypeAny);
}

StyleContext WithClass(StyleContext selector, char16_t const *className) {
    selector.SetClass(className);
    return selector;
}

RefCntPtr<Format> Rule(StyleContext const &selector, StyleAttribute property, char16_t const *value,
                       bool important = false) {
    auto rule = MakeRefCnt<Format>(selector, property);
    rule->SetString(value);
    rule->SetImportant(important);
    return rule;
}

std::string ValueOf(Attribute const *rule) {
    return rule ? rule->AsFormat()->GetString().ToUtf8() : std::string("(no rule applies)");
}

void Show(StyleResolver &resolver, char const *label, StyleContext const &query, StyleAttribute property) {
    std::printf("  %-50s -> %s\n", label, ValueOf(resolver.Resolve(query, property).rule.get()).c_str());
}

// The loop over the sheet order: every rule of the property, scored at its
// layer's level; a rule wins when it beats the best so far, so of equal
// scores the earlier rule stays.
Attribute const *PlainLoop(StyleSheet const &sheet, StyleContext const &query, StyleAttribute property) {
    Attribute const *winner = nullptr;
    SearchScore best;
    for (std::size_t layer = 0; layer < sheet.GetLayerCount(); ++layer) {
        ScoreComputer computer(sheet.GetLayerLevel(layer)); // learns once whether the property inherits
        for (auto const &rule : sheet.GetRules(layer)) {
            SearchScore score;
            if (rule->GetAttr() == property && computer.FindStyleScoreForKey(*rule, query, property, score) &&
                (!winner || score > best)) {
                best = score;
                winner = rule.get();
            }
        }
    }
    return winner;
}

} // namespace

int main() {
    RefCntPtr<StyleSheet> sheet = MakeRefCnt<StyleSheet>();
    std::size_t const theme = sheet->AddLayer(u"theme", 0);
    std::size_t const workbook = sheet->AddLayer(u"workbook", 1);
    std::size_t const worksheet = sheet->AddLayer(u"sheet", 2);
    sheet->AddRule(theme, Rule(On(StyleElementRoot), kColor, u"#333333")); // every element inherits it
    sheet->AddRule(theme, Rule(On(StyleElementView), kColor, u"#1F77B4"));
    sheet->AddRule(theme, Rule(On(StyleElementMarkLabelLine), kColor, u"#9467BD", true)); // important
    sheet->AddRule(workbook, Rule(WithField(StyleElementPane, u"[Sales]"), kColor, u"#2CA02C"));
    sheet->AddRule(workbook, Rule(WithClass(On(StyleElementPane), u"highlighted"), kColor, u"#FF7F0E"));
    sheet->AddRule(workbook, Rule(On(StyleElementPane), kBackground, u"white"));
    sheet->AddRule(worksheet, Rule(On(StyleElementMarkLabelLine), kColor, u"#8C564B"));

    // One resolver per thread; it keeps its answers until an edit changes them.
    StyleResolver resolver(*sheet);
    std::printf("Colour inherits from ancestor elements:\n");
    Show(resolver, "pane", On(StyleElementPane), kColor);
    Show(resolver, "title (only the root applies)", On(StyleElementTitle), kColor);
    Show(resolver, "pane showing [Sales]", WithField(StyleElementPane, u"[Sales]"), kColor);
    Show(resolver, "pane showing [Sales], class highlighted",
         WithClass(WithField(StyleElementPane, u"[Sales]"), u"highlighted"), kColor);
    Show(resolver, "mark label line (important theme rule)", On(StyleElementMarkLabelLine), kColor);
    std::printf("The background does not inherit:\n");
    Show(resolver, "pane", On(StyleElementPane), kBackground);
    Show(resolver, "mark layer, below the pane", On(StyleElementMarkLayer), kBackground);

    std::printf("Asked again, answered from the cache:\n");
    Show(resolver, "pane", On(StyleElementPane), kColor);
    Show(resolver, "pane", On(StyleElementPane), kBackground);
    std::printf("  cache hits: %zu\n", resolver.GetCacheHits());

    std::printf("An edit of the background drops only the background answers:\n");
    sheet->AddRule(worksheet, Rule(On(StyleElementPane), kBackground, u"ivory"));
    Show(resolver, "pane, colour", On(StyleElementPane), kColor);
    Show(resolver, "pane, background", On(StyleElementPane), kBackground);
    std::printf("  cache hits: %zu\n", resolver.GetCacheHits());

    std::printf("Why the pane showing [Sales] gets its colour:\n");
    StyleContext const query = WithField(StyleElementPane, u"[Sales]");
    StyleExplanation const why = resolver.Explain(query, kColor);
    for (ExplainedCandidate const &candidate : why.candidates)
        std::printf("  layer %zu rule %zu  %-10s %s\n", candidate.position.layer, candidate.position.rule,
                    ValueOf(candidate.rule.get()).c_str(),
                    candidate.lostAt ? (std::string("loses at ") + StyleExplain::GetWord(*candidate.lostAt)).c_str()
                                     : "wins");
    for (ExplainedRejection const &rejection : why.rejected)
        std::printf("  layer %zu rule %zu  %-10s does not apply: %s\n", rejection.position.layer,
                    rejection.position.rule, ValueOf(rejection.rule.get()).c_str(),
                    StyleExplain::GetWord(rejection.rejectedAt));

    std::printf("The plain loop over every rule agrees: %s\n",
                PlainLoop(*sheet, query, kColor) == why.winner.rule.get() ? "yes" : "no");
    return 0;
}
