/*
 * Tests the cascade: how ScoreComputer decides whether a Format rule applies to a query
 * StyleContext for one attribute, how it scores that match, and how SearchScore orders the
 * matches. Sel builds selectors from designated initializers, MakeRule wraps one in a Format, and
 * Score runs a fresh ScoreComputer and returns no value when the rule does not apply. Expected
 * element distances come from Parents, a separate copy of the element tree, so the scoring is
 * checked against a plain walk up that tree. Further tests cover
 * StyleSearch::ShouldClearStyleProperty, breadth-first element ordering, the SearchHash and
 * SearchEqual key pair, and reference counting in AttributeCacheItem.
 */
#include <lumstylemodel/Cascade.h>
#include <lumstylemodel/Format.h>
#include <lumstylemodel/foundation/Hash.h>
#include <lumstylemodel/foundation/Memory.h>

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace {

// A selector written as designated initializers; unset parts are left open.
struct Sel {
    // Element 11 is the default, and most tests place rules and queries on it or on its ancestors
    // 12, 13, 52 and the root 58.
    int element = 11;
    // Up to two field names; a fixed array keeps the tables of selectors free
    // of heap storage (g++ 12 at -O3 misreads vectors in large aggregate
    // tables as maybe-uninitialized).
    std::array<char16_t const *, 2> fields = {};
    int dataClass = 0;
    int pseudo = 0;
    // 3 leaves the field type open, and any other value names one, as the field type 0 case shows.
    int fieldType = 3;
    int scope = 0;
    char16_t const *cls = nullptr;
    char16_t const *id = nullptr;

    // Null entries in fields are skipped, so a Sel names zero, one or two fields in the order
    // listed. Data class, pseudo class and scope are always set, with 0 leaving them open.
    StyleContext Make() const {
        std::vector<FieldName> names;
        for (char16_t const *field : fields)
            if (field)
                names.emplace_back(field);
        StyleContext context(StyleElement(element), names, FieldType(fieldType));
        context.SetDataClass(StyleDataClass(dataClass));
        context.SetPseudoClass(StylePseudoClass(pseudo));
        context.SetFieldScope(StyleFieldScope(scope));
        // Class and ID are set only when given, so an unset Sel leaves them absent rather than
        // holding some text.
        if (cls)
            context.SetClass(cls);
        if (id)
            context.SetID(id);
        return context;
    }
};

// Attribute 4 inherits from ancestor elements, and the attributes that do not inherit are tested
// separately.
constexpr StyleAttribute kInheriting = StyleAttribute(4);

RefCntPtr<Format> MakeRule(Sel const &selector, bool important = false, StyleAttribute attribute = kInheriting) {
    auto rule = MakeRefCnt<Format>(selector.Make(), attribute);
    rule->SetImportant(important);
    return rule;
}

// A new ScoreComputer on each call keeps one lookup's inheritance decision from reaching the next.
// The level becomes the score's source distance.
std::optional<SearchScore> Score(Attribute const &rule, StyleContext const &query, int level = 0,
                                 StyleAttribute attribute = kInheriting) {
    ScoreComputer computer(level);
    SearchScore score;
    if (!computer.FindStyleScoreForKey(rule, query, attribute, score))
        return std::nullopt;
    return score;
}

std::optional<SearchScore> Score(Sel const &rule, Sel const &query) { return Score(*MakeRule(rule), query.Make()); }

// {element, parent} for every node of the element tree but the root 58.
std::map<int, int> const &Parents() {
    // Element 58 is the root. 56 and 57 are left out, so they sit outside the tree, and 59 hangs
    // directly under the root.
    static std::map<int, int> const s_parents = {
        {0, 4},   {1, 10},  {2, 1},   {3, 58},  {4, 8},   {5, 4},   {6, 5},   {7, 5},   {8, 11},  {9, 1},
        {10, 11}, {11, 12}, {12, 13}, {13, 52}, {14, 13}, {15, 13}, {16, 12}, {17, 12}, {18, 11}, {19, 11},
        {20, 11}, {21, 10}, {22, 10}, {23, 10}, {24, 11}, {25, 24}, {26, 11}, {27, 11}, {28, 13}, {29, 12},
        {30, 29}, {31, 12}, {32, 0},  {33, 11}, {34, 13}, {35, 28}, {36, 14}, {37, 14}, {38, 14}, {39, 11},
        {40, 11}, {41, 11}, {42, 11}, {43, 12}, {44, 43}, {45, 12}, {46, 45}, {47, 12}, {48, 15}, {49, 15},
        {50, 13}, {51, 52}, {52, 58}, {53, 52}, {54, 12}, {55, 54}, {59, 58},
    };
    return s_parents;
}

bool IsNode(int element) { return element == 58 || Parents().count(element) == 1; }

// Parent steps from ancestor down to descendant, or nothing.
std::optional<int> ExpectedDistance(int descendant, int ancestor) {
    // If either end is outside the tree there is no distance, which matches a rule that never
    // applies.
    if (!IsNode(descendant) || !IsNode(ancestor))
        return std::nullopt;
    int steps = 0;
    // Climbs from the descendant one parent at a time, and reaching the root without meeting the
    // ancestor means there is no path. For 32 the path runs through 0, 4, 8, 11, 12, 13, 52 and
    // 58, which is eight steps.
    for (int at = descendant;; ++steps) {
        if (at == ancestor)
            return steps;
        if (at == 58)
            return std::nullopt;
        at = Parents().at(at);
    }
}

TEST(ElementTree, EveryElementPairScoresByItsDistance) {
    // Besides 0 to 59, the values include 56, 57, 60, 61, 1000, -1 and the int extremes, so
    // out-of-tree elements are tried both as rule and as query.
    std::vector<int> values = {-1, 56, 57, 60, 61, 1000, -2147483647 - 1, 2147483647};
    for (int element = 0; element < 60; ++element)
        values.push_back(element);
    // Elements 0 to 55 must all be nodes, so the map cannot silently lose an entry.
    for (int element = 0; element <= 55; ++element)
        EXPECT_TRUE(IsNode(element)) << element;

    for (int queryElement : values) {
        for (int ruleElement : values) {
            SCOPED_TRACE(testing::Message() << "query " << queryElement << ", rule " << ruleElement);
            auto const expected = ExpectedDistance(queryElement, ruleElement);
            // Every other part of both selectors stays open, so only the elements decide the
            // match.
            auto const score = Score(Sel{.element = ruleElement}, Sel{.element = queryElement});
            ASSERT_EQ(score.has_value(), expected.has_value());
            if (score) {
                // Each parent step costs one point below 99: a rule on the query's own element
                // scores 99, and a rule on its parent scores 98.
                EXPECT_EQ(score->GetElementScore(), 99 - *expected);
            }
        }
    }
    // A rule on the root therefore still scores at least 91 for any node in the tree.
    EXPECT_EQ(ExpectedDistance(32, 58), 8); // the deepest node
}

// One rule on element 12 is tried against several queries. Query 12 itself scores 99, its child 11
// scores 98, and 32, five steps below through 0, 4, 8 and 11, scores 94. Its parent 13 and its
// sibling 14 are not below it, so the rule does not apply to them.
TEST(ElementTree, AncestorRulesApplyToDescendantsWithLessWeight) {
    struct Case {
        int query;
        std::optional<int> elementScore;
    } const cases[] = {
        {12, 99}, {11, 98}, {32, 94}, {14, std::nullopt}, {13, std::nullopt},
    };
    auto const rule = MakeRule(Sel{.element = 12});
    for (Case const &c : cases) {
        SCOPED_TRACE(c.query);
        auto const score = Score(*rule, Sel{.element = c.query}.Make());
        ASSERT_EQ(score.has_value(), c.elementScore.has_value());
        if (score) {
            EXPECT_EQ(score->GetElementScore(), *c.elementScore);
        }
    }
}

// 56 and 57 match no rule, not even a rule on themselves, and the root rule does not reach them.
TEST(ElementTree, ElementsOutsideTheTreeMatchNothing) {
    for (int element : {56, 57}) {
        SCOPED_TRACE(element);
        EXPECT_FALSE(Score(Sel{.element = element}, Sel{.element = element}));
        EXPECT_FALSE(Score(Sel{.element = element}, Sel{.element = 11}));
        EXPECT_FALSE(Score(Sel{.element = 58}, Sel{.element = element}));
    }
}

// For attributes 7, 13, 18 and 23, only a rule on the query's own element applies. The other
// listed attributes, up to 178, still take the ancestor rule.
TEST(ElementTree, SomePropertiesDoNotInheritFromAncestors) {
    auto const ancestorRule = MakeRule(Sel{.element = 12});
    auto const ownRule = MakeRule(Sel{.element = 11});
    StyleContext const query = Sel{.element = 11}.Make();
    for (int attribute : {7, 13, 18, 23}) {
        SCOPED_TRACE(attribute);
        EXPECT_FALSE(Score(*ancestorRule, query, 0, StyleAttribute(attribute)));
        EXPECT_TRUE(Score(*ownRule, query, 0, StyleAttribute(attribute)));
    }
    for (int attribute : {0, 6, 8, 12, 14, 22, 24, 178}) {
        SCOPED_TRACE(attribute);
        EXPECT_TRUE(Score(*ancestorRule, query, 0, StyleAttribute(attribute)));
    }
}

// The first lookup settles whether the attribute inherits, and the computer keeps that answer.
// After an inheriting call, attribute 7 also matches the ancestor rule, and after a non-inheriting
// call, attribute 4 fails too. A computer reused for another attribute therefore gives the first
// attribute's answer.
TEST(ScoreComputer, WorksOutInheritanceOncePerComputer) {
    auto const ancestorRule = MakeRule(Sel{.element = 12});
    StyleContext const query = Sel{.element = 11}.Make();
    SearchScore score;

    ScoreComputer inheriting(0);
    ASSERT_TRUE(inheriting.FindStyleScoreForKey(*ancestorRule, query, kInheriting, score));
    EXPECT_TRUE(inheriting.FindStyleScoreForKey(*ancestorRule, query, StyleAttribute(7), score));

    ScoreComputer notInheriting(0);
    ASSERT_FALSE(notInheriting.FindStyleScoreForKey(*ancestorRule, query, StyleAttribute(7), score));
    EXPECT_FALSE(notInheriting.FindStyleScoreForKey(*ancestorRule, query, kInheriting, score));
}

// Each case names one selector part, which must match exactly, or for data class and fields may
// match closely. An exact match scores 9 and a near one 8. An open part on the rule matches any
// query value and scores 0. Data class 2 is near 1, but 1 is not near 2. A rule naming fields, a
// data class or an ID does not match a query that lacks them.
TEST(ScoreComputer, EachNamedComponentMustMatchAndScores) {
    struct Case {
        char const *name;
        Sel rule;
        Sel query;
        bool matches;
        SearchScore expected; // compared field by field when it matches
    };
    // Starts from element score 99, since the default rule and query are both on element 11, and
    // then applies the case's setter.
    auto score = [](auto setter) {
        SearchScore s;
        s.SetElementScore(99);
        setter(s);
        return s;
    };
    auto const none = [](SearchScore &) {};
    Case const cases[] = {
        {"open rule", {}, {.fieldType = 1, .scope = 2, .cls = u"c", .id = u"i"}, true, score(none)},
        {"field type", {.fieldType = 1}, {.fieldType = 1}, true, score([](auto &s) { s.SetFieldTypeScore(9); })},
        {"field type 0 is named", {.fieldType = 0}, {}, false, {}},
        {"other field type", {.fieldType = 1}, {.fieldType = 2}, false, {}},
        {"scope", {.scope = 2}, {.scope = 2}, true, score([](auto &s) { s.SetScopeScore(9); })},
        {"other scope", {.scope = 1}, {.scope = 2}, false, {}},
        {"pseudo class", {.pseudo = 3}, {.pseudo = 3}, true, score([](auto &s) { s.SetHasPseudo(true); })},
        {"other pseudo class", {.pseudo = 3}, {}, false, {}},
        {"data class", {.dataClass = 1}, {.dataClass = 1}, true, score([](auto &s) { s.SetDataClassScore(9); })},
        {"data class 2 near 1", {.dataClass = 2}, {.dataClass = 1}, true, score([](auto &s) {
             s.SetDataClassScore(8);
         })},
        {"data class 1 not near 2", {.dataClass = 1}, {.dataClass = 2}, false, {}},
        {"data class against any", {.dataClass = 2}, {}, false, {}},
        {"same fields", {.fields = {u"[A]", u"[B]"}}, {.fields = {u"[A]", u"[B]"}}, true, score([](auto &s) {
             // Fields equal and in the same order score 9, fields only on the query score 8, and
             // the reversed order fails.
             s.SetFieldScore(9);
         })},
        {"query fields only", {}, {.fields = {u"[A]"}}, true, score([](auto &s) { s.SetFieldScore(8); })},
        {"rule fields only", {.fields = {u"[A]"}}, {}, false, {}},
        {"fields in another order", {.fields = {u"[A]", u"[B]"}}, {.fields = {u"[B]", u"[A]"}}, false, {}},
        {"ID", {.id = u"legend-size"}, {.id = u"legend-size"}, true, score([](auto &s) { s.SetHasID(true); })},
        {"other ID", {.id = u"legend-size"}, {.id = u"legend-map"}, false, {}},
        {"ID against none", {.id = u"legend-size"}, {}, false, {}},
        {"class", {.cls = u"hot"}, {.cls = u"hot"}, true, score([](auto &s) { s.SetClassScore(9); })},
        {"other class", {.cls = u"hot"}, {.cls = u"Hot"}, false, {}},
        {"element 5 beats fields", {.element = 5}, {.element = 6}, true, score([](auto &s) {
             // Rule 5 is the parent of query 6, so the element score is 98, and a rule on element
             // 5, 6 or 7 also sets ElementBeatsField.
             s.SetElementScore(98);
             s.SetElementBeatsField(true);
         })},
        {"element 7", {.element = 7}, {.element = 7}, true, score([](auto &s) { s.SetElementBeatsField(true); })},
        {"ancestor of element 6 does not set it", {.element = 4}, {.element = 6}, true, score([](auto &s) {
             // Rule 4 is two steps above 6, so it scores 97, and because it lies outside 5 to 7 it
             // leaves ElementBeatsField unset.
             s.SetElementScore(97);
         })},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        auto const actual = Score(c.rule, c.query);
        ASSERT_EQ(actual.has_value(), c.matches);
        if (!actual)
            continue;
        EXPECT_EQ(actual->GetHasPseudo(), c.expected.GetHasPseudo());
        EXPECT_EQ(actual->GetClassScore(), c.expected.GetClassScore());
        EXPECT_EQ(actual->GetDataClassScore(), c.expected.GetDataClassScore());
        EXPECT_EQ(actual->GetElementScore(), c.expected.GetElementScore());
        EXPECT_EQ(actual->GetScopeScore(), c.expected.GetScopeScore());
        EXPECT_EQ(actual->GetFieldScore(), c.expected.GetFieldScore());
        EXPECT_EQ(actual->GetFieldTypeScore(), c.expected.GetFieldTypeScore());
        // None of these rules is important and the level is 0, so importance and source distance
        // keep their defaults.
        EXPECT_EQ(actual->GetImportant(), false);
        EXPECT_EQ(actual->GetHasID(), c.expected.GetHasID());
        EXPECT_EQ(actual->GetSourceDist(), 0);
        EXPECT_EQ(actual->GetElementBeatsField(), c.expected.GetElementBeatsField());
    }
}

// Level 7 becomes the source distance, and the rule's important flag is copied into the score.
TEST(ScoreComputer, CopiesLevelAndImportance) {
    auto const score = Score(*MakeRule(Sel{}, true), Sel{}.Make(), 7);
    ASSERT_TRUE(score);
    EXPECT_EQ(score->GetSourceDist(), 7);
    EXPECT_TRUE(score->GetImportant());
}

// A candidate rule and the styles level it comes from.
struct Ranked {
    Sel rule;
    int level = 0;
    bool important = false;
};

// A query together with its candidate rules, listed from best to worst.
struct Order {
    char const *name;
    Sel query;
    std::vector<Ranked> bestFirst;
};

// Every earlier candidate must beat every later one, and greater-than must hold in one direction
// only and never for a score against itself. The first order shows that an exact data class
// outranks a near data class with fields, which in turn outranks a bare ancestor element.
// Important rules rank lower levels first, and ordinary rules rank higher levels first. Levels
// outside 0 to 9 must still give a strict order, here with the ordinary INT_MAX candidate at the
// top.
TEST(SearchScore, WorkedOrdersRankBestFirst) {
    Order const orders[] = {
        {"data class before fields before element",
         {.element = 11, .fields = {u"[F]"}, .dataClass = 1},
         {{{.element = 13, .dataClass = 1}}, {{.element = 11, .fields = {u"[F]"}, .dataClass = 2}}, {{.element = 12}}}},
        {"element beats field for elements 5, 6, 7",
         {.element = 6, .fields = {u"[F]"}},
         {{{.element = 6}}, {{.element = 5, .fields = {u"[F]"}}}}},
        {"field beats element elsewhere",
         {.element = 11, .fields = {u"[F]"}},
         {{{.element = 12, .fields = {u"[F]"}}}, {{.element = 11}}}},
        {"important rules by reversed level", {}, {{{}, 0, true}, {{}, 9, true}, {{}, 9}, {{}, 1}, {{}, 0}}},
        {"levels beyond 0 to 9 by their 32-bit keys",
         {},
         {{{}, INT_MAX}, {{}, -1, true}, {{}, -5}, {{}, INT_MIN, true}}},
        {"ID before class, pseudo class, fields and element",
         {.element = 11, .fields = {u"[F]"}, .pseudo = 2, .cls = u"c", .id = u"i"},
         {{{.element = 58, .id = u"i"}},
          {{.element = 11, .fields = {u"[F]"}, .pseudo = 2, .cls = u"c"}},
          {{.element = 11, .fields = {u"[F]"}, .cls = u"c"}},
          {{.element = 11, .fields = {u"[F]"}}},
          {{.element = 11}}}},
        {"named components before open ones",
         {.element = 11, .fields = {u"[F]"}, .fieldType = 1, .scope = 2},
         {{{.element = 12, .fieldType = 1}}, {{.element = 12, .scope = 2}}, {{.element = 12}}, {{.element = 13}}}},
    };
    for (Order const &order : orders) {
        SCOPED_TRACE(order.name);
        StyleContext const query = order.query.Make();
        std::vector<SearchScore> scores;
        for (Ranked const &ranked : order.bestFirst) {
            auto const score = Score(*MakeRule(ranked.rule, ranked.important), query, ranked.level);
            ASSERT_TRUE(score) << "candidate " << scores.size() << " does not apply";
            scores.push_back(*score);
        }
        // Every pair is compared in both directions, and each score is also compared with itself.
        for (std::size_t better = 0; better < scores.size(); ++better) {
            for (std::size_t worse = better + 1; worse < scores.size(); ++worse) {
                SCOPED_TRACE(testing::Message() << "candidates " << better << " and " << worse);
                EXPECT_TRUE(scores[better] > scores[worse]);
                EXPECT_FALSE(scores[worse] > scores[better]);
            }
            EXPECT_FALSE(scores[better] > scores[better]);
        }
    }
}

// The element score is compared after the field score, unless either score has ElementBeatsField,
// in which case it is compared first. With 99/8 against 98/9, no flag lets the field score win,
// while a flag on either side lets the element score win. Scores that differ only in the flag are
// neither greater, so the flag itself is not ranked.
TEST(SearchScore, ElementScoreDecidesLastOrBeforeFieldsForElements5To7) {
    auto make = [](int elementScore, int fieldScore, bool elementBeatsField) {
        SearchScore score;
        score.SetElementScore(elementScore);
        score.SetFieldScore(fieldScore);
        score.SetElementBeatsField(elementBeatsField);
        return score;
    };
    struct Case {
        SearchScore a, b;
        bool aGreater, bGreater;
    } const cases[] = {
        {make(99, 8, false), make(98, 8, false), true, false}, {make(99, 8, true), make(98, 8, false), true, false},
        {make(99, 8, false), make(98, 8, true), true, false},  {make(99, 8, false), make(98, 9, false), false, true},
        {make(99, 8, true), make(98, 9, false), true, false},  {make(99, 8, false), make(98, 9, true), true, false},
        {make(99, 8, true), make(99, 8, false), false, false},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cases[i].a > cases[i].b, cases[i].aGreater);
        EXPECT_EQ(cases[i].b > cases[i].a, cases[i].bGreater);
    }
}

// Also pins the constants the scores above rely on: 9 and 8 for exact and near matches, and 99 for
// a rule on the query's own element.
TEST(SearchScore, DefaultIsZeroAndConstantsHoldTheirValues) {
    SearchScore const score;
    EXPECT_FALSE(score.GetHasPseudo() || score.GetImportant() || score.GetHasID() || score.GetElementBeatsField());
    EXPECT_EQ(score.GetClassScore() + score.GetDataClassScore() + score.GetElementScore() + score.GetScopeScore() +
                  score.GetFieldScore() + score.GetFieldTypeScore() + score.GetSourceDist(),
              0);
    EXPECT_EQ(SearchScore::sm_exactMatchScore, 9);
    EXPECT_EQ(SearchScore::sm_nearMatchScore, 8);
    EXPECT_EQ(SearchScore::sm_noMatchScore, 0);
    EXPECT_EQ(SearchScore::sm_maximumElementScore, 99);
    EXPECT_EQ(SearchScore::sm_maximumDistanceScore, 99);
    EXPECT_EQ(SearchScore::sm_maximumStylesLevelScore, 9);
}

// The rule on ancestor 12 applies to query 11 at level 3, so it is cleared only when the given
// score beats its own. A better score clears it, and its own score does not. With attribute 5 it
// is not cleared either, nor is a rule on 14, which is not an ancestor of 11.
TEST(StyleSearch, ShouldClearStylePropertyOnlyForAnApplyingBeatenRule) {
    StyleContext const query = Sel{.element = 11, .cls = u"c"}.Make();
    auto const rule = MakeRule(Sel{.element = 12});
    SearchScore const ruleScore = *Score(*rule, query, 3);
    SearchScore const better = *Score(*MakeRule(Sel{.element = 11}), query, 3);

    EXPECT_TRUE(StyleSearch::ShouldClearStyleProperty(3, *rule, better, query, kInheriting));
    EXPECT_FALSE(StyleSearch::ShouldClearStyleProperty(3, *rule, ruleScore, query, kInheriting));
    EXPECT_FALSE(StyleSearch::ShouldClearStyleProperty(3, *rule, better, query, StyleAttribute(5)));
    EXPECT_FALSE(StyleSearch::ShouldClearStyleProperty(3, *MakeRule(Sel{.element = 14}), better, query, kInheriting));
    // The level is the rule's: from a higher level it beats the same rule from level 3.
    EXPECT_FALSE(StyleSearch::ShouldClearStyleProperty(4, *rule, better, query, kInheriting));
}

TEST(GetStyleElementTreeBFS, OrdersByDepthThenValue) {
    using List = std::vector<StyleElement>;
    // Builds an unordered set, so any order in the result can come only from the function.
    auto bfs = [](std::vector<int> const &values) {
        std::unordered_set<StyleElement> set;
        for (int value : values)
            set.insert(StyleElement(value));
        return GetStyleElementTreeBFS(set);
    };
    // Elements outside the tree come first by value, and the rest follow by depth and then value:
    // 57, then the root 58, then 12 three steps down, then 5 seven steps down.
    EXPECT_EQ(bfs({5, 58, 12, 57}), (List{StyleElement(57), StyleElement(58), StyleElement(12), StyleElement(5)}));
    // -4, 56 and 60 lie outside the tree, 3, 52 and 59 sit one step below the root, and 32 sits
    // eight steps below it.
    EXPECT_EQ(bfs({32, 60, -4, 56, 3, 59, 52}),
              (List{StyleElement(-4), StyleElement(56), StyleElement(60), StyleElement(3), StyleElement(52),
                    StyleElement(59), StyleElement(32)}));
    // An empty set gives an empty list.
    EXPECT_EQ(bfs({}), List{});
}

// Run on its own by ctest, so these calls are the tree's first use.
TEST(GetStyleElementTreeBFS, ConcurrentFirstCallsAgree) {
    std::unordered_set<StyleElement> const elements = {StyleElement(32), StyleElement(58), StyleElement(11),
                                                       StyleElement(57)};
    // Eight threads race on the first call, and each must produce the same order a single call
    // would.
    std::vector<std::vector<StyleElement>> results(8);
    std::vector<std::thread> threads;
    for (auto &result : results)
        threads.emplace_back([&elements, &result] { result = GetStyleElementTreeBFS(elements); });
    for (auto &thread : threads)
        thread.join();
    for (auto const &result : results)
        EXPECT_EQ(result,
                  (std::vector<StyleElement>{StyleElement(57), StyleElement(58), StyleElement(11), StyleElement(32)}));
}

using Key = std::pair<StyleContext, StyleAttribute>;

// SearchHash and SearchEqual act as the hasher and the equality of an unordered_map keyed by
// selector and attribute. Twelve selectors under attributes 4 and 5 must give 24 entries, and each
// must be found again through a freshly built key. Field order matters, so [A][B] and [B][A] are
// separate keys.
TEST(SearchHash, KeysACacheTogetherWithSearchEqual) {
    std::vector<Sel> const selectors = {
        {},
        {.element = 12},
        {.fields = {u"[A]"}},
        {.fields = {u"[A]", u"[B]"}},
        {.fields = {u"[B]", u"[A]"}},
        {.dataClass = 1},
        {.pseudo = 1},
        {.fieldType = 0},
        {.scope = 1},
        {.cls = u"c"},
        {.id = u"i"},
        {.fields = {u"[A]"}, .cls = u"c", .id = u"i"},
    };
    std::unordered_map<Key, int, SearchHash, SearchEqual> cache;
    for (std::size_t i = 0; i < selectors.size(); ++i) {
        cache.emplace(Key(selectors[i].Make(), StyleAttribute(4)), int(i));
        cache.emplace(Key(selectors[i].Make(), StyleAttribute(5)), int(i + 100));
    }
    ASSERT_EQ(cache.size(), 2 * selectors.size());

    SearchHash const hash;
    for (std::size_t i = 0; i < selectors.size(); ++i) {
        SCOPED_TRACE(i);
        Key const key(selectors[i].Make(), StyleAttribute(4));
        EXPECT_EQ(cache.at(key), int(i));
        EXPECT_EQ(cache.at(Key(key.first, StyleAttribute(5))), int(i + 100));
        EXPECT_EQ(hash(key), hash(Key(selectors[i].Make(), StyleAttribute(4))));
        EXPECT_NE(hash(key), hash(Key(key.first, StyleAttribute(5))));
    }
    // Every part of the selector reaches the hash.
    std::unordered_set<std::size_t> distinct;
    for (Sel const &selector : selectors)
        distinct.insert(hash(Key(selector.Make(), StyleAttribute(4))));
    EXPECT_EQ(distinct.size(), selectors.size());
}

// The key packs the property and the five small selector values by shifts and
// ORs in 32 bits, then folds in the field-names, class and ID text hashes.
TEST(SearchHash, PacksTheKeyAndFoldsTheTextHashes) {
    // Hashes the UTF-16 code units of the text, two bytes each, with the same fixed seed the key
    // uses.
    auto textHash = [](char16_t const *text) {
        TString const value(text);
        return THash32(value.data(), 2ull * static_cast<unsigned long long>(value.size()), 0xDEADBEEFu);
    };
    struct Case {
        char const *name;
        Sel selector;
        int attribute;
    } const cases[] = {
        {"open", {.element = 11}, 4},
        {"every component",
         {.element = 59,
          .fields = {u"[A]", u"[B]"},
          .dataClass = 2,
          .pseudo = 3,
          .fieldType = 1,
          .scope = 2,
          .cls = u"hot",
          .id = u"legend-size"},
         178},
        {"values overlapping their neighbours' bits",
         {.element = -7, .dataClass = 5, .pseudo = -1, .fieldType = 6},
         INT_MIN + 3},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        StyleContext const selector = c.selector.Make();
        // Shifts the attribute first, then ORs in and shifts element, data class, scope and field
        // type in turn, and ORs in pseudo class last. For the open case, 4 << 6 is 256, OR 11
        // gives 267, and the shifts give 1068, 4272 and 17088. OR field type 3 gives 17091, and
        // the last shift gives 68364. Negative or wide values such as -7 or INT_MIN + 3 wrap to
        // unsigned and overlap neighbouring bits rather than being masked.
        std::uint32_t expected = std::uint32_t(c.attribute) << 6;
        expected = (expected | std::uint32_t(c.selector.element)) << 2;
        expected = (expected | std::uint32_t(c.selector.dataClass)) << 2;
        expected = (expected | std::uint32_t(c.selector.scope)) << 2;
        expected = (expected | std::uint32_t(c.selector.fieldType)) << 2;
        expected |= std::uint32_t(c.selector.pseudo);
        // The field-names hash is always folded in, while class and ID are folded in only when the
        // selector sets them, in that order.
        expected = THashCombine32(selector.GetFieldNamesHash(), expected);
        if (c.selector.cls)
            expected = THashCombine32(textHash(c.selector.cls), expected);
        if (c.selector.id)
            expected = THashCombine32(textHash(c.selector.id), expected);
        EXPECT_EQ(SearchHash()(Key(selector, StyleAttribute(c.attribute))), std::size_t(expected));
    }
}

// SearchEqual must reject keys that differ only in attribute, class or element.
TEST(SearchEqual, ComparesPropertyAndWholeSelector) {
    SearchEqual const equal;
    Key const key(Sel{.cls = u"c"}.Make(), StyleAttribute(4));
    EXPECT_TRUE(equal(key, Key(Sel{.cls = u"c"}.Make(), StyleAttribute(4))));
    EXPECT_FALSE(equal(key, Key(Sel{.cls = u"c"}.Make(), StyleAttribute(3))));
    EXPECT_FALSE(equal(key, Key(Sel{.cls = u"d"}.Make(), StyleAttribute(4))));
    EXPECT_FALSE(equal(key, Key(Sel{.element = 12, .cls = u"c"}.Make(), StyleAttribute(4))));
}

// m_first and m_second start with one reference each, held by the fixture.
class AttributeCacheItemTest : public testing::Test {
protected:
    // Builds an item whose attribute is element + 1 and whose values start with element, so copies
    // can be traced back to their source.
    static AttributeCacheItem Item(RefCntPtr<Attribute const> rule, int element) {
        AttributeCacheItem item;
        item.SetRule(std::move(rule));
        item.SetElement(StyleElement(element));
        item.SetAttr(StyleAttribute(element + 1));
        item.SetValues({element, 2, 3, 4, 5, 6});
        return item;
    }

    RefCntPtr<Attribute const> m_first = MakeRule(Sel{});
    RefCntPtr<Attribute const> m_second = MakeRule(Sel{.element = 12});
};

TEST_F(AttributeCacheItemTest, DefaultHoldsNoRule) {
    AttributeCacheItem const item;
    // A default item has element 56, which lies outside the tree, attribute 179, zero values and
    // no rule.
    EXPECT_EQ(item.GetElement(), 56);
    EXPECT_EQ(item.GetAttr(), 179);
    EXPECT_EQ(item.GetValues(), (std::array<std::int32_t, 6>{}));
    EXPECT_FALSE(item.GetRule());
}

TEST_F(AttributeCacheItemTest, CopiesShareTheRule) {
    AttributeCacheItem const item = Item(m_first, 11);
    AttributeCacheItem copy(item);
    EXPECT_EQ(copy.GetRule(), m_first);
    EXPECT_EQ(copy.GetElement(), 11);
    EXPECT_EQ(copy.GetAttr(), 12);
    EXPECT_EQ(copy.GetValues()[0], 11);
    // There are three references: the fixture's, item's and copy's.
    EXPECT_EQ(m_first->GetReferenceCount(), 3);

    AttributeCacheItem other = Item(m_second, 12);
    // Assigning over other drops its hold on m_second, which falls back to 1, and adds one
    // reference to m_first.
    other = item;
    EXPECT_EQ(other.GetRule(), m_first);
    EXPECT_EQ(other.GetElement(), 11);
    EXPECT_EQ(m_first->GetReferenceCount(), 4);
    EXPECT_EQ(m_second->GetReferenceCount(), 1);
    AttributeCacheItem const &self = other;
    // Self-assignment must leave the count unchanged.
    other = self;
    EXPECT_EQ(m_first->GetReferenceCount(), 4);
}

TEST_F(AttributeCacheItemTest, MovesTakeOrSwapTheRule) {
    AttributeCacheItem source = Item(m_first, 11);
    // Moving transfers the reference, so m_first stays at 2 and source ends up empty.
    AttributeCacheItem taken(std::move(source));
    EXPECT_EQ(taken.GetRule(), m_first);
    EXPECT_FALSE(source.GetRule());
    EXPECT_EQ(m_first->GetReferenceCount(), 2);

    AttributeCacheItem target = Item(m_second, 12);
    // Move assignment swaps the rules: taken now holds m_second, so both counts stay at 2.
    target = std::move(taken);
    EXPECT_EQ(target.GetRule(), m_first);
    EXPECT_EQ(target.GetElement(), 11);
    EXPECT_EQ(taken.GetRule(), m_second);
    EXPECT_EQ(m_first->GetReferenceCount(), 2);
    EXPECT_EQ(m_second->GetReferenceCount(), 2);
}

// Leaving the scope destroys item and drops the count back to the fixture's single reference.
TEST_F(AttributeCacheItemTest, DestructionReleasesTheRule) {
    {
        AttributeCacheItem const item = Item(m_first, 11);
        EXPECT_EQ(m_first->GetReferenceCount(), 2);
    }
    EXPECT_EQ(m_first->GetReferenceCount(), 1);
}

// Counts allocations around one FindStyleScoreForKey call for a match and for a mismatch in each
// selector part, under both an inheriting and a non-inheriting attribute.
TEST(ScoreComputer, ScoringAllocatesNothing) {
    Sel const query{.element = 11, .fields = {u"[A]", u"[B]"}, .dataClass = 1, .cls = u"hot", .id = u"legend-size"};
    struct Case {
        char const *name;
        Sel rule;
        bool matches;
    } const cases[] = {
        {"open rule", {.element = 13}, true},
        {"fields, class and ID",
         {.element = 12, .fields = {u"[A]", u"[B]"}, .cls = u"hot", .id = u"legend-size"},
         true},
        {"every component", {.fields = {u"[A]", u"[B]"}, .dataClass = 2, .cls = u"hot", .id = u"legend-size"}, true},
        {"field type", {.fieldType = 1}, false},
        {"scope", {.scope = 1}, false},
        {"pseudo class", {.pseudo = 1}, false},
        {"data class", {.dataClass = 3}, false},
        {"element", {.element = 14}, false},
        {"element outside the tree", {.element = 57}, false},
        {"fields", {.fields = {u"[A]"}}, false},
        {"ID", {.id = u"legend-map"}, false},
        {"class", {.cls = u"cold"}, false},
    };
    StyleContext const queryContext = query.Make();
    std::vector<RefCntPtr<Format>> rules;
    for (Case const &c : cases)
        rules.push_back(MakeRule(c.rule));
    // Building the tree here means it happens before any count is taken.
    Score(*rules.front(), queryContext); // builds the element tree

    for (std::size_t i = 0; i < rules.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        for (StyleAttribute attribute : {kInheriting, StyleAttribute(7)}) {
            // A fresh computer for each attribute keeps each call's inheritance decision separate.
            ScoreComputer computer(2);
            SearchScore score;
            auto const before = TGetAllocationCount();
            bool const matches = computer.FindStyleScoreForKey(*rules[i], queryContext, attribute, score);
            EXPECT_EQ(TGetAllocationCount(), before);
            // Only the inheriting attribute's match result is checked, since under attribute 7 the
            // ancestor rules do not apply.
            if (attribute == kInheriting) {
                EXPECT_EQ(matches, cases[i].matches);
            }
        }
    }
}

} // namespace
