// The colour and shape map encodings under any sequence of stores, lookups,
// erasures and collation switches, with keys of mixed shapes, arguments that
// refer into the encoding's own map, and a log sink that may raise. Every
// call is all or nothing: a LogicException leaves map and record as they
// were, a raising sink leaves them changed together, and while the check is
// on the map never holds keys of two shapes.
#include <lumstylemodel/CategoricalMapEncodings.h>
#include <lumstylemodel/foundation/Errors.h>
#include <lumstylemodel/foundation/Log.h>

#include "FuzzCheck.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace {

// An exception type of its own, so that Run can tell a raising sink apart from a LogicException.
struct SinkFailure : std::runtime_error {
    SinkFailure() : std::runtime_error("sink failed") {}
};

// Written by Run at operation 7 and read by the sink; it is reset at the start of each input.
bool s_sinkRaises = false;

// Collation texts with commas, brackets, a backslash and an empty one, used to build keys whose
// values differ in collation.
char16_t const *const s_collations[] = {u"en", u"de", u"a,b", u"a", u"b", u"(x)", u"\\", u"integer", u""};
// The last text is long enough that copies of it live on the heap.
char16_t const *const s_texts[] = {u"East", u"West", u"%null%", u"", u"A text long enough to live on the heap"};

// Cases 4 and 5, tuples and null tuples, are drawn only below depth 2, so tuples nest at most two
// levels deep. Cases 0 and 1 both make a collated text, so text is drawn twice as often as any
// other case.
DataValue MakeValue(FuzzedDataProvider &input, int depth) {
    switch (input.ConsumeIntegralInRange(0, depth < 2 ? 5 : 3)) {
    case 0:
    case 1:
        return DataValue(Collation(s_collations[input.ConsumeIntegralInRange<std::size_t>(0, std::size(s_collations) - 1)]),
                         s_texts[input.ConsumeIntegralInRange<std::size_t>(0, std::size(s_texts) - 1)]);
    case 2: return DataValue::MakeInt(input.ConsumeIntegralInRange(0, 3));
    case 3:
        return DataValue::MakeSpecial(DataValueTypes::Special(input.ConsumeIntegralInRange(1, 9)),
                                      DataType(input.ConsumeIntegralInRange(0, 8)));
    case 4: {
        std::vector<DataValue> elements;
        for (int i = input.ConsumeIntegralInRange(0, 2); i > 0; --i)
            elements.push_back(MakeValue(input, depth + 1));
        return DataValue(MakeRefCnt<Tuple>(std::move(elements)));
    }
    // One draw in eight gives a null tuple pointer; the rest give the int 9.
    default: return input.ConsumeIntegralInRange(0, 7) == 0 ? DataValue(RefCntPtr<Tuple>()) : DataValue::MakeInt(9);
    }
}

// From zero to three buckets, so an empty key can be drawn.
MultiBucket MakeKey(FuzzedDataProvider &input) {
    MultiBucket key;
    for (int i = input.ConsumeIntegralInRange(0, 3); i > 0; --i)
        key.AddBucket(MakeValue(input, 0));
    return key;
}

// Everything a refused call must leave as it was; the defaulted == compares all four fields.
template <class Encoding>
struct Snapshot {
    typename Encoding::Mapping mapping;
    std::vector<TString> history;
    TString rendering;
    bool customized;

    explicit Snapshot(Encoding const &e)
        : mapping(e.GetMapping()), history(e.GetCollationHistory()), rendering(e.GetCollationString()),
          customized(e.IsCustomized()) {}
    bool operator==(Snapshot const &) const = default;
};

// After each call: with no history, the collation string is empty; otherwise the last history
// entry, the string and the tree's rendering all agree.
template <class Encoding>
void CheckRecord(Encoding const &e, bool everUnchecked) {
    auto const &history = e.GetCollationHistory();
    if (history.empty()) {
        FUZZ_CHECK(e.GetCollationString().IsEmpty());
        return;
    }
    FUZZ_CHECK(history.back() == e.GetCollationString());
    FUZZ_CHECK(e.GetCollationTree().ToString() == e.GetCollationString());
    // Once collation updates have been switched off, keys of another shape may stay in the map, so
    // the shape check is dropped for the rest of the input.
    if (!everUnchecked)
        for (auto const &entry : e.GetMapping())
            FUZZ_CHECK(e.GetCollationTree().HasSameShape(entry.first));
}

template <class Encoding, class Value>
void Run(FuzzedDataProvider &input, Encoding &e, Value (*pickValue)(FuzzedDataProvider &)) {
    bool everUnchecked = false;
    // Each round takes an operation, key, value and customize flag from the input, whether the
    // operation uses them or not.
    while (input.remaining_bytes() > 0) {
        Snapshot<Encoding> const before(e);
        std::size_t const historyBefore = e.GetCollationHistory().size();
        int const operation = input.ConsumeIntegralInRange(0, 7);
        MultiBucket const key = MakeKey(input);
        Value const value = pickValue(input);
        bool const customize = input.ConsumeBool();
        bool const stored = !e.GetMapping().empty();
        // The stored entry the aliasing calls pass back by reference.
        auto const entry = stored ? e.GetMapping().begin() : e.GetMapping().end();
        try {
            switch (operation) {
            case 0:
                e.SetMapEntry(key, value, customize);
                FUZZ_CHECK(e.GetMapping().contains(key));
                FUZZ_CHECK(e.GetMapping().at(key) == value);
                FUZZ_CHECK(!customize || e.IsCustomized());
                break;
            case 1: (void)e.GetMapEntry(key); break;
            case 2: (void)e.HasMapEntry(key); break;
            case 3:
                // The key and value are references into the map itself; copies are taken first
                // because the call may change the entry they point at.
                if (stored) {
                    Value const copy = entry->second;
                    MultiBucket const keyCopy = entry->first;
                    e.SetMapEntry(entry->first, entry->second, customize);
                    FUZZ_CHECK(e.GetMapping().at(keyCopy) == copy);
                }
                break;
            case 4:
                if (stored) {
                    Value const copy = entry->second;
                    // Only the value comes from the map here, under a key that is freshly drawn.
                    e.SetMapEntry(key, entry->second, customize);
                    FUZZ_CHECK(e.GetMapping().at(key) == copy);
                }
                break;
            case 5:
                if (stored)
                    FUZZ_CHECK(e.HasMapEntry(entry->first) || !e.GetMapping().empty());
                break;
            case 6: e.EraseMapEntry(key); break;
            case 7:
                // Switches collation updates and arms or disarms the sink, which then raises on a
                // quarter of the draws.
                e.SetNoCollationUpdate(input.ConsumeBool());
                everUnchecked = everUnchecked || e.GetNoCollationUpdate();
                s_sinkRaises = input.ConsumeIntegralInRange(0, 3) == 0;
                break;
            }
        } catch (LogicException const &) {
            // A refused call leaves mapping, history, rendering and customized flag unchanged.
            FUZZ_CHECK(Snapshot<Encoding>(e) == before);
        } catch (SinkFailure const &) {
            // Raised after the change: the record moved by exactly one rendering.
            FUZZ_CHECK(e.GetCollationHistory().size() == historyBefore + 1);
        }
        // The history only grows, on every path including both catches.
        FUZZ_CHECK(e.GetCollationHistory().size() >= historyBefore);
        CheckRecord(e, everUnchecked);
    }
}

// Four distinct colours, so values both repeat and differ across stores.
ColorObject PickColor(FuzzedDataProvider &input) { return ColorObject(input.ConsumeIntegralInRange(0, 3), 0, 0); }
TString PickShape(FuzzedDataProvider &input) {
    return input.ConsumeBool() ? TString(u"circle") : TString(u"a shape name long enough to live on the heap");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const *data, std::size_t size) {
    // As a function-local static, the sink is installed once, on the first input, and stays
    // installed for the rest of the process.
    static TLog::LogSink const s_previous = TLog::SetLogSink([](TLog::Severity const &, TString const &) {
        if (s_sinkRaises)
            throw SinkFailure();
    });
    (void)s_previous;
    // Without this, a sink armed by the previous input would still raise.
    s_sinkRaises = false;
    FuzzedDataProvider input(data, size);
    StyleContext const selector(StyleElement(11), FieldName(u"[Region]"), FieldType(1));
    if (input.ConsumeBool()) {
        auto const colors = MakeRefCnt<PaletteColorEncoding>(selector, StyleAttribute(4));
        Run(input, *colors, &PickColor);
        // A clone made after all the operations must compare equal to the encoding it was made
        // from.
        RefCntPtr<PaletteColorEncoding> const clone(static_cast<PaletteColorEncoding *>(colors->Clone()));
        FUZZ_CHECK(*clone == *colors);
    } else {
        auto const shapes = MakeRefCnt<ShapeEncoding>(selector, StyleAttribute(5));
        Run(input, *shapes, &PickShape);
        RefCntPtr<ShapeEncoding> const clone(static_cast<ShapeEncoding *>(shapes->Clone()));
        FUZZ_CHECK(*clone == *shapes);
    }
    return 0;
}
