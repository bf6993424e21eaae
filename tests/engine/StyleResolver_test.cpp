/*
 * Differential and cache tests for StyleResolver. Random sheets and queries from SelectorSource
 * are resolved every way the resolver offers, and each answer is compared with PlainLoop, both on
 * fixed sheets and across random edits. A small fixture sheet shows which cached answers each kind
 * of edit drops. Allocation counters confirm that cache hits and uncached resolution allocate
 * nothing. Threaded tests edit or swap the sheet while readers resolve, and a lifetime test
 * follows a removed rule's reference count through resolver snapshots.
 */
#include <lumstylemodel/Format.h>
#include <lumstylemodel/StyleResolver.h>
#include <lumstylemodel/StyleSheet.h>
#include <lumstylemodel/foundation/Memory.h>

#include "engine/RandomSheet.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <memory>
#include <thread>

namespace {

using engine_test::PlainLoop;
using engine_test::RandomSheet;
using engine_test::SameAnswer;
using engine_test::SelectorSource;

using Query = std::pair<StyleContext, StyleAttribute>;

// Draws `count` queries in order, so a given source state always yields the same list.
std::vector<Query> RandomQueries(SelectorSource &source, int count) {
    std::vector<Query> queries;
    for (int i = 0; i < count; ++i)
        queries.push_back(source.Query());
    return queries;
}

// Every form of resolution agrees with the plain loop: without a cache, cold
// and warm cache, and the batch form.
TEST(StyleResolverTest, AgreesWithThePlainLoopOnRandomSheets) {
    // Six seeds, each building a sheet with one to five layers and 600 rules.
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        SelectorSource source(seed);
        RefCntPtr<StyleSheet> const sheet = RandomSheet(source, 1 + source.Below(5), 600);
        // The 500 repeats are taken only from the first 1500 queries, because the bound stays 1500
        // while the vector grows.
        std::vector<Query> queries = RandomQueries(source, 1500);
        // Repeats, so the cache answers some.
        for (int i = 0; i < 500; ++i)
            queries.push_back(queries[static_cast<std::size_t>(source.Below(1500))]);

        // A capacity of 0 gives a resolver with no cache; its cache size is checked to stay 0.
        StyleResolver uncached(*sheet, 0);
        StyleResolver cached(*sheet);
        StyleResolver batch(*sheet);
        // The whole batch is resolved before any single lookup, so the later ResolveRule calls on
        // `batch` run against a warmed cache.
        std::vector<StyleResolution> batched(queries.size());
        batch.Resolve(queries, batched);
        int applied = 0;
        for (std::size_t at = 0; at < queries.size(); ++at) {
            auto const &[query, property] = queries[at];
            StyleResolution const expected = PlainLoop(*sheet, query, property);
            applied += expected ? 1 : 0;
            ASSERT_TRUE(SameAnswer(uncached.Resolve(query, property), expected)) << "query " << at;
            ASSERT_TRUE(SameAnswer(cached.Resolve(query, property), expected)) << "query " << at;
            // The second lookup of the same query on `cached` is expected to be answered from the
            // cache, and it must give the same rule and score.
            ASSERT_TRUE(SameAnswer(cached.Resolve(query, property), expected)) << "query " << at << ", cached";
            ASSERT_TRUE(SameAnswer(batched[at], expected)) << "query " << at << ", batch";
            SearchScore score;
            // ResolveRule returns a bare pointer and fills `score`. The two are wrapped in a
            // StyleResolution here so SameAnswer can compare them.
            Attribute const *const rule = batch.ResolveRule(query, property, &score);
            ASSERT_TRUE(SameAnswer({RefCntPtr<Attribute const>(rule), score}, expected)) << "query " << at << ", rule";
        }
        // The workload is not trivially empty.
        EXPECT_GT(applied, 300);
        // Every query is resolved twice on `cached`, so there are at least as many hits as
        // queries.
        EXPECT_GE(cached.GetCacheHits(), queries.size());
        EXPECT_EQ(uncached.GetCacheSize(), 0u);
    }
}

// One random edit of the sheet, of any kind.
void RandomEdit(SelectorSource &source, StyleSheet &sheet) {
    // Kind 0 (insert a layer) is forced when the sheet has no layers. Otherwise kinds 0 to 5 each
    // edit layers, one time in 14 each. Kinds 6 to 13 edit rules: 6 to 8 insert, 9 to 11 replace,
    // 12 and 13 remove. A layer with no rules always gets an insert.
    std::size_t const layers = sheet.GetLayerCount();
    auto const anyLayer = [&] { return static_cast<std::size_t>(source.Below(static_cast<int>(layers))); };
    int const kind = layers == 0 ? 0 : source.Below(14);
    switch (kind) {
    case 0:
        // The position can equal the layer count, which appends the new layer.
        sheet.InsertLayer(static_cast<std::size_t>(source.Below(static_cast<int>(layers) + 1)), u"inserted",
                          source.Level());
        break;
    case 1:
        // Layers are only removed while more than two remain, so a sheet starting with four never
        // drops below two and `anyLayer` always has a layer to pick.
        if (layers > 2)
            sheet.RemoveLayer(anyLayer());
        break;
    // Source and destination are drawn separately and may be the same layer.
    case 2: sheet.MoveLayer(anyLayer(), anyLayer()); break;
    case 3: sheet.SetLayerLevel(anyLayer(), source.Level()); break;
    case 4: sheet.SetLayerName(anyLayer(), u"renamed"); break;
    case 5:
        // Clearing a layer is damped to one time in four so rules are not wiped out too often.
        if (source.OneIn(4))
            sheet.ClearLayer(anyLayer());
        break;
    default: {
        std::size_t const layer = anyLayer();
        std::size_t const rules = sheet.GetRuleCount(layer);
        // A random existing index when the layer has rules; inserting there puts the new rule
        // before that index.
        std::size_t const rule = rules ? static_cast<std::size_t>(source.Below(static_cast<int>(rules))) : 0;
        if (kind < 9 || rules == 0)
            sheet.InsertRule(layer, rules ? rule : 0, source.Rule());
        else if (kind < 12)
            sheet.ReplaceRule(layer, rule, source.Rule());
        else
            sheet.RemoveRule(layer, rule);
    }
    }
}

// A long-lived resolver keeps its cache across random edits of every kind and
// still agrees with the loop after each one.
TEST(StyleResolverTest, AgreesWithThePlainLoopAcrossRandomEdits) {
    // Four seeds, each applying 120 edits to a sheet of four layers and 300 rules. All 150 queries
    // are checked after about two edits in three.
    for (std::uint32_t seed = 11; seed <= 14; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        SelectorSource source(seed);
        RefCntPtr<StyleSheet> const sheet = RandomSheet(source, 4, 300);
        std::vector<Query> const queries = RandomQueries(source, 150);
        StyleResolver resolver(*sheet);
        for (int edit = 0; edit < 120; ++edit) {
            RandomEdit(source, *sheet);
            // Now and then several edits land between two resolutions.
            if (source.OneIn(3))
                continue;
            for (std::size_t at = 0; at < queries.size(); ++at) {
                auto const &[query, property] = queries[at];
                ASSERT_TRUE(SameAnswer(resolver.Resolve(query, property), PlainLoop(*sheet, query, property)))
                    << "edit " << edit << ", query " << at;
            }
        }
        // At least one hit across all the edits shows the cache was kept and used, not only
        // rebuilt.
        EXPECT_GT(resolver.GetCacheHits(), 0u);
    }
}

// The stored int lets a test read back which rule won.
RefCntPtr<Format> MakeRule(StyleContext const &selector, int property, int value) {
    auto rule = MakeRefCnt<Format>(selector, StyleAttribute(property));
    rule->SetInt(value);
    return rule;
}

// Gives -1 when nothing applies, otherwise the winning rule's stored int. It assumes the winner is
// a Format.
int ValueOf(StyleResolution const &answer) { return answer ? answer.rule->AsFormat()->GetInt() : -1; }

class ResolverCacheTest : public testing::Test {
protected:
    // The theme layer (level 0) holds Root with property 4 = 1 and View with property 5 = 3. The
    // workbook layer (level 1) holds View with property 4 = 2, which is expected to win property 4
    // on Pane.
    ResolverCacheTest() {
        m_sheet->AddLayer(u"theme", 0);
        m_sheet->AddLayer(u"workbook", 1);
        m_sheet->AddRule(0, MakeRule(StyleContext(StyleElementRoot), 4, 1));
        m_sheet->AddRule(1, MakeRule(StyleContext(StyleElementView), 4, 2));
        m_sheet->AddRule(0, MakeRule(StyleContext(StyleElementView), 5, 3));
    }

    // Resolves both properties on element 11 and returns how many answers
    // came from the cache.
    std::size_t ResolveBoth() {
        // Hits are counted as a difference, because the resolver's counter keeps growing across
        // calls.
        std::size_t const before = m_resolver.GetCacheHits();
        m_color = ValueOf(m_resolver.Resolve(StyleContext(StyleElementPane), StyleAttribute(4)));
        m_other = ValueOf(m_resolver.Resolve(StyleContext(StyleElementPane), StyleAttribute(5)));
        return m_resolver.GetCacheHits() - before;
    }

    // Declared before `m_resolver` so the sheet exists when the resolver is built from it, since
    // members are initialized in declaration order.
    RefCntPtr<StyleSheet> m_sheet = MakeRefCnt<StyleSheet>();
    StyleResolver m_resolver{*m_sheet};
    int m_color = 0;
    int m_other = 0;
};

TEST_F(ResolverCacheTest, AnEditDropsOnlyTheAnswersOfThePropertiesItTouches) {
    // Two misses first, then two hits. Adding a Pane rule for property 4 then drops only property
    // 4's answer, so one hit and the new value 7.
    EXPECT_EQ(ResolveBoth(), 0u);
    EXPECT_EQ(ResolveBoth(), 2u);
    EXPECT_EQ(m_color, 2);
    EXPECT_EQ(m_other, 3);

    m_sheet->AddRule(1, MakeRule(StyleContext(StyleElementPane), 4, 7));
    EXPECT_EQ(ResolveBoth(), 1u); // property 5 still cached
    EXPECT_EQ(m_color, 7);
    EXPECT_EQ(m_other, 3);

    // After inserting the empty layer at index 0, the workbook layer moves to index 2, which is
    // the layer the later edits address.
    m_sheet->SetLayerName(0, u"renamed"); // no rule moves
    m_sheet->InsertLayer(0, u"empty", 5); // an empty layer changes no answer
    EXPECT_EQ(ResolveBoth(), 2u);

    m_sheet->SetLayerLevel(2, -1); // the workbook layer holds rules of property 4 only
    EXPECT_EQ(ResolveBoth(), 1u);
    EXPECT_EQ(m_color, 1); // the root rule now wins on level

    // These two removals take out both of layer 2's rules (the View and Pane rules of property 4).
    // The theme's Root rule keeps winning property 4, and property 5 stays cached.
    m_sheet->RemoveRule(2, 0);
    m_sheet->RemoveRule(2, 0);
    EXPECT_EQ(ResolveBoth(), 1u);
    EXPECT_EQ(m_color, 1);

    m_sheet->Clear();
    // Clear drops every answer, and with no rules left both properties resolve to nothing.
    EXPECT_EQ(ResolveBoth(), 0u);
    EXPECT_EQ(m_color, -1);
    EXPECT_EQ(m_other, -1);
}

// Swap exchanges the two sheets' contents. The resolver bound to `m_sheet` misses both lookups,
// finds no property 4 rule and finds the staged rule 9 for property 5.
TEST_F(ResolverCacheTest, SwappingInAStagedSheetChangesEveryAnswer) {
    ResolveBoth();
    RefCntPtr<StyleSheet> staged = MakeRefCnt<StyleSheet>();
    staged->AddLayer(u"sheet", 0);
    staged->AddRule(0, MakeRule(StyleContext(StyleElementPane), 5, 9));
    m_sheet->Swap(*staged);
    EXPECT_EQ(ResolveBoth(), 0u);
    EXPECT_EQ(m_color, -1);
    EXPECT_EQ(m_other, 9);
    // The staged sheet now holds the old rules, for its own resolvers.
    EXPECT_EQ(ValueOf(StyleResolver(*staged).Resolve(StyleContext(StyleElementPane), StyleAttribute(4))), 2);
}

TEST_F(ResolverCacheTest, ACacheHitAllocatesNothing) {
    // Names long enough to need heap storage, so a hit that copied or rebuilt the key would show
    // in the allocation count.
    StyleContext query(StyleElementPane, FieldName(u"[A field name longer than any short string]"), FieldTypeAny);
    query.SetClass(u"a class name longer than any short string");
    // The first lookup fills the cache outside the counted window.
    m_resolver.Resolve(query, StyleAttribute(4));
    std::uint64_t const before = TGetAllocationCount();
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(ValueOf(m_resolver.Resolve(query, StyleAttribute(4))), 2);
        EXPECT_EQ(m_resolver.ResolveRule(query, StyleAttribute(4))->AsFormat()->GetInt(), 2);
    }
    EXPECT_EQ(TGetAllocationCount(), before);
    // Exactly 200 hits means both call forms hit on every pass, while the first lookup counted as
    // a miss.
    EXPECT_EQ(m_resolver.GetCacheHits(), 200u);
}

TEST(StyleResolverTest, ResolvingWithoutACacheAllocatesNothing) {
    SelectorSource source(5);
    RefCntPtr<StyleSheet> const sheet = RandomSheet(source, 3, 400);
    std::vector<Query> const queries = RandomQueries(source, 200);
    // Capacity 0: every lookup runs the cascade, and none of the 200 may allocate.
    StyleResolver resolver(*sheet, 0);
    std::uint64_t const before = TGetAllocationCount();
    for (auto const &[query, property] : queries)
        resolver.Resolve(query, property);
    EXPECT_EQ(TGetAllocationCount(), before);
}

TEST(StyleResolverTest, AFullCacheIsEmptiedAndRefilled) {
    SelectorSource source(8);
    RefCntPtr<StyleSheet> const sheet = RandomSheet(source, 2, 200);
    // With capacity 16 and 200 random queries the cache fills repeatedly. Its size must never
    // exceed 16, and answers must still match the loop.
    StyleResolver resolver(*sheet, 16);
    for (int i = 0; i < 200; ++i) {
        auto const [query, property] = source.Query();
        ASSERT_TRUE(SameAnswer(resolver.Resolve(query, property), PlainLoop(*sheet, query, property)));
        ASSERT_LE(resolver.GetCacheSize(), 16u);
    }
}

TEST(StyleResolverTest, TheBatchFormRefusesTooFewResults) {
    RefCntPtr<StyleSheet> const sheet = MakeRefCnt<StyleSheet>();
    StyleResolver resolver(*sheet);
    std::vector<Query> const queries(3, Query(StyleContext(StyleElementPane), StyleAttribute(4)));
    std::vector<StyleResolution> results(2);
    // Three queries with room for only two results throws std::invalid_argument.
    EXPECT_THROW(resolver.Resolve(queries, results), std::invalid_argument);
    std::vector<StyleResolution> enough(3);
    resolver.Resolve(queries, enough);
    // With enough room the batch runs, and every result is empty because the sheet has no rules.
    EXPECT_FALSE(enough[2]);
}

// Rules the cascade can never apply are stored and never win; queries of any
// value resolve to nothing rather than failing.
TEST(StyleResolverTest, RulesOutsideTheTreeAndOddQueriesNeverApply) {
    RefCntPtr<StyleSheet> const sheet = MakeRefCnt<StyleSheet>();
    sheet->AddLayer(u"sheet", 0);
    // Six rules of property 4 on elements outside the tree, each storing its own element number as
    // its value.
    for (int element : {int(StyleElementNone), int(StyleElementDetached), 60, 64, -1, 1 << 30})
        sheet->AddRule(0, MakeRule(StyleContext(StyleElement(element)), 4, element));
    sheet->AddRule(0, MakeRule(StyleContext(StyleElementPane), -7, 1));
    // Six out-of-tree rules plus one Pane rule with property -7 gives 7 rules across the sheet.
    EXPECT_EQ(sheet->GetRuleCount(), 7u);
    StyleResolver resolver(*sheet);
    for (int element : {int(StyleElementNone), int(StyleElementDetached), 60, 64, -1, 1 << 30, int(StyleElementPane)})
        for (int property : {4, -7, 1 << 30}) {
            SCOPED_TRACE(testing::Message() << element << " " << property);
            StyleContext const query{StyleElement(element)};
            EXPECT_TRUE(SameAnswer(resolver.Resolve(query, StyleAttribute(property)),
                                   PlainLoop(*sheet, query, StyleAttribute(property))));
        }
    // A negative property number still matches when the element applies, so the Pane rule with -7
    // wins with value 1.
    EXPECT_EQ(ValueOf(resolver.Resolve(StyleContext(StyleElementPane), StyleAttribute(-7))), 1);
    EXPECT_FALSE(resolver.Resolve(StyleContext(StyleElementNone), StyleAttribute(4)));
}

// Readers on two threads resolve while the sheet is edited: every answer is
// one the sheet gave after a complete edit, and nothing races (ThreadSanitizer).
TEST(StyleResolverTest, ResolvesWhileTheSheetIsEdited) {
    RefCntPtr<StyleSheet> const sheet = MakeRefCnt<StyleSheet>();
    sheet->AddLayer(u"theme", 0);
    sheet->AddLayer(u"sheet", 1);
    sheet->AddRule(0, MakeRule(StyleContext(StyleElementRoot), 4, 1));
    // The editor keeps one of two rules of property 4 in layer 1, swapping
    // them with one ReplaceRule, and adds and removes rules of property 5.
    sheet->AddRule(1, MakeRule(StyleContext(StyleElementView), 4, 100));
    std::atomic<bool> done{false};
    std::atomic<int> wrong{0};
    auto reader = [&](std::uint32_t seed) {
        // Seed 1 gets an uncached resolver and seed 2 one with capacity 64, so both paths run
        // during edits.
        StyleResolver resolver(*sheet, seed % 2 ? 0 : 64);
        SelectorSource source(seed);
        while (!done.load()) {
            int const value = ValueOf(resolver.Resolve(StyleContext(StyleElementPane), StyleAttribute(4)));
            // The layer 1 rule outranks the Root rule on level whichever value it holds. Any
            // answer other than 100 or 200, such as the Root rule's 1, means a reader saw the
            // sheet mid-replacement.
            if (value != 100 && value != 200)
                wrong.fetch_add(1);
            auto const [query, property] = source.Query();
            // Property 5 lookups keep hitting rules that are being added and removed at the same
            // time.
            resolver.Resolve(query, StyleAttribute(5));
        }
    };
    std::thread first(reader, 1), second(reader, 2);
    SelectorSource source(3);
    for (int edit = 0; edit < 400; ++edit) {
        // Alternates between 200 on even edits and 100 on odd ones, always replacing index 0 of
        // layer 1, so that layer never has zero or two rules of property 4.
        sheet->ReplaceRule(1, 0, MakeRule(StyleContext(StyleElementView), 4, edit % 2 ? 100 : 200));
        auto rule = source.Rule();
        rule->SetAttr(StyleAttribute(5));
        sheet->AddRule(0, rule);
        // AddRule appends, so the Root rule stays at index 0 of layer 0. Every third edit removes
        // index 1, the oldest property 5 rule still there.
        if (edit % 3 == 0)
            sheet->RemoveRule(0, 1);
    }
    done.store(true);
    first.join();
    second.join();
    EXPECT_EQ(wrong.load(), 0);

    // A fresh resolver checks property 5 against the loop on the sheet as the edits left it.
    StyleResolver resolver(*sheet);
    SelectorSource queries(4);
    for (int i = 0; i < 300; ++i) {
        auto const [query, property] = queries.Query();
        ASSERT_TRUE(
            SameAnswer(resolver.Resolve(query, StyleAttribute(5)), PlainLoop(*sheet, query, StyleAttribute(5))));
    }
}

// A rule removed from the sheet lives on while a resolver may still read the
// snapshot it was in, and goes as soon as none can; a resolver left behind
// for a long run of edits holds each generation of removed rules, and lets
// go of all of them at once without recursing through them.
TEST(StyleResolverTest, RemovedRulesLiveExactlyAsLongAsASnapshotCanReadThem) {
    RefCntPtr<StyleSheet> const sheet = MakeRefCnt<StyleSheet>();
    sheet->AddLayer(u"theme", 0);
    sheet->AddRule(0, MakeRule(StyleContext(StyleElementView), 4, 1));
    // The test now holds `first` alongside the sheet's own reference to it.
    RefCntPtr<Attribute const> const first = sheet->GetRule(0, 0);
    auto left = std::make_unique<StyleResolver>(*sheet);
    EXPECT_EQ(ValueOf(left->Resolve(StyleContext(StyleElementPane), StyleAttribute(4))), 1);

    sheet->RemoveRule(0, 0);
    // The sheet has let go of the rule; the two remaining references are `first` and whatever the
    // left resolver's snapshot keeps.
    EXPECT_EQ(first->GetReferenceCount(), 2) << "the left resolver's snapshot may still read the rule";
    StyleResolver current(*sheet);
    // A large count, so releasing the left resolver must free a long run of generations at once.
    constexpr int edits = 100000;
    for (int edit = 0; edit < edits; ++edit) {
        sheet->AddRule(0, MakeRule(StyleContext(StyleElementView), 4, edit));
        current.ResolveRule(StyleContext(StyleElementPane), StyleAttribute(4)); // a snapshot per edit
        sheet->RemoveRule(0, 0);
    }
    EXPECT_EQ(first->GetReferenceCount(), 2);
    left.reset();
    // Only the test's own `first` reference remains.
    EXPECT_EQ(first->GetReferenceCount(), 1) << "no snapshot can read the rule any more";
    // Every added rule was removed again, so the layer is empty and nothing resolves.
    EXPECT_EQ(current.Resolve(StyleContext(StyleElementPane), StyleAttribute(4)).rule, nullptr);
}

// A staged sheet swapped in while other threads resolve: a batch sees one
// whole sheet, never part of each.
TEST(StyleResolverTest, ABatchSeesOneSheetWhileSheetsAreSwappedIn) {
    RefCntPtr<StyleSheet> const sheet = MakeRefCnt<StyleSheet>();
    RefCntPtr<StyleSheet> const staged = MakeRefCnt<StyleSheet>();
    for (int value : {1, 2}) {
        StyleSheet &target = value == 1 ? *sheet : *staged;
        target.AddLayer(u"sheet", 0);
        target.AddRule(0, MakeRule(StyleContext(StyleElementView), 4, value));
        target.AddRule(0, MakeRule(StyleContext(StyleElementView), 5, value));
    }
    // All three queries are answered by the View rules, so within one batch every result should
    // carry the same sheet's value, 1 or 2.
    std::vector<Query> const queries = {Query(StyleContext(StyleElementPane), StyleAttribute(4)),
                                        Query(StyleContext(StyleElementMark), StyleAttribute(5)),
                                        Query(StyleContext(StyleElementView), StyleAttribute(4))};
    std::atomic<bool> done{false};
    std::atomic<int> mixed{0};
    auto reader = [&](std::size_t cacheCapacity) {
        StyleResolver resolver(*sheet, cacheCapacity);
        std::vector<StyleResolution> results(queries.size());
        while (!done.load()) {
            resolver.Resolve(queries, results);
            for (StyleResolution const &result : results)
                if (ValueOf(result) != ValueOf(results.front()))
                    mixed.fetch_add(1);
        }
    };
    // One reader has no cache and the other a cache of 16, so both paths are checked while the
    // sheets are swapped 300 times.
    std::thread first(reader, 0), second(reader, 16);
    for (int swap = 0; swap < 300; ++swap)
        sheet->Swap(*staged);
    done.store(true);
    first.join();
    second.join();
    EXPECT_EQ(mixed.load(), 0);
}

} // namespace
