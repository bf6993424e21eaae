// Cascade speed: element-distance lookups, one score on the match path and on
// each early reject, the cache key hash, and whole resolutions with and
// without a cache. The dense distance table is run side by side with the
// hash-table form keyed by (descendant, ancestor) with the hash
// (1103 d + 13 + 281 a) mod 181, and the ratios are printed at the end.
#include <lumstylemodel/Cascade.h>
#include <lumstylemodel/Format.h>

#include "style/cascade/CascadeScoring.h"
#include "style/cascade/ElementTree.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <unistd.h>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

using lumstylemodel::detail::ElementTree;

// The hash-table form of the distance table, filled from the dense one so
// both give the same answers.
class HashTableDistance {
public:
    // Stores only the pairs whose distance is non-negative. Every other pair is absent, and a
    // lookup of it answers -1.
    HashTableDistance() {
        ElementTree const &tree = ElementTree::Get();
        for (int d = 0; d < ElementTree::sm_tableSize; ++d)
            for (int a = 0; a < ElementTree::sm_tableSize; ++a)
                if (int const steps = tree.Distance(StyleElement(d), StyleElement(a)); steps >= 0)
                    m_table.emplace(Pair(StyleElement(d), StyleElement(a)), steps);
    }

    int operator()(StyleElement descendant, StyleElement ancestor) const {
        auto const found = m_table.find(Pair(descendant, ancestor));
        return found == m_table.end() ? -1 : found->second;
    }

private:
    using Pair = std::pair<StyleElement, StyleElement>;
    struct PairHash {
        // Example: descendant 1 and ancestor 2 give 1103 + 13 + 562 = 1678, and 1678 mod 181 = 49.
        // If the sum passes 2^31 the cast makes it negative, and the remainder then lies in -180
        // to -1 and converts to a very large size_t. Equal keys still hash alike.
        std::size_t operator()(Pair const &pair) const {
            // Signed 32-bit arithmetic, wrapped rather than overflowing.
            auto const wrapped = static_cast<std::int32_t>(1103u * static_cast<std::uint32_t>(pair.first) + 13u +
                                                           281u * static_cast<std::uint32_t>(pair.second));
            return static_cast<std::size_t>(wrapped % 181);
        }
    };
    std::unordered_map<Pair, int, PairHash> m_table;
};

// Built once, on first use, so the benchmarks that never touch the hash table do not pay for
// filling it.
HashTableDistance const &HashTable() {
    static HashTableDistance const s_table;
    return s_table;
}

// Holds a reference to the shared tree, so copies of it stay small.
struct DenseDistance {
    ElementTree const &tree = ElementTree::Get();
    int operator()(StyleElement descendant, StyleElement ancestor) const { return tree.Distance(descendant, ancestor); }
};

// Every element id below the table size that the tree reports as a node, in ascending order,
// computed once.
std::vector<int> const &Nodes() {
    static auto const s_nodes = [] {
        std::vector<int> nodes;
        for (int element = 0; element < ElementTree::sm_tableSize; ++element)
            if (ElementTree::Get().IsNode(StyleElement(element)))
                nodes.push_back(element);
        return nodes;
    }();
    return s_nodes;
}

// Returns the first node one step above the element, or the element itself when none is found.
// Walking up from the top therefore stays there instead of failing. The scan is linear, but it
// only runs while the inputs are built.
StyleElement Parent(StyleElement element) {
    for (int candidate : Nodes())
        if (ElementTree::Get().Distance(element, StyleElement(candidate)) == 1)
            return StyleElement(candidate);
    return element;
}

// Element pairs from the tree, half of them an element and one of its ancestors.
std::vector<std::pair<StyleElement, StyleElement>> const &DistancePairs() {
    // With seed 7, half the pairs replace the drawn ancestor with the descendant moved up 0 to 3
    // steps (0 steps makes both the same). The other half keep two independent nodes, which may or
    // may not be related. The count, 4096, must stay a power of two for the index mask in
    // BM_ElementDistance.
    static auto const s_pairs = [] {
        std::mt19937 random(7);
        auto const &nodes = Nodes();
        std::vector<std::pair<StyleElement, StyleElement>> pairs;
        while (pairs.size() < 4096) {
            auto const d = StyleElement(nodes[random() % nodes.size()]);
            auto a = StyleElement(nodes[random() % nodes.size()]);
            if (random() % 2 == 0) {
                a = d;
                for (int steps = int(random() % 4); steps > 0; --steps)
                    a = Parent(a);
            }
            pairs.emplace_back(d, a);
        }
        return pairs;
    }();
    return s_pairs;
}

template <class Lookup>
void BM_ElementDistance(benchmark::State &state, Lookup const &lookup) {
    auto const &pairs = DistancePairs();
    std::size_t i = 0;
    for (auto _ : state) {
        // The mask wraps the index only because the number of pairs is a power of two.
        auto const &pair = pairs[i++ & (pairs.size() - 1)];
        benchmark::DoNotOptimize(lookup(pair.first, pair.second));
    }
    // One lookup per iteration.
    state.SetItemsProcessed(state.iterations());
}

// A null class or id leaves that part of the selector unset.
StyleContext Selector(int element, std::vector<FieldName> const &fields, char16_t const *cls, char16_t const *id) {
    StyleContext context(StyleElement(element), fields, FieldTypeAny);
    if (cls)
        context.SetClass(cls);
    if (id)
        context.SetID(id);
    return context;
}

// The query of the score and hash benchmarks; the score benchmarks move it to
// many elements.
StyleContext Query(int element) {
    // Every score case is built against this query: the element, two fields, a class, an id, a
    // data class, field type 1 and scope 2.
    StyleContext query =
        Selector(element, {FieldName(u"[Sales]"), FieldName(u"[Region]")}, u"highlighted", u"legend-size");
    query.SetDataClass(StyleDataClassFirst);
    query.SetFieldType(FieldType(1));
    query.SetFieldScope(StyleFieldScope(2));
    return query;
}

// One path through the scoring steps: how a rule differs from the query,
// besides standing on an ancestor element (or, for the element reject, on an
// element that is not one).
struct ScoreCase {
    // Names the case in the benchmark names.
    char const *name;
    // The result the score must give; any other result marks the run as an error.
    bool matches;
    // Whether scoring gets as far as the element distance. Only these cases read a distance table,
    // so only they get a ratio printed.
    bool reachesElementStep;
    // True puts the rule on the query's element or up to three steps above it. False puts it on an
    // element unrelated to the query's.
    bool ancestor;
    // Applies the case's difference to a rule selector that starts with only an element.
    void (*shape)(StyleContext &rule);
};

std::vector<FieldName> const &QueryFields() {
    static std::vector<FieldName> const s_fields = {FieldName(u"[Sales]"), FieldName(u"[Region]")};
    return s_fields;
}

// The four rejects on field type, scope, pseudo-class and data class fail before the element step,
// so their dense and hash-table runs should time alike.
ScoreCase const s_scoreCases[] = {
    {"match/open", true, true, true, [](StyleContext &) {}},
    {"match/fields_class_id", true, true, true,
     [](StyleContext &r) {
         r.SetFieldNames(QueryFields());
         r.SetClass(u"highlighted");
         r.SetID(u"legend-size");
     }},
    {"reject/field_type", false, false, true, [](StyleContext &r) { r.SetFieldType(FieldType(2)); }},
    {"reject/scope", false, false, true, [](StyleContext &r) { r.SetFieldScope(StyleFieldScope(1)); }},
    {"reject/pseudo_class", false, false, true, [](StyleContext &r) { r.SetPseudoClass(StylePseudoClass(1)); }},
    {"reject/data_class", false, false, true, [](StyleContext &r) { r.SetDataClass(StyleDataClass(3)); }},
    {"reject/element", false, true, false, [](StyleContext &) {}},
    {"reject/fields", false, true, true,
     [](StyleContext &r) {
         r.SetFieldNames({FieldName(u"[Sales]"), FieldName(u"[Profit]")});
     }},
    {"reject/id", false, true, true,
     [](StyleContext &r) {
         r.SetFieldNames(QueryFields());
         r.SetID(u"legend-map");
     }},
    {"reject/class", false, true, true,
     [](StyleContext &r) {
         r.SetFieldNames(QueryFields());
         r.SetClass(u"muted");
         r.SetID(u"legend-size");
     }},
};

// 256 (rule, query) pairs on spread-out elements that all take the case's path,
// so neither distance table is read at one hot key.
struct ScorePairs {
    std::vector<RefCntPtr<Format>> rules;
    std::vector<StyleContext> queries;

    // Every case uses seed 11. For the element reject, a drawn rule element related to the query
    // element is discarded and drawing goes on, so all 256 rules sit on unrelated elements.
    explicit ScorePairs(ScoreCase const &c) {
        std::mt19937 random(11);
        auto const &nodes = Nodes();
        while (rules.size() < 256) {
            auto const queryElement = StyleElement(nodes[random() % nodes.size()]);
            StyleElement ruleElement = queryElement;
            if (c.ancestor) {
                for (int steps = int(random() % 4); steps > 0; --steps)
                    ruleElement = Parent(ruleElement);
            } else {
                ruleElement = StyleElement(nodes[random() % nodes.size()]);
                if (ElementTree::Get().Distance(queryElement, ruleElement) >= 0)
                    continue;
            }
            StyleContext rule(ruleElement);
            c.shape(rule);
            // Each rule is for attribute 4, the property every score call asks for.
            rules.push_back(MakeRefCnt<Format>(rule, StyleAttribute(4)));
            queries.push_back(Query(queryElement));
        }
    }
};

// One score per iteration through the exported ScoreComputer, the call into
// the shared library included.
void BM_ScorePublic(benchmark::State &state, ScoreCase const *c) {
    ScorePairs const pairs(*c);
    std::size_t i = 0;
    for (auto _ : state) {
        // The mask relies on exactly 256 pairs.
        std::size_t const at = i++ & 255;
        // The computer is built on every iteration, so its cost is timed. Argument 2 is the value
        // Resolve would pass for a rule at styles level 2.
        ScoreComputer computer(2);
        SearchScore score;
        bool const matched =
            computer.FindStyleScoreForKey(*pairs.rules[at], pairs.queries[at], StyleAttribute(4), score);
        benchmark::DoNotOptimize(score);
        // A run marked with an error is left out of the ratios by RatioReporter.
        if (matched != c->matches)
            state.SkipWithError("unexpected result");
    }
}

// The same scoring steps compiled here over either distance table, so that
// the two runs differ only in the table.
template <class Lookup>
void BM_ScoreTemplate(benchmark::State &state, ScoreCase const *c, Lookup const &table) {
    ScorePairs const pairs(*c);
    std::size_t i = 0;
    for (auto _ : state) {
        std::size_t const at = i++ & 255;
        // Fresh flags on every iteration, so one score cannot carry state into the next.
        bool inherits = false, known = false;
        SearchScore score;
        bool const matched = lumstylemodel::detail::ScoreRule(2, {inherits, known}, *pairs.rules[at], pairs.queries[at],
                                                              StyleAttribute(4), score, table);
        benchmark::DoNotOptimize(score);
        if (matched != c->matches)
            state.SkipWithError("unexpected result");
    }
}

void BM_SearchHash(benchmark::State &state) {
    // Hashes one key over and over; the key's selector carries two fields, a class and an id.
    std::pair<StyleContext, StyleAttribute> const key(Query(32), StyleAttribute(4));
    SearchHash const hash;
    for (auto _ : state)
        benchmark::DoNotOptimize(hash(key));
}

// A rule store of 2,000 rules over 20 properties at styles levels 0 to 3, and
// 10,000 queries drawn from 400 distinct (selector, property) pairs.
struct Workload {
    struct StoredRule {
        RefCntPtr<Format> rule;
        int level;
    };
    // Rules are grouped by property, so a resolution scores only that property's 100 rules.
    std::map<int, std::vector<StoredRule>> rulesByProperty;
    std::vector<std::pair<StyleContext, StyleAttribute>> queries;

    Workload() {
        std::mt19937 random(42);
        auto const &nodes = Nodes();
        std::vector<FieldName> const fieldPool = {FieldName(u"[Sales]"), FieldName(u"[Profit]"), FieldName(u"[Region]"),
                                                  FieldName(u"[Category]")};
        char16_t const *const classes[] = {u"highlighted", u"muted"};
        auto selector = [&](bool forRule) {
            std::vector<FieldName> fields;
            if (random() % 2)
                fields.push_back(fieldPool[random() % fieldPool.size()]);
            // Rules get a class one time in six and queries one time in three. The class itself is
            // drawn only when one is given, so the draw sequence differs between the two.
            char16_t const *cls = random() % (forRule ? 6 : 3) == 0 ? classes[random() % 2] : nullptr;
            StyleContext context = Selector(nodes[random() % nodes.size()], fields, cls, nullptr);
            if (random() % 4 == 0)
                context.SetDataClass(StyleDataClass(1 + random() % 2));
            return context;
        };
        for (int i = 0; i < 2000; ++i) {
            // Properties 1 to 20 in turn, 100 rules each; the queries also ask for 1 to 20, so the
            // lookup in Resolve always finds a group.
            int const property = 1 + i % 20;
            auto rule = MakeRefCnt<Format>(selector(true), StyleAttribute(property));
            rule->SetImportant(random() % 10 == 0);
            // Each rule's value is its index, so every winner is a distinct rule.
            rule->SetInt(i);
            // Each rule's styles level is drawn from 0 to 3.
            rulesByProperty[property].push_back({rule, int(random() % 4)});
        }
        std::vector<std::pair<StyleContext, StyleAttribute>> distinct;
        for (int i = 0; i < 400; ++i)
            distinct.emplace_back(selector(false), StyleAttribute(1 + random() % 20));
        // 10,000 queries repeat 400 distinct keys, so the cached run resolves at most 400 times
        // per iteration and finds the rest in the cache.
        for (int i = 0; i < 10000; ++i)
            queries.push_back(distinct[random() % distinct.size()]);
    }

    // Scores every rule of the property with the computer for that rule's level. Only a strictly
    // higher score replaces the winner, so among equal scores the earliest rule wins. Returns null
    // when no rule matches.
    Attribute const *Resolve(StyleContext const &query, StyleAttribute property) const {
        // The four computers are built on every call, so their cost counts as part of each
        // resolution.
        ScoreComputer computers[4] = {ScoreComputer(0), ScoreComputer(1), ScoreComputer(2), ScoreComputer(3)};
        Attribute const *winner = nullptr;
        SearchScore best;
        for (StoredRule const &stored : rulesByProperty.at(property)) {
            SearchScore score;
            if (computers[stored.level].FindStyleScoreForKey(*stored.rule, query, property, score) &&
                (!winner || score > best)) {
                best = score;
                winner = stored.rule.get();
            }
        }
        return winner;
    }
};

Workload const &TheWorkload() {
    static Workload const s_workload;
    return s_workload;
}

void BM_ResolutionWithoutCache(benchmark::State &state) {
    Workload const &workload = TheWorkload();
    for (auto _ : state)
        for (auto const &[query, property] : workload.queries)
            benchmark::DoNotOptimize(workload.Resolve(query, property));
    // An iteration-invariant rate multiplies the value by the iteration count and divides by the
    // time: 1 gives whole workloads per second, and the query count gives queries per second.
    state.counters["resolutions/s"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["queries/s"] =
        benchmark::Counter(double(workload.queries.size()), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ResolutionWithCache(benchmark::State &state) {
    Workload const &workload = TheWorkload();
    for (auto _ : state) {
        // A new cache every iteration, so each iteration pays for its misses again instead of
        // finding only hits.
        std::unordered_map<std::pair<StyleContext, StyleAttribute>, AttributeCacheItem, SearchHash, SearchEqual> cache;
        for (auto const &key : workload.queries) {
            auto found = cache.find(key);
            if (found == cache.end()) {
                AttributeCacheItem item;
                // A null winner is cached as well, so a key that matches no rule is not resolved
                // again.
                item.SetElement(key.first.GetElement());
                item.SetAttr(key.second);
                item.SetRule(RefCntPtr<Attribute const>(workload.Resolve(key.first, key.second)));
                found = cache.emplace(key, std::move(item)).first;
            }
            benchmark::DoNotOptimize(found->second.GetRule().get());
        }
    }
    state.counters["resolutions/s"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["queries/s"] =
        benchmark::Counter(double(workload.queries.size()), benchmark::Counter::kIsIterationInvariantRate);
}

// Prints the usual table, then the dense-over-hash-table ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal, so that saved output stays plain text.
    RatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular) {}

    // Keeps each function's CPU time, kept apart for single runs and for median aggregates. Runs
    // with errors are skipped, so a wrong result never enters a ratio. A later run of the same
    // name replaces an earlier one.
    void ReportRuns(std::vector<Run> const &runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (Run const &run : runs) {
            if (run.error_occurred)
                continue;
            if (run.run_type == Run::RT_Iteration)
                m_single[run.run_name.function_name] = run.GetAdjustedCPUTime();
            else if (run.aggregate_name == "median")
                m_median[run.run_name.function_name] = run.GetAdjustedCPUTime();
        }
    }

    // The ratio is hash time over dense time. For example, 25 ns against 2 ns gives 12.50, which
    // meets a target of 10. Nothing is printed when either time is missing or zero.
    void PrintRatio(std::string const &what, std::string const &dense, std::string const &hashTable,
                    double target) const {
        double const d = Time(dense), h = Time(hashTable);
        if (d <= 0 || h <= 0)
            return;
        double const ratio = h / d;
        std::printf("%-44s hash table / dense = %6.2f  (target >= %.0f: %s)\n", what.c_str(), ratio, target,
                    ratio >= target ? "met" : "MISSED");
    }

private:
    // The median of the repetitions when there are several, else the one run.
    double Time(std::string const &name) const {
        // The median is looked up first.
        for (auto const *times : {&m_median, &m_single})
            if (auto const found = times->find(name); found != times->end())
                return found->second;
        return 0;
    }

    std::map<std::string, double> m_single;
    std::map<std::string, double> m_median;
};

} // namespace

int main(int argc, char **argv) {
    // The dense lookup is passed by value and the hash table by std::cref, so each benchmark
    // refers to the one shared map rather than copying it.
    benchmark::RegisterBenchmark("ElementDistance/dense", BM_ElementDistance<DenseDistance>, DenseDistance{});
    benchmark::RegisterBenchmark("ElementDistance/hash_table", BM_ElementDistance<HashTableDistance>,
                                 std::cref(HashTable()));
    for (ScoreCase const &c : s_scoreCases) {
        // The pointer to the case stays valid because s_scoreCases is a static array.
        benchmark::RegisterBenchmark((std::string("Score/") + c.name + "/public").c_str(), BM_ScorePublic, &c);
        benchmark::RegisterBenchmark((std::string("Score/") + c.name + "/hash_table").c_str(),
                                     BM_ScoreTemplate<HashTableDistance>, &c, std::cref(HashTable()));
        benchmark::RegisterBenchmark((std::string("Score/") + c.name + "/dense").c_str(),
                                     BM_ScoreTemplate<DenseDistance>, &c, DenseDistance{});
    }
    benchmark::RegisterBenchmark("SearchHash/fields_class_id", BM_SearchHash);
    benchmark::RegisterBenchmark("Resolution/without_cache", BM_ResolutionWithoutCache)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Resolution/with_cache", BM_ResolutionWithCache)->Unit(benchmark::kMillisecond);

    benchmark::Initialize(&argc, argv);
    // Exits with 1 on an unknown flag, before any benchmark runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    // Pure lookups must be at least ten times faster with the dense table, and scores that reach
    // the element step at least twice as fast.
    reporter.PrintRatio("element distance", "ElementDistance/dense", "ElementDistance/hash_table", 10);
    for (ScoreCase const &c : s_scoreCases)
        if (c.reachesElementStep)
            reporter.PrintRatio(std::string("score ") + c.name, std::string("Score/") + c.name + "/dense",
                                std::string("Score/") + c.name + "/hash_table", 2);
    benchmark::Shutdown();
    return 0;
}
