// Random sheets and queries for the engine's differential tests, and the
// plain loop over every rule that the resolver must agree with.
#pragma once

#include <lumstylemodel/Cascade.h>
#include <lumstylemodel/Format.h>
#include <lumstylemodel/StyleResolver.h>
#include <lumstylemodel/StyleSheet.h>

#include <cstdint>
#include <limits>
#include <random>
#include <utility>
#include <vector>

namespace engine_test {

// The loop over the sheet order that the resolver's answers are defined by.
inline StyleResolution PlainLoop(StyleSheet const &sheet, StyleContext const &query, StyleAttribute property) {
    // The answer is built the slow way. Layers are walked in index order and, within each, rules
    // in stored order, and only rules whose attribute equals `property` are scored. The first rule
    // that applies is always taken. After that, a rule replaces the winner only with a strictly
    // greater score, so on a tie the rule earliest in sheet order keeps winning: the lower layer
    // first, then the lower rule index.
    Attribute const *winner = nullptr;
    SearchScore best;
    for (std::size_t layer = 0; layer < sheet.GetLayerCount(); ++layer) {
        // Each layer gets its own computer built from that layer's level, so the same rule can
        // score differently depending on which layer holds it.
        ScoreComputer computer(sheet.GetLayerLevel(layer));
        for (auto const &rule : sheet.GetRules(layer)) {
            if (rule->GetAttr() != property)
                continue;
            SearchScore score;
            // The comparison is strict `>`, which is what makes ties go to the earlier rule rather
            // than the later one.
            if (computer.FindStyleScoreForKey(*rule, query, property, score) && (!winner || score > best)) {
                best = score;
                winner = rule.get();
            }
        }
    }
    // When no rule of the property applies, the result is an empty StyleResolution with no rule
    // and a default score.
    return winner ? StyleResolution{RefCntPtr<Attribute const>(winner), best} : StyleResolution{};
}

// Compares every listed component one by one, not through `>`. Two scores that neither outranks
// but that differ in any component therefore still count as different.
inline bool SameScore(SearchScore const &a, SearchScore const &b) {
    return a.GetHasPseudo() == b.GetHasPseudo() && a.GetClassScore() == b.GetClassScore() &&
           a.GetDataClassScore() == b.GetDataClassScore() && a.GetElementScore() == b.GetElementScore() &&
           a.GetScopeScore() == b.GetScopeScore() && a.GetFieldScore() == b.GetFieldScore() &&
           a.GetFieldTypeScore() == b.GetFieldTypeScore() && a.GetImportant() == b.GetImportant() &&
           a.GetHasID() == b.GetHasID() && a.GetSourceDist() == b.GetSourceDist() &&
           a.GetElementBeatsField() == b.GetElementBeatsField();
}

// Same rule object, and the same score when there is one.
inline bool SameAnswer(StyleResolution const &a, StyleResolution const &b) {
    // Rule identity is by pointer. When `a` has no rule, equal pointers mean `b` has none either,
    // and their scores are not compared.
    return a.rule.get() == b.rule.get() && (!a.rule || SameScore(a.score, b.score));
}

// Selectors over every kind of value the cascade compares: elements across
// the whole tree, 56, 57 and values outside it; fields, classes, IDs, data and
// pseudo classes, scopes and field types, mostly left open so rules apply.
class SelectorSource {
public:
    // All draws come from this one seeded generator in a fixed order. The same seed always yields
    // the same sheets and queries, and inserting a new draw anywhere shifts every value drawn
    // after it.
    explicit SelectorSource(std::uint32_t seed) : m_random(seed) {}

    std::mt19937 &Random() { return m_random; }
    // Gives a value in [0, bound); `bound` must be positive. For example, Below(20) yields 0 to
    // 19.
    int Below(int bound) { return static_cast<int>(m_random() % static_cast<unsigned>(bound)); }
    // True with chance 1/n; for example, OneIn(3) is true when Below(3) returns 0.
    bool OneIn(int n) { return Below(n) == 0; }

    // Picks one case out of 20. One case yields None or Detached, and one yields a value from the
    // outside list. The other 18 take the default, which draws from the deep list one time in
    // three and otherwise an element number from 0 to 59.
    StyleElement Element() {
        switch (Below(20)) {
        case 0: return OneIn(2) ? StyleElementNone : StyleElementDetached;
        case 1: {
            // The list includes negatives and both 32-bit limits, so conversion and range checks
            // see extreme inputs.
            static constexpr std::int32_t s_outside[] = {-1,
                                                         60,
                                                         63,
                                                         64,
                                                         1000,
                                                         std::numeric_limits<std::int32_t>::min(),
                                                         std::numeric_limits<std::int32_t>::max()};
            // The bound 7 must equal the array's length; adding an entry here needs the bound
            // changed too.
            return StyleElement(s_outside[Below(7)]);
        }
        default:
            // The deepest branches often, the marks whose rules outrank fields among them.
            if (OneIn(3)) {
                static constexpr StyleElement s_deep[] = {StyleElementRoot,          StyleElementWorkbook,
                                                          StyleElementWorksheet,     StyleElementView,
                                                          StyleElementPane,          StyleElementMarkLayer,
                                                          StyleElementMark,          StyleElementMarkLabel,
                                                          StyleElementMarkLabelLine, StyleElementHighlightedMark,
                                                          StyleElementHoveredMark,   StyleElementSelectedMark,
                                                          StyleElementAxis,          StyleElementTicks,
                                                          StyleElementTickLabel};
                // The bound 15 must equal the number of entries in the deep list.
                return s_deep[Below(15)];
            }
            // Any element number from 0 to 59, taken as it stands.
            return StyleElement(Below(60));
        }
    }

    StyleAttribute Property() {
        // The four box properties do not inherit; a few values far outside any table.
        static constexpr std::int32_t s_properties[] = {1,
                                                        2,
                                                        4,
                                                        StyleAttributeBackground,
                                                        9,
                                                        StyleAttributeBorder,
                                                        StyleAttributeMargin,
                                                        StyleAttributePadding,
                                                        30,
                                                        178,
                                                        StyleAttributeBeyondNamed,
                                                        2000,
                                                        -3};
        // OneIn is drawn before Below. Normally only the first nine entries (up to 30) can come
        // out; one time in eight all thirteen can, so 178, StyleAttributeBeyondNamed, 2000 and -3
        // are rare.
        return StyleAttribute(s_properties[Below(OneIn(8) ? 13 : 9)]);
    }

    // With `forRule`, each component is set less often, for example a class one time in six
    // against one in three for queries. Rules therefore stay broad and match many queries, while
    // queries carry more components for rules to be tested against.
    StyleContext Selector(bool forRule) {
        // These tables are built once and shared by every SelectorSource.
        static FieldName const s_fields[] = {FieldName(u"[Sales]"), FieldName(u"[Profit]"), FieldName(u"[Region]"),
                                             FieldName()};
        static char16_t const *const s_classes[] = {u"highlighted", u"muted", u"12"};
        static char16_t const *const s_ids[] = {u"legend-color", u"legend-size", u"x"};
        StyleContext selector(Element());
        if (OneIn(forRule ? 3 : 2)) {
            // The first field is always one of the three named ones. The optional second can be
            // the empty FieldName or the same name again.
            std::vector<FieldName> fields{s_fields[Below(3)]};
            if (OneIn(4))
                fields.push_back(s_fields[Below(4)]);
            selector.SetFieldNames(fields);
        }
        if (OneIn(forRule ? 6 : 3))
            selector.SetClass(s_classes[Below(3)]);
        if (OneIn(forRule ? 10 : 4))
            selector.SetID(s_ids[Below(3)]);
        if (OneIn(forRule ? 6 : 2))
            selector.SetDataClass(StyleDataClass(Below(4)));
        if (OneIn(forRule ? 10 : 4))
            selector.SetPseudoClass(StylePseudoClass(Below(3)));
        if (OneIn(forRule ? 8 : 3))
            selector.SetFieldScope(StyleFieldScope(Below(3)));
        if (OneIn(forRule ? 8 : 2))
            selector.SetFieldType(FieldType(Below(4)));
        return selector;
    }

    // Draws in a fixed order: selector, property, important one time in ten, then a random 32-bit
    // value. Tests read that value back to tell which rule won.
    RefCntPtr<Format> Rule() {
        auto rule = MakeRefCnt<Format>(Selector(true), Property());
        rule->SetImportant(OneIn(10));
        rule->SetInt(static_cast<std::int32_t>(m_random()));
        return rule;
    }

    // Elements of a braced list are evaluated left to right, so the selector is always drawn
    // before the property.
    std::pair<StyleContext, StyleAttribute> Query() { return {Selector(false), Property()}; }

    // The value 3 appears twice, so it is drawn twice as often as the others; -1 and 12 test
    // levels at the edges.
    int Level() {
        static constexpr int s_levels[] = {0, 1, 2, 3, 3, 9, -1, 12};
        return s_levels[Below(8)];
    }

private:
    std::mt19937 m_random;
};

// A sheet of `rules` random rules over `layers` layers.
inline RefCntPtr<StyleSheet> RandomSheet(SelectorSource &source, int layers, int rules) {
    // All layers are added first, named by their index, each with a random level. Only then are
    // rules placed, each in a random layer. `layers` must be positive because it is passed to
    // Below.
    RefCntPtr<StyleSheet> sheet = MakeRefCnt<StyleSheet>();
    for (int layer = 0; layer < layers; ++layer)
        sheet->AddLayer(TString::number(layer), source.Level());
    // AddRule is called in draw order, so each layer keeps its rules in the order they were
    // generated.
    for (int rule = 0; rule < rules; ++rule)
        sheet->AddRule(static_cast<std::size_t>(source.Below(layers)), source.Rule());
    return sheet;
}

} // namespace engine_test
