// Builds a style sheet and queries from arbitrary bytes, edits it between
// rounds, and aborts when the resolver (without a cache, with one, in a
// batch) and the plain loop over every rule disagree, or when an explanation
// names another winner.
#include <lumstylemodel/Cascade.h>
#include <lumstylemodel/Format.h>
#include <lumstylemodel/StyleResolver.h>
#include <lumstylemodel/StyleSheet.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

// Reads the input a byte at a time; zeros once it runs out.
class ByteReader {
public:
    ByteReader(std::uint8_t const *data, std::size_t size) : m_data(data), m_size(size) {}

    bool AtEnd() const { return m_at >= m_size; }
    // Past the end, every read yields 0, so input of any length still builds a complete sheet and
    // set of queries.
    std::uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    // Modulo of one byte: bound must be positive, and only 0 to 255 are reachable when bound
    // exceeds 256.
    int Below(int bound) { return Byte() % bound; }
    // Reads four bytes, most significant first; e.g. 01 00 00 00 gives 16777216.
    std::int32_t Int32() {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value = value << 8 | Byte();
        return static_cast<std::int32_t>(value);
    }

    // Mostly small values, now and then any 32-bit value.
    std::int32_t Value(int smallBound) {
        std::uint8_t const kind = Byte();
        // Byte values 0 to 239 give kind % smallBound, e.g. Value(10) with byte 57 gives 7; values
        // 240 to 255 read four more bytes as an arbitrary value.
        return kind < 240 ? static_cast<std::int32_t>(kind % smallBound) : Int32();
    }

    StyleContext Selector() {
        static FieldName const s_fields[] = {FieldName(u"[Sales]"), FieldName(u"[Profit]"), FieldName()};
        static char16_t const *const s_texts[] = {u"", u"highlighted", u"legend-size", u"12"};
        // Each bit of this byte turns on one part of the selector. Bit 2 adds a second field name
        // only when bit 1 is set; e.g. 0x05 gives one field name and a class.
        std::uint8_t const parts = Byte();
        StyleContext selector{StyleElement(Value(62))};
        if (parts & 1) {
            std::vector<FieldName> fields{s_fields[Below(3)]};
            if (parts & 2)
                fields.push_back(s_fields[Below(3)]);
            selector.SetFieldNames(fields);
        }
        if (parts & 4)
            selector.SetClass(s_texts[Below(4)]);
        if (parts & 8)
            selector.SetID(s_texts[Below(4)]);
        if (parts & 16)
            selector.SetDataClass(StyleDataClass(Value(4)));
        if (parts & 32)
            selector.SetPseudoClass(StylePseudoClass(Value(3)));
        if (parts & 64)
            selector.SetFieldScope(StyleFieldScope(Value(3)));
        if (parts & 128)
            selector.SetFieldType(FieldType(Value(4)));
        return selector;
    }

    // A few properties, the four that do not inherit among them, or any value.
    StyleAttribute Property() {
        std::uint8_t const kind = Byte();
        // Bytes below 240 select one of eight consecutive properties starting at
        // StyleAttributeBackground.
        return StyleAttribute(kind < 240 ? StyleAttributeBackground + kind % 8 : Int32());
    }

    RefCntPtr<Attribute const> Rule() {
        auto rule = MakeRefCnt<Format>(Selector(), Property());
        // Important for one byte value in eight (0, 8, 16, ...).
        rule->SetImportant(Byte() % 8 == 0);
        return rule;
    }

private:
    std::uint8_t const *m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

// Reference answer: considers every rule for the property that the score computer accepts, across
// all layers in order. A later rule wins only with a strictly greater score, so ties keep the
// first rule seen. Returns null when no rule applies.
Attribute const *PlainLoop(StyleSheet const &sheet, StyleContext const &query, StyleAttribute property) {
    Attribute const *winner = nullptr;
    SearchScore best;
    for (std::size_t layer = 0; layer < sheet.GetLayerCount(); ++layer) {
        // Each layer is scored with its own level.
        ScoreComputer computer(sheet.GetLayerLevel(layer));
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

void Edit(ByteReader &in, StyleSheet &sheet) {
    std::size_t const layers = sheet.GetLayerCount();
    // Values 3 to 5 all edit rules, so rule edits make up half of all edits.
    switch (in.Below(6)) {
    case 0:
        // The position ranges over 0 to layers inclusive, so a layer can be appended at the end.
        sheet.InsertLayer(static_cast<std::size_t>(in.Below(static_cast<int>(layers) + 1)), u"layer", in.Value(10));
        return;
    case 1:
        // At least one layer is always kept.
        if (layers > 1)
            sheet.RemoveLayer(static_cast<std::size_t>(in.Below(static_cast<int>(layers))));
        return;
    case 2:
        if (layers > 0)
            sheet.SetLayerLevel(static_cast<std::size_t>(in.Below(static_cast<int>(layers))), in.Value(10));
        return;
    default:
        if (layers == 0)
            return;
        std::size_t const layer = static_cast<std::size_t>(in.Below(static_cast<int>(layers)));
        std::size_t const rules = sheet.GetRuleCount(layer);
        // An empty layer always gets a new rule; otherwise one byte chooses adding, and a second
        // chooses between replacing and removing.
        if (rules == 0 || in.Byte() % 2)
            sheet.AddRule(layer, in.Rule());
        else if (in.Byte() % 2)
            sheet.ReplaceRule(layer, static_cast<std::size_t>(in.Below(static_cast<int>(rules))), in.Rule());
        else
            sheet.RemoveRule(layer, static_cast<std::size_t>(in.Below(static_cast<int>(rules))));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const *data, std::size_t size) {
    ByteReader in(data, size);
    RefCntPtr<StyleSheet> const sheet = MakeRefCnt<StyleSheet>();
    // One to four layers.
    int const layers = 1 + in.Below(4);
    for (int layer = 0; layer < layers; ++layer)
        sheet->AddLayer(u"layer", in.Value(10));
    // Zero to 63 rules, each placed in a random existing layer.
    int const rules = in.Below(64);
    for (int rule = 0; rule < rules; ++rule)
        sheet->AddRule(static_cast<std::size_t>(in.Below(layers)), in.Rule());

    // Both resolvers are built once and queried again after each round's edits, so neither may
    // keep answers from before an edit.
    StyleResolver uncached(*sheet, 0);
    StyleResolver cached(*sheet, 8);
    for (int round = 0; round < 4 && !in.AtEnd(); ++round) {
        std::vector<std::pair<StyleContext, StyleAttribute>> queries;
        // Counts down to zero inclusive, giving 1 to 16 queries.
        for (int query = in.Below(16); query >= 0; --query)
            queries.emplace_back(in.Selector(), in.Property());
        std::vector<StyleResolution> batch(queries.size());
        // The batch runs before the single queries, so its answers cannot depend on what those
        // queries leave in the cache.
        cached.Resolve(queries, batch);
        for (std::size_t at = 0; at < queries.size(); ++at) {
            auto const &[query, property] = queries[at];
            Attribute const *const expected = PlainLoop(*sheet, query, property);
            // Compared by pointer identity: all four answers must name the very rule the plain
            // loop picks, or all must be null.
            if (uncached.Resolve(query, property).rule.get() != expected ||
                cached.Resolve(query, property).rule.get() != expected || batch[at].rule.get() != expected ||
                cached.Explain(query, property).winner.rule.get() != expected)
                std::abort();
        }
        // One to four edits between rounds.
        for (int edit = in.Below(4); edit >= 0; --edit)
            Edit(in, *sheet);
    }
    return 0;
}
