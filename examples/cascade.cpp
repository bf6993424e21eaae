// A small rule store and the search loop that resolves queries against it:
// score every candidate, keep the greatest score, and cache the winner by
// (selector, property).
//
//   $ example_cascade
#include <lumstylemodel/lumstylemodel.h>

#include <cstdio>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

constexpr StyleAttribute kColor = StyleAttribute(4);
// Property 7 does not inherit: only rules on the queried element itself apply.
constexpr StyleAttribute kBorder = StyleAttribute(7);

// Rules grouped by property, each with the styles level it was stored at
// (higher levels override lower ones unless a rule is important).
class RuleStore {
public:
    struct Entry {
        RefCntPtr<Format> rule;
        int level;
    };

    Format &Add(int level, StyleContext const &selector, StyleAttribute property, char16_t const *value) {
        auto rule = MakeRefCnt<Format>(selector, property);
        rule->SetString(value);
        m_byProperty[property].push_back({rule, level});
        return *rule;
    }

    std::vector<Entry> const &Candidates(StyleAttribute property) const {
        static std::vector<Entry> const s_none;
        auto const found = m_byProperty.find(property);
        return found == m_byProperty.end() ? s_none : found->second;
    }

private:
    std::map<StyleAttribute, std::vector<Entry>> m_byProperty;
};

class Resolver {
public:
    explicit Resolver(RuleStore const &store) : m_store(store) {}

    // The winning rule, or null when no rule applies. Answers repeated queries
    // from the cache.
    Attribute const *Resolve(StyleContext const &query, StyleAttribute property) {
        Key key(query, property);
        if (auto const cached = m_cache.find(key); cached != m_cache.end()) {
            ++m_hits;
            return cached->second.GetRule().get();
        }
        AttributeCacheItem item;
        item.SetElement(query.GetElement());
        item.SetAttr(property);
        item.SetRule(RefCntPtr<Attribute const>(Search(query, property)));
        return m_cache.emplace(std::move(key), std::move(item)).first->second.GetRule().get();
    }

    int CacheHits() const { return m_hits; }

private:
    using Key = std::pair<StyleContext, StyleAttribute>;

    Attribute const *Search(StyleContext const &query, StyleAttribute property) const {
        // One computer per styles level: a computer scores at one level, and
        // learns once whether the property inherits.
        std::map<int, ScoreComputer> computers;
        Attribute const *winner = nullptr;
        SearchScore best;
        for (RuleStore::Entry const &entry : m_store.Candidates(property)) {
            ScoreComputer &computer = computers.try_emplace(entry.level, entry.level).first->second;
            SearchScore score;
            if (computer.FindStyleScoreForKey(*entry.rule, query, property, score) && (!winner || score > best)) {
                best = score;
                winner = entry.rule.get();
            }
        }
        return winner;
    }

    RuleStore const &m_store;
    std::unordered_map<Key, AttributeCacheItem, SearchHash, SearchEqual> m_cache;
    int m_hits = 0;
};

StyleContext On(int element) { return StyleContext(StyleElement(element)); }

StyleContext WithField(int element, char16_t const *field) {
    return StyleContext(StyleElement(element), FieldName(field), FieldTypeAny);
}

StyleContext WithClass(StyleContext selector, char16_t const *className) {
    selector.SetClass(className);
    return selector;
}

void Show(Resolver &resolver, char const *label, StyleContext const &query, StyleAttribute property) {
    Attribute const *winner = resolver.Resolve(query, property);
    std::printf("  %-48s -> %s\n", label,
                winner ? winner->AsFormat()->GetString().ToUtf8().c_str() : "(no rule applies)");
}

} // namespace

int main() {
    RuleStore store;
    store.Add(0, On(58), kColor, u"#333333");                    // the root: every element inherits it
    store.Add(0, On(12), kColor, u"#1F77B4");                    // element 12 and below
    store.Add(1, WithField(11, u"[Sales]"), kColor, u"#2CA02C"); // element 11 showing [Sales]
    store.Add(1, WithClass(On(11), u"highlighted"), kColor, u"#FF7F0E");
    store.Add(0, On(32), kColor, u"#9467BD").SetImportant(true); // important: beats higher levels
    store.Add(2, On(32), kColor, u"#8C564B");
    store.Add(0, On(11), kBorder, u"solid");

    Resolver resolver(store);
    std::printf("Colour (property 4) inherits from ancestor elements:\n");
    Show(resolver, "element 11", On(11), kColor);
    Show(resolver, "element 14 (only the root applies)", On(14), kColor);
    Show(resolver, "element 11 showing [Sales]", WithField(11, u"[Sales]"), kColor);
    Show(resolver, "element 11 showing [Sales], class highlighted",
         WithClass(WithField(11, u"[Sales]"), u"highlighted"), kColor);
    Show(resolver, "element 32 (important rule at level 0)", On(32), kColor);

    std::printf("Border (property 7) does not inherit:\n");
    Show(resolver, "element 11", On(11), kBorder);
    Show(resolver, "element 8, below 11", On(8), kBorder);

    std::printf("Asked again, answered from the cache:\n");
    Show(resolver, "element 11", On(11), kColor);
    Show(resolver, "element 11 showing [Sales]", WithField(11, u"[Sales]"), kColor);
    std::printf("  cache hits: %d\n", resolver.CacheHits());

    std::printf("Elements by depth in the element tree (outside the tree first):\n  ");
    for (StyleElement element :
         GetStyleElementTreeBFS({StyleElement(5), StyleElement(58), StyleElement(12), StyleElement(57)}))
        std::printf("%d ", int(element));
    std::printf("\n");
    return 0;
}
