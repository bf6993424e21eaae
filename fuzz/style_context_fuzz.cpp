// StyleContext invariants under any sequence of changes, and cascade scoring
// against a plain reference of the scoring rules (the element tree as a
// parent list, every test written out in the rules' order).
#include <lumstylemodel/Cascade.h>
#include <lumstylemodel/Format.h>
#include <lumstylemodel/StyleContext.h>

#include "FuzzCheck.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace {

// {element, parent} for every node of the element tree but the root 58.
std::map<int, int> const s_parents = {
    {0, 4},   {1, 10},  {2, 1},   {3, 58},  {4, 8},   {5, 4},   {6, 5},   {7, 5},   {8, 11},  {9, 1},
    {10, 11}, {11, 12}, {12, 13}, {13, 52}, {14, 13}, {15, 13}, {16, 12}, {17, 12}, {18, 11}, {19, 11},
    {20, 11}, {21, 10}, {22, 10}, {23, 10}, {24, 11}, {25, 24}, {26, 11}, {27, 11}, {28, 13}, {29, 12},
    {30, 29}, {31, 12}, {32, 0},  {33, 11}, {34, 13}, {35, 28}, {36, 14}, {37, 14}, {38, 14}, {39, 11},
    {40, 11}, {41, 11}, {42, 11}, {43, 12}, {44, 43}, {45, 12}, {46, 45}, {47, 12}, {48, 15}, {49, 15},
    {50, 13}, {51, 52}, {52, 58}, {53, 52}, {54, 12}, {55, 54}, {59, 58},
};
// Root of the tree, the only node with no parent entry.
constexpr int s_root = 58;

// Counts parent steps from descendant up to ancestor, e.g. Distance(2, 10) is 2, going 2 to 1 to
// 10. Returns 0 when both are the same node, and nullopt when either is not in the tree or
// ancestor is not on the path to the root.
std::optional<int> Distance(int descendant, int ancestor) {
    auto const isNode = [](int e) { return e == s_root || s_parents.contains(e); };
    if (!isNode(descendant) || !isNode(ancestor))
        return std::nullopt;
    for (int steps = 0, at = descendant;; ++steps) {
        if (at == ancestor)
            return steps;
        // Reaching the root without meeting ancestor means it is not above descendant.
        if (at == s_root)
            return std::nullopt;
        at = s_parents.at(at);
    }
}

// One field for each SearchScore getter the final checks compare.
struct ReferenceScore {
    int classScore = 0, dataClassScore = 0, elementScore = 0, scopeScore = 0, fieldScore = 0, fieldTypeScore = 0;
    bool hasPseudo = false, important = false, hasID = false, elementBeatsField = false;
    int sourceDist = 0;
};

// Applies the scoring rules in order. Each part the rule sets must match the query, or the rule
// does not apply and nullopt is returned; an exact match scores 9.
std::optional<ReferenceScore> ReferenceScoreOf(int level, StyleContext const &rule, bool important,
                                               StyleContext const &query, int attribute) {
    ReferenceScore score;
    // The level passed in becomes the source distance unchanged.
    score.sourceDist = level;
    // A rule with FieldTypeAny matches any query field type and scores nothing for it.
    if (rule.GetFieldType() != FieldTypeAny) {
        if (rule.GetFieldType() != query.GetFieldType())
            return std::nullopt;
        score.fieldTypeScore = 9;
    }
    if (rule.GetFieldScope() != 0) {
        if (rule.GetFieldScope() != query.GetFieldScope())
            return std::nullopt;
        score.scopeScore = 9;
    }
    if (rule.GetPseudoClass() != 0) {
        if (rule.GetPseudoClass() != query.GetPseudoClass())
            return std::nullopt;
        score.hasPseudo = true;
    }
    if (rule.GetDataClass() != 0) {
        // A rule data class 2 also matches query data class 1, with the lower score 8.
        if (rule.GetDataClass() == query.GetDataClass())
            score.dataClassScore = 9;
        else if (rule.GetDataClass() == 2 && query.GetDataClass() == 1)
            score.dataClassScore = 8;
        else
            return std::nullopt;
    }
    std::optional<int> const steps = Distance(query.GetElement(), rule.GetElement());
    if (!steps)
        return std::nullopt;
    // Properties 7, 13, 18 and 23 apply only on the rule's own element; all others also reach
    // descendants.
    bool const inherits = attribute != 7 && attribute != 13 && attribute != 18 && attribute != 23;
    if (*steps > 0 && !inherits)
        return std::nullopt;
    // Field names match only as a whole list, order included.
    if (!rule.GetFieldNames().empty() && rule.GetFieldNames() != query.GetFieldNames())
        return std::nullopt;
    if (!rule.GetID().IsEmpty() && rule.GetID() != query.GetID())
        return std::nullopt;
    if (!rule.GetClass().IsEmpty()) {
        if (rule.GetClass() != query.GetClass())
            return std::nullopt;
        score.classScore = 9;
    }
    // A matching ID adds no score of its own, only this flag.
    score.hasID = !rule.GetID().IsEmpty();
    score.important = important;
    // Nearer ancestors score higher: the same element gives 99, and two steps up gives 97.
    score.elementScore = 99 - *steps;
    score.elementBeatsField = rule.GetElement() == 5 || rule.GetElement() == 6 || rule.GetElement() == 7;
    // A query with no field names leaves fieldScore at 0. Otherwise a rule naming the same fields
    // scores 9, and a rule naming none scores 8.
    if (!query.GetFieldNames().empty())
        score.fieldScore = rule.GetFieldNames().empty() ? 8 : 9;
    return score;
}

// Empty, short and long texts, so empty strings and strings held on the heap are all copied,
// compared and hashed.
TString const s_texts[] = {TString(), TString(u"1"), TString(u"highlighted"), TString(u"legend-color"),
                           TString(u"a text long enough to live on the heap")};
FieldName const s_names[] = {FieldName(), FieldName(u"[Region]"), FieldName(u"[Sales]"),
                             FieldName(u"[A field name long enough for the heap]")};

// One time in eight, a random string of up to 12 bytes read as UTF-8, which need not be valid.
TString PickText(FuzzedDataProvider &input) {
    if (input.ConsumeIntegralInRange(0, 7) == 0)
        return TString::FromUtf8(input.ConsumeRandomLengthString(12));
    return s_texts[input.ConsumeIntegralInRange<std::size_t>(0, std::size(s_texts) - 1)];
}

FieldName const &PickName(FuzzedDataProvider &input) {
    return s_names[input.ConsumeIntegralInRange<std::size_t>(0, std::size(s_names) - 1)];
}

// One time in sixteen any 32-bit value, so out-of-range enumerators reach the setters; otherwise a
// value from 0 to high.
int PickSmall(FuzzedDataProvider &input, int high) {
    return input.ConsumeIntegralInRange(0, 15) == 0 ? input.ConsumeIntegral<std::int32_t>()
                                                     : input.ConsumeIntegralInRange(0, high);
}

// The hashes and emptiness queries follow the texts and the list.
void CheckInvariants(StyleContext const &context) {
    // Rebuilt from the getters without the duplicate index, so equality and every hash compared
    // here must ignore it.
    StyleContext fresh(context.GetElement(), context.GetFieldNames(), context.GetFieldType());
    fresh.SetClass(context.GetClass());
    fresh.SetID(context.GetID());
    fresh.SetDataClass(context.GetDataClass());
    fresh.SetPseudoClass(context.GetPseudoClass());
    fresh.SetFieldScope(context.GetFieldScope());
    FUZZ_CHECK(fresh == context);
    FUZZ_CHECK(fresh.GetClassHash() == context.GetClassHash());
    FUZZ_CHECK(fresh.GetIdHash() == context.GetIdHash());
    FUZZ_CHECK(fresh.GetFieldNamesHash() == context.GetFieldNamesHash());
    FUZZ_CHECK(context.IsClassSpecific() == !context.GetClass().IsEmpty());
    FUZZ_CHECK(context.IsIDSpecific() == !context.GetID().IsEmpty());
    FUZZ_CHECK(context.IsFieldSpecific() == !context.GetFieldNames().empty());
    // An empty class, ID or field list must hash to 0.
    FUZZ_CHECK(!context.GetClass().IsEmpty() || context.GetClassHash() == 0);
    FUZZ_CHECK(!context.GetID().IsEmpty() || context.GetIdHash() == 0);
    FUZZ_CHECK(!context.GetFieldNames().empty() || context.GetFieldNamesHash() == 0);
    // Search keys made from equal contexts with the same property must hash alike.
    FUZZ_CHECK(SearchHash()({context, StyleAttribute(1)}) == SearchHash()({fresh, StyleAttribute(1)}));
}

void Mutate(StyleContext &context, FuzzedDataProvider &input) {
    switch (input.ConsumeIntegralInRange(0, 12)) {
    case 0: context.SetClass(PickText(input)); break;
    case 1: context.SetID(PickText(input)); break;
    case 2: context.SetFieldName(PickName(input)); break;
    case 3: {
        std::vector<FieldName> names;
        for (int i = input.ConsumeIntegralInRange(0, 3); i > 0; --i)
            names.push_back(PickName(input));
        context.SetFieldNames(names);
        break;
    }
    case 4:
        // Narrows the list to one of its own names.
        if (!context.GetFieldNames().empty())
            context.SetFieldName(context.GetFieldNames()[input.ConsumeIntegralInRange<std::size_t>(
                0, context.GetFieldNames().size() - 1)]);
        break;
    // Setting the list to a copy of itself must leave the hash consistent with the names.
    case 5: context.SetFieldNames(std::vector<FieldName>(context.GetFieldNames())); break;
    case 6: context.SetElement(StyleElement(PickSmall(input, 61))); break;
    case 7: context.SetDataClass(StyleDataClass(PickSmall(input, 3))); break;
    case 8: context.SetPseudoClass(StylePseudoClass(PickSmall(input, 2))); break;
    case 9: context.SetFieldType(FieldType(PickSmall(input, 4))); break;
    case 10: context.SetFieldScope(StyleFieldScope(PickSmall(input, 3))); break;
    // Any unsigned duplicate index; the equality checks require it to be ignored.
    case 11: context.SetDuplicateIndex(input.ConsumeIntegral<unsigned int>()); break;
    case 12: {
        // A moved-from context must read as empty, with zero hashes.
        StyleContext moved(std::move(context));
        FUZZ_CHECK(context.GetClass().IsEmpty() && context.GetID().IsEmpty() && context.GetFieldNames().empty());
        FUZZ_CHECK(context.GetClassHash() == 0 && context.GetIdHash() == 0 && context.GetFieldNamesHash() == 0);
        StyleContext &alias = context;
        // Restores the moved value before the self-move that follows.
        context = std::move(moved);
        context = std::move(alias); // onto itself: nothing changes
        break;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const *data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    StyleContext rule(StyleElement(PickSmall(input, 61)));
    StyleContext query(StyleElement(PickSmall(input, 61)));
    // 0 to 24 changes, each applied to the rule or the query at random.
    int const steps = input.ConsumeIntegralInRange(0, 24);
    for (int i = 0; i < steps; ++i)
        Mutate(input.ConsumeBool() ? rule : query, input);
    CheckInvariants(rule);
    CheckInvariants(query);
    // A copy must compare equal under all four equality tests.
    StyleContext const copy = query;
    FUZZ_CHECK(copy == query && copy.AreFieldsEqual(query) && copy.IsClassEqual(query) && copy.IsIDEqual(query));
    // Equality must mean exactly that these eight parts agree; the duplicate index is not among
    // them.
    FUZZ_CHECK((rule == query) == (rule.GetElement() == query.GetElement() && rule.GetClass() == query.GetClass() &&
                                   rule.GetID() == query.GetID() && rule.GetFieldNames() == query.GetFieldNames() &&
                                   rule.GetDataClass() == query.GetDataClass() &&
                                   rule.GetPseudoClass() == query.GetPseudoClass() &&
                                   rule.GetFieldType() == query.GetFieldType() &&
                                   rule.GetFieldScope() == query.GetFieldScope()));

    // Level 0 to 9 and property 0 to 30, a range that covers all four non-inheriting properties.
    int const level = input.ConsumeIntegralInRange(0, 9);
    int const attribute = input.ConsumeIntegralInRange(0, 30);
    bool const important = input.ConsumeBool();
    auto const format = MakeRefCnt<Format>(rule, StyleAttribute(attribute));
    format->SetImportant(important);
    ScoreComputer computer(level);
    SearchScore score;
    // The score computer and the reference must agree on whether the rule applies and, when it
    // does, on every part of the score.
    bool const applies = computer.FindStyleScoreForKey(*format, query, StyleAttribute(attribute), score);
    std::optional<ReferenceScore> const expected = ReferenceScoreOf(level, rule, important, query, attribute);
    FUZZ_CHECK(applies == expected.has_value());
    if (applies) {
        FUZZ_CHECK(score.GetClassScore() == expected->classScore);
        FUZZ_CHECK(score.GetDataClassScore() == expected->dataClassScore);
        FUZZ_CHECK(score.GetElementScore() == expected->elementScore);
        FUZZ_CHECK(score.GetScopeScore() == expected->scopeScore);
        FUZZ_CHECK(score.GetFieldScore() == expected->fieldScore);
        FUZZ_CHECK(score.GetFieldTypeScore() == expected->fieldTypeScore);
        FUZZ_CHECK(score.GetHasPseudo() == expected->hasPseudo);
        FUZZ_CHECK(score.GetImportant() == expected->important);
        FUZZ_CHECK(score.GetHasID() == expected->hasID);
        FUZZ_CHECK(score.GetElementBeatsField() == expected->elementBeatsField);
        FUZZ_CHECK(score.GetSourceDist() == expected->sourceDist);
        // A score never beats itself.
        FUZZ_CHECK(!(score > score));
    }
    return 0;
}
