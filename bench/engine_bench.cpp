// Style engine speed, through the public API: the resolution workload of the
// cascade benchmark (10,000 queries from 400 distinct (selector, property)
// pairs over 2,000 rules on 20 properties at levels 0 to 3) answered by the
// plain loop over every rule of the property and by StyleResolver without a
// cache, with a warm cache, cold, and in batches; a cache hit beside a bare
// hash-table lookup of the key; the cost as the sheet grows to 20,000 and
// 200,000 rules; queries per second on 1 and 2 threads; and the index's bytes
// per rule. The ratios are printed at the end.
#include <lumstylemodel/Cascade.h>
#include <lumstylemodel/Format.h>
#include <lumstylemodel/StyleResolver.h>
#include <lumstylemodel/StyleSheet.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <unistd.h>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

using Query = std::pair<StyleContext, StyleAttribute>;

// The elements of the element tree: 0 to 55, 58 and 59.
std::vector<int> const &Nodes() {
    static auto const s_nodes = [] {
        std::vector<int> nodes;
        for (int element = 0; element < 60; ++element)
            if (element != 56 && element != 57)
                nodes.push_back(element);
        return nodes;
    }();
    return s_nodes;
}

StyleContext Selector(int element, std::vector<FieldName> const &fields, char16_t const *cls) {
    StyleContext context(StyleElement(element), fields, FieldTypeAny);
    if (cls)
        context.SetClass(cls);
    return context;
}

// `ruleCount` rules over 20 properties, each at a random level 0 to 3 (one
// layer per level), and 10,000 queries from 400 distinct pairs; built as the
// cascade benchmark builds its workload.
struct Workload {
    RefCntPtr<StyleSheet> sheet = MakeRefCnt<StyleSheet>();
    // The plain loop's view of the sheet: the rules of each property in sheet
    // order, with their levels.
    struct StoredRule {
        Attribute const *rule;
        int level;
    };
    std::map<int, std::vector<StoredRule>> rulesByProperty;
    std::vector<Query> queries;

    explicit Workload(int ruleCount) {
        std::mt19937 random(42);
        auto const &nodes = Nodes();
        std::vector<FieldName> const fieldPool = {FieldName(u"[Sales]"), FieldName(u"[Profit]"), FieldName(u"[Region]"),
                                                  FieldName(u"[Category]")};
        char16_t const *const classes[] = {u"highlighted", u"muted"};
        auto selector = [&](bool forRule) {
            std::vector<FieldName> fields;
            if (random() % 2)
                fields.push_back(fieldPool[random() % fieldPool.size()]);
            char16_t const *cls = random() % (forRule ? 6 : 3) == 0 ? classes[random() % 2] : nullptr;
            StyleContext context = Selector(nodes[random() % nodes.size()], fields, cls);
            if (random() % 4 == 0)
                context.SetDataClass(StyleDataClass(1 + random() % 2));
            return context;
        };
        for (int level = 0; level < 4; ++level)
            sheet->AddLayer(TString::number(level), level);
        for (int i = 0; i < ruleCount; ++i) {
            int const property = 1 + i % 20;
            auto rule = MakeRefCnt<Format>(selector(true), StyleAttribute(property));
            rule->SetImportant(random() % 10 == 0);
            rule->SetInt(i);
            sheet->AddRule(random() % 4, std::move(rule));
        }
        std::vector<Query> distinct;
        for (int i = 0; i < 400; ++i)
            distinct.emplace_back(selector(false), StyleAttribute(1 + random() % 20));
        for (int i = 0; i < 10000; ++i)
            queries.push_back(distinct[random() % distinct.size()]);

        for (std::size_t layer = 0; layer < sheet->GetLayerCount(); ++layer)
            for (auto const &rule : sheet->GetRules(layer))
                rulesByProperty[rule->GetAttr()].push_back({rule.get(), sheet->GetLayerLevel(layer)});
        CheckAgreement();
    }

    // The caller's loop over every rule of the property.
    Attribute const *PlainLoop(StyleContext const &query, StyleAttribute property) const {
        ScoreComputer computers[4] = {ScoreComputer(0), ScoreComputer(1), ScoreComputer(2), ScoreComputer(3)};
        Attribute const *winner = nullptr;
        SearchScore best;
        for (StoredRule const &stored : rulesByProperty.at(property)) {
            SearchScore score;
            if (computers[stored.level].FindStyleScoreForKey(*stored.rule, query, property, score) &&
                (!winner || score > best)) {
                best = score;
                winner = stored.rule;
            }
        }
        return winner;
    }

    // Timing answers that differ would compare nothing.
    void CheckAgreement() const {
        StyleResolver resolver(*sheet, 0);
        for (std::size_t at = 0; at < 400; ++at) {
            auto const &[query, property] = queries[at];
            if (resolver.Resolve(query, property).rule.get() != PlainLoop(query, property)) {
                std::fprintf(stderr, "resolver and plain loop disagree on query %zu\n", at);
                std::abort();
            }
        }
    }
};

Workload const &TheWorkload(int ruleCount) {
    static std::map<int, std::unique_ptr<Workload>> s_workloads;
    auto &workload = s_workloads[ruleCount];
    if (!workload)
        workload = std::make_unique<Workload>(ruleCount);
    return *workload;
}

// Built before any benchmark runs, so that threads share it read-only.
void Prepare() {
    for (int rules : {2000, 20000, 200000})
        TheWorkload(rules);
}

void CountQueries(benchmark::State &state, std::size_t queriesPerIteration) {
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(queriesPerIteration));
}

void BM_PlainLoop(benchmark::State &state) {
    Workload const &workload = TheWorkload(static_cast<int>(state.range(0)));
    for (auto _ : state)
        for (auto const &[query, property] : workload.queries)
            benchmark::DoNotOptimize(workload.PlainLoop(query, property));
    CountQueries(state, workload.queries.size());
}

void BM_ResolverWithoutCache(benchmark::State &state) {
    Workload const &workload = TheWorkload(static_cast<int>(state.range(0)));
    StyleResolver resolver(*workload.sheet, 0);
    for (auto _ : state)
        for (auto const &[query, property] : workload.queries)
            benchmark::DoNotOptimize(resolver.Resolve(query, property));
    CountQueries(state, workload.queries.size());
    state.counters["index B/rule"] = double(workload.sheet->GetIndexBytes()) / double(workload.sheet->GetRuleCount());
}

// Every query answered from a cache filled before timing.
void BM_ResolverWarmCache(benchmark::State &state) {
    Workload const &workload = TheWorkload(static_cast<int>(state.range(0)));
    StyleResolver resolver(*workload.sheet);
    for (auto const &[query, property] : workload.queries)
        resolver.Resolve(query, property);
    for (auto _ : state)
        for (auto const &[query, property] : workload.queries)
            benchmark::DoNotOptimize(resolver.Resolve(query, property));
    CountQueries(state, workload.queries.size());
}

// A new resolver each pass: 400 searches, 9,600 cache hits.
void BM_ResolverColdCache(benchmark::State &state) {
    Workload const &workload = TheWorkload(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        StyleResolver resolver(*workload.sheet);
        for (auto const &[query, property] : workload.queries)
            benchmark::DoNotOptimize(resolver.Resolve(query, property));
    }
    CountQueries(state, workload.queries.size());
}

void BM_ResolverBatch(benchmark::State &state) {
    Workload const &workload = TheWorkload(static_cast<int>(state.range(0)));
    StyleResolver resolver(*workload.sheet);
    std::vector<StyleResolution> results(workload.queries.size());
    for (auto _ : state) {
        resolver.Resolve(workload.queries, results);
        benchmark::DoNotOptimize(results.data());
    }
    CountQueries(state, workload.queries.size());
}

// One answer from the cache, against one find of the same key in a plain
// hash table keyed by SearchHash and SearchEqual.
void BM_CacheHit(benchmark::State &state) {
    Workload const &workload = TheWorkload(2000);
    StyleResolver resolver(*workload.sheet);
    for (auto const &[query, property] : workload.queries)
        resolver.Resolve(query, property);
    std::size_t at = 0;
    for (auto _ : state) {
        auto const &[query, property] = workload.queries[at++ % 400];
        benchmark::DoNotOptimize(resolver.Resolve(query, property));
    }
    state.SetItemsProcessed(state.iterations());
}

// The same hit through ResolveRule, which takes no reference to the rule.
void BM_CacheHitRule(benchmark::State &state) {
    Workload const &workload = TheWorkload(2000);
    StyleResolver resolver(*workload.sheet);
    for (auto const &[query, property] : workload.queries)
        resolver.Resolve(query, property);
    std::size_t at = 0;
    for (auto _ : state) {
        auto const &[query, property] = workload.queries[at++ % 400];
        benchmark::DoNotOptimize(resolver.ResolveRule(query, property));
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_HashTableFind(benchmark::State &state) {
    Workload const &workload = TheWorkload(2000);
    std::unordered_map<Query, AttributeCacheItem, SearchHash, SearchEqual> table;
    for (auto const &key : workload.queries)
        table.emplace(key, AttributeCacheItem());
    std::size_t at = 0;
    for (auto _ : state) {
        auto const &key = workload.queries[at++ % 400];
        benchmark::DoNotOptimize(table.find(key));
    }
    state.SetItemsProcessed(state.iterations());
}

// An interactive edit: add a rule, resolve a query (the resolver takes the
// edited sheet: the touched property's index is rebuilt, the layer copied
// from the snapshot that shared it), remove the rule again.
void BM_EditThenResolve(benchmark::State &state) {
    Workload const &workload = TheWorkload(static_cast<int>(state.range(0)));
    RefCntPtr<StyleSheet> const sheet = MakeRefCnt<StyleSheet>(*workload.sheet);
    StyleResolver resolver(*sheet);
    auto const &[query, property] = workload.queries.front();
    for (auto _ : state) {
        std::size_t const rule = sheet->AddRule(3, MakeRefCnt<Format>(query, property));
        benchmark::DoNotOptimize(resolver.ResolveRule(query, property));
        sheet->RemoveRule(3, rule);
    }
    state.SetItemsProcessed(state.iterations());
}

// The inspector's edit: one rule changed in place (a new colour), then the
// chart's 400 distinct queries answered again; the answers of the other
// properties stay cached, those of the edited property are searched anew.
void BM_EditThenResolveChart(benchmark::State &state) {
    Workload const &workload = TheWorkload(static_cast<int>(state.range(0)));
    RefCntPtr<StyleSheet> const sheet = MakeRefCnt<StyleSheet>(*workload.sheet);
    StyleResolver resolver(*sheet);
    std::span<Query const> const chart(workload.queries.data(), 400);
    for (auto const &[query, property] : chart)
        resolver.ResolveRule(query, property);
    std::size_t const layer = 3, rule = sheet->GetRuleCount(layer) / 2;
    RefCntPtr<Attribute const> const original = sheet->GetRule(layer, rule);
    int value = 0;
    for (auto _ : state) {
        RefCntPtr<Attribute> edited(original->Clone());
        static_cast<Format &>(*edited).SetInt(++value);
        sheet->ReplaceRule(layer, rule, std::move(edited));
        for (auto const &[query, property] : chart)
            benchmark::DoNotOptimize(resolver.ResolveRule(query, property));
    }
    state.SetItemsProcessed(state.iterations());
}

// Each thread resolves every query with its own resolver, as rendering threads do.
// Resolve hands out shared references, so threads that get the same rules
// share its count; ResolveRule does not touch the rule.
void BM_Threads(benchmark::State &state, std::size_t cacheCapacity, bool shared) {
    Workload const &workload = TheWorkload(2000);
    StyleResolver resolver(*workload.sheet, cacheCapacity);
    for (auto _ : state)
        for (auto const &[query, property] : workload.queries) {
            if (shared)
                benchmark::DoNotOptimize(resolver.Resolve(query, property));
            else
                benchmark::DoNotOptimize(resolver.ResolveRule(query, property));
        }
    CountQueries(state, workload.queries.size());
}

// Prints the usual table, then the ratios docs/performance.md quotes.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(std::vector<Run> const &runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (Run const &run : runs) {
            if (run.error_occurred)
                continue;
            // CPU time, as other work on a shared machine inflates the wall
            // clock; the thread runs are timed by the wall clock. The median
            // of repetitions when there are several.
            std::string const name = run.run_name.str();
            double const time =
                name.find("real_time") != std::string::npos ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime();
            if (run.run_type == Run::RT_Iteration)
                m_single[name] = time;
            else if (run.aggregate_name == "median")
                m_median[name] = time;
        }
    }

    // slower / faster, against a target that the ratio must reach (or, with
    // atMost, stay under); a target of 0 prints the ratio alone.
    void PrintRatio(char const *what, std::string const &slower, std::string const &faster, double target,
                    bool atMost = false) const {
        double const s = Time(slower), f = Time(faster);
        if (s <= 0 || f <= 0)
            return;
        double const ratio = s / f;
        if (target <= 0) {
            std::printf("%-56s %8.2f\n", what, ratio);
            return;
        }
        bool const met = atMost ? ratio <= target : ratio >= target;
        std::printf("%-56s %8.2f  (target %s %.2f: %s)\n", what, ratio, atMost ? "<=" : ">=", target,
                    met ? "met" : "MISSED");
    }

private:
    double Time(std::string const &name) const {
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
    Prepare();
    for (int rules : {2000, 20000, 200000}) {
        benchmark::RegisterBenchmark("Resolution/plain_loop", BM_PlainLoop)->Arg(rules)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("Resolution/resolver_without_cache", BM_ResolverWithoutCache)
            ->Arg(rules)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("Resolution/resolver_warm_cache", BM_ResolverWarmCache)
        ->Arg(2000)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Resolution/resolver_cold_cache", BM_ResolverColdCache)
        ->Arg(2000)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Resolution/resolver_batch", BM_ResolverBatch)
        ->Arg(2000)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Edit/add_resolve_remove", BM_EditThenResolve)
        ->Arg(2000)
        ->Arg(20000)
        ->Arg(200000)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Edit/replace_resolve_chart", BM_EditThenResolveChart)
        ->Arg(2000)
        ->Arg(20000)
        ->Arg(200000)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("CacheHit/resolver", BM_CacheHit);
    benchmark::RegisterBenchmark("CacheHit/resolver_rule", BM_CacheHitRule);
    benchmark::RegisterBenchmark("CacheHit/hash_table_find", BM_HashTableFind);
    struct ThreadCase {
        char const *name;
        std::size_t cacheCapacity;
        bool shared;
    };
    for (ThreadCase const &c : {ThreadCase{"Threads/without_cache", 0, true},
                                ThreadCase{"Threads/with_cache", StyleResolver::sm_defaultCacheCapacity, true},
                                ThreadCase{"Threads/with_cache_rule", StyleResolver::sm_defaultCacheCapacity, false}})
        benchmark::RegisterBenchmark(c.name, BM_Threads, c.cacheCapacity, c.shared)
            ->Threads(1)
            ->Threads(2)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    for (char const *rules : {"2000", "20000", "200000"})
        reporter.PrintRatio((std::string("plain loop / resolver without cache, ") + rules + " rules").c_str(),
                            std::string("Resolution/plain_loop/") + rules,
                            std::string("Resolution/resolver_without_cache/") + rules, 5);
    // ResolveRule is the borrowed form that has the target; Resolve adds the
    // shared reference's two atomic counts, and has none.
    reporter.PrintRatio("cache hit (ResolveRule, borrowed) / hash table find", "CacheHit/resolver_rule",
                        "CacheHit/hash_table_find", 1.1, true);
    reporter.PrintRatio("cache hit (Resolve, shared reference) / hash table find", "CacheHit/resolver",
                        "CacheHit/hash_table_find", 0);
    // The reported real time is the wall clock over the passes of all threads:
    // 2 threads on 2 free cores halve it, so the ratio depends on the cores
    // the machine has free, and has no target.
    for (char const *name : {"without_cache", "with_cache", "with_cache_rule"})
        reporter.PrintRatio((std::string("queries/s, 2 threads over 1, ") + name).c_str(),
                            std::string("Threads/") + name + "/real_time/threads:1",
                            std::string("Threads/") + name + "/real_time/threads:2", 0);
    std::printf("bytes per rule: sizeof(Format) = %zu, index: see the 'index B/rule' counters\n", sizeof(Format));
    benchmark::Shutdown();
    return 0;
}
