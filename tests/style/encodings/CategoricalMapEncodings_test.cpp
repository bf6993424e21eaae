/*
 * Checks the categorical map encodings, palette colours and shapes, keyed by MultiBucket. The
 * cases cover defaults, field-type compatibility, the customized flag, overwrite and erase, and an
 * equality that ignores the collation history. Most cases exercise re-keying: when a key arrives
 * in a new collation, every stored key is rewritten to it, the history grows and the change is
 * logged. Keys of another shape are refused. Any failure, whether an exception, a failed
 * allocation or a raising log sink, leaves map, history and flag either as they were or completely
 * changed. References into the map stay valid across a call, and steady lookups allocate nothing.
 */
#include <lumstylemodel/CategoricalMapEncodings.h>
#include <lumstylemodel/foundation/Errors.h>
#include <lumstylemodel/foundation/Memory.h>

#include "support/AllocationFailure.h"
#include "support/EncodingKinds.h"
#include "support/DataKeys.h"
#include "support/LogCapture.h"
#include "support/LogicExceptionMatchers.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>
#include <stdexcept>
#include <string>

namespace {

using testkeys::Str;
using testkeys::Tup;

ColorObject const s_red(255, 0, 0);
ColorObject const s_blue(0, 0, 255);

// Every encoding here is built on this one selector, with a different attribute per kind.
StyleContext MarkSelector() { return StyleContext(StyleElement(11), FieldName(u"[Region]"), FieldType(1)); }

RefCntPtr<PaletteColorEncoding> MakeColors() {
    return MakeRefCnt<PaletteColorEncoding>(MarkSelector(), StyleAttribute(4));
}

RefCntPtr<ShapeEncoding> MakeShapes() { return MakeRefCnt<ShapeEncoding>(MarkSelector(), StyleAttribute(5)); }

// Wraps one string bucket with its collation, "en" unless given. Passing another collation is how
// the cases trigger re-keying.
MultiBucket Key(char16_t const *text, char16_t const *collation = u"en") { return MultiBucket{Str(text, collation)}; }

TEST(PaletteColorEncoding, StartsEmptyAndUncustomized) {
    auto const colors = MakeColors();
    EXPECT_EQ(colors->GetType(), StyleEncodingTypePaletteColor);
    EXPECT_FALSE(colors->HasBasePalette());
    EXPECT_FALSE(colors->IsCustomized());
    EXPECT_FALSE(colors->HasMapEntry(Key(u"East")));
    // Missing entries read as a default colour, a default palette ID, or an empty shape text.
    EXPECT_EQ(colors->GetMapEntry(Key(u"East")), ColorObject());
    EXPECT_EQ(colors->GetCatMapEntry(DataValue::MakeInt(1)), ColorPaletteID());
    EXPECT_TRUE(colors->GetMapping().empty());

    auto const shapes = MakeShapes();
    EXPECT_EQ(shapes->GetType(), StyleEncodingTypeShape);
    EXPECT_FALSE(shapes->HasBasePalette());
    EXPECT_FALSE(shapes->IsCustomized());
    EXPECT_TRUE(shapes->GetMapEntry(Key(u"East")).IsEmpty());
}

TEST(PaletteColorEncoding, CompatibleWithEveryFieldTypeButZero) {
    auto const colors = MakeColors();
    auto const shapes = MakeShapes();
    for (int fieldType : {0, 1, 2, 3, 7, -1}) {
        SCOPED_TRACE(fieldType);
        // Colours reject only field type 0, while shapes accept every value tried, including -1.
        EXPECT_EQ(colors->IsCompatibleWithFieldType(FieldType(fieldType)), fieldType != 0);
        EXPECT_TRUE(shapes->IsCompatibleWithFieldType(FieldType(fieldType)));
    }
}

// Each step applied in turn to one colour and one shape encoding, with the
// customized flag expected afterwards.
TEST(PaletteColorEncoding, CustomizedFlagOnlyEverTurnsOnExceptBySetCustomized) {
    struct Step {
        char const *name;
        std::function<void(PaletteColorEncoding &)> color;
        std::function<void(ShapeEncoding &)> shape;
        bool customized;
    };
    // The steps run in order on the same two encodings, so each expected flag depends on the steps
    // before it. The flag turns on only through a customizing store or a named palette, and only
    // SetCustomized(false) turns it off.
    Step const steps[] = {
        {"empty base palette", [](auto &e) { e.SetBasePalette(ColorPaletteID()); },
         [](auto &e) { e.SetBasePalette(TString()); }, false},
        {"entry without customize", [](auto &e) { e.SetMapEntry(Key(u"a"), s_red, false); },
         [](auto &e) { e.SetMapEntry(Key(u"a"), u"circle", false); }, false},
        {"entry with customize", [](auto &e) { e.SetMapEntry(Key(u"b"), s_red, true); },
         [](auto &e) { e.SetMapEntry(Key(u"b"), u"square", true); }, true},
        {"entry without customize keeps it", [](auto &e) { e.SetMapEntry(Key(u"c"), s_red, false); },
         [](auto &e) { e.SetMapEntry(Key(u"c"), u"plus", false); }, true},
        {"SetCustomized(false)", [](auto &e) { e.SetCustomized(false); }, [](auto &e) { e.SetCustomized(false); },
         false},
        {"named base palette", [](auto &e) { e.SetBasePalette(ColorPaletteID(u"blue_10_0")); },
         [](auto &e) { e.SetBasePalette(u"filled"); }, true},
        {"empty base palette keeps it", [](auto &e) { e.SetBasePalette(ColorPaletteID()); },
         [](auto &e) { e.SetBasePalette(TString()); }, true},
    };
    auto const colors = MakeColors();
    auto const shapes = MakeShapes();
    for (Step const &step : steps) {
        SCOPED_TRACE(step.name);
        step.color(*colors);
        step.shape(*shapes);
        EXPECT_EQ(colors->IsCustomized(), step.customized);
        EXPECT_EQ(shapes->IsCustomized(), step.customized);
    }
    // The last step set an empty palette, which clears the palette while the flag stays on.
    EXPECT_FALSE(colors->HasBasePalette());
    EXPECT_FALSE(shapes->HasBasePalette());

    auto const categories = MakeColors();
    // Category entries follow the same rule: only a customizing store turns the flag on.
    categories->SetCatMapEntry(DataValue::MakeInt(1), ColorPaletteID(u"red_10_0"), false);
    EXPECT_FALSE(categories->IsCustomized());
    categories->SetCatMapEntry(DataValue::MakeInt(2), ColorPaletteID(u"red_10_0"), true);
    EXPECT_TRUE(categories->IsCustomized());
}

TEST(PaletteColorEncoding, EntriesOverwriteAndErase) {
    auto const colors = MakeColors();
    // Storing under an existing key overwrites its value, so the map keeps one entry.
    colors->SetMapEntry(Key(u"East"), s_red, false);
    colors->SetMapEntry(Key(u"East"), s_blue, false);
    EXPECT_EQ(colors->GetMapping().size(), 1u);
    EXPECT_EQ(colors->GetMapEntry(Key(u"East")), s_blue);

    // Erasing a key that is not present changes nothing.
    colors->EraseMapEntry(Key(u"West"));
    EXPECT_EQ(colors->GetMapping().size(), 1u);
    colors->EraseMapEntry(Key(u"East"));
    EXPECT_FALSE(colors->HasMapEntry(Key(u"East")));

    colors->SetCatMapEntry(Str(u"East"), ColorPaletteID(u"red_10_0"), false);
    colors->SetCatMapEntry(Str(u"East"), ColorPaletteID(u"blue_10_0"), false);
    EXPECT_TRUE(colors->HasCatMapEntry(Str(u"East")));
    // The same text under a "de" collation is not found among the category entries.
    EXPECT_FALSE(colors->HasCatMapEntry(Str(u"East", u"de")));
    EXPECT_EQ(colors->GetCatMapEntry(Str(u"East")), ColorPaletteID(u"blue_10_0"));
}

TEST(PaletteColorEncoding, EqualityIgnoresTheCollationRecord) {
    auto const left = MakeColors();
    auto const right = MakeColors();
    left->SetMapEntry(Key(u"a", u"en"), s_red, true);
    // The second store arrives in "de", so the stored "en" key is re-keyed and the history holds
    // two collations. The other encoding holds only "de", yet the two compare equal.
    left->SetMapEntry(Key(u"a", u"de"), s_red, true); // re-keys: history of two
    right->SetMapEntry(Key(u"a", u"de"), s_red, true);
    ASSERT_EQ(left->GetCollationHistory().size(), 2u);
    EXPECT_TRUE(*left == *right);

    // Clone returns a raw pointer that the RefCntPtr adopts. The clone carries the collation
    // history as well as the map.
    RefCntPtr<PaletteColorEncoding> const clone(static_cast<PaletteColorEncoding *>(left->Clone()));
    EXPECT_TRUE(*clone == *left);
    EXPECT_EQ(clone->GetCollationHistory().size(), 2u);
    clone->SetMapEntry(Key(u"a", u"de"), s_blue, true);
    EXPECT_TRUE(*clone != *left);

    struct Difference {
        char const *name;
        std::function<void(PaletteColorEncoding &)> apply;
    };
    // Each difference is applied to its own clone of the right-hand encoding, so each one alone
    // must break equality.
    Difference const differences[] = {
        {"important", [](auto &e) { e.SetImportant(true); }},
        {"base palette", [](auto &e) { e.SetBasePalette(ColorPaletteID(u"blue_10_0")); }},
        {"extra entry", [](auto &e) { e.GetMapping()[Key(u"b", u"de")] = s_red; }},
        {"category entry", [](auto &e) { e.SetCatMapEntry(DataValue::MakeInt(1), ColorPaletteID(u"x"), false); }},
        {"customized", [](auto &e) { e.SetCustomized(false); }},
    };
    for (Difference const &d : differences) {
        SCOPED_TRACE(d.name);
        RefCntPtr<PaletteColorEncoding> const changed(static_cast<PaletteColorEncoding *>(right->Clone()));
        d.apply(*changed);
        EXPECT_FALSE(*changed == *right);
    }

    auto const shapes = MakeShapes();
    shapes->SetMapEntry(Key(u"a"), u"circle", true);
    RefCntPtr<ShapeEncoding> const shapeClone(static_cast<ShapeEncoding *>(shapes->Clone()));
    EXPECT_TRUE(*shapeClone == *shapes);
    shapeClone->SetMapEntry(Key(u"a"), u"square", true);
    EXPECT_TRUE(*shapeClone != *shapes);
}

// Each case gets fresh encodings and its own log capture.
class Rekeying : public ::testing::Test {
protected:
    RefCntPtr<PaletteColorEncoding> m_colors = MakeColors();
    RefCntPtr<ShapeEncoding> m_shapes = MakeShapes();
    testlog::LogCapture m_log;
};

TEST_F(Rekeying, LookupUnderANewCollationFindsEntriesStoredUnderTheOldOne) {
    // Two-bucket keys: a string, then a tuple of a string and an integer. Each string carries its
    // own collation.
    MultiBucket const east{Str(u"East", u"en"), Tup({Str(u"x", u"en"), DataValue::MakeInt(1)})};
    MultiBucket const west{Str(u"West", u"en"), Tup({Str(u"y", u"en"), DataValue::MakeInt(2)})};
    m_colors->SetMapEntry(east, s_red, false);
    m_colors->SetMapEntry(west, s_blue, false);
    m_shapes->SetMapEntry(east, u"circle", false);

    MultiBucket const eastDe{Str(u"East", u"de"), Tup({Str(u"x", u"de"), DataValue::MakeInt(1)})};
    // A lookup under "de" re-keys the whole map to "de", including the strings inside tuples,
    // before the match is made.
    EXPECT_EQ(m_colors->GetMapEntry(eastDe), s_red);
    EXPECT_EQ(m_shapes->GetMapEntry(eastDe), TString(u"circle"));

    // Every stored key now carries the new collation.
    MultiBucket const westDe{Str(u"West", u"de"), Tup({Str(u"y", u"de"), DataValue::MakeInt(2)})};
    EXPECT_EQ(m_colors->GetMapping().size(), 2u);
    EXPECT_TRUE(m_colors->GetMapping().contains(westDe));
    EXPECT_FALSE(m_colors->GetMapping().contains(east));
    EXPECT_EQ(m_colors->GetCollationHistory().size(), 2u);
    // Each encoding logs its own re-keying once.
    EXPECT_EQ(m_log.Entries().size(), 2u); // one per encoding

    // Switched off, the old keys stay and the new collation misses.
    m_colors->SetNoCollationUpdate(true);
    EXPECT_FALSE(m_colors->HasMapEntry(east));
}

TEST_F(Rekeying, KeysThatCoincideUnderTheNewCollationMerge) {
    m_colors->SetMapEntry(Key(u"a", u"en"), s_red, false);
    // Writing through GetMapping bypasses the store checks and places an "sv" key beside the "en"
    // one.
    m_colors->GetMapping()[Key(u"a", u"sv")] = s_blue; // stored past the check

    // Even a lookup that misses re-keys the map. Both stored keys become the same "de" key, so
    // they merge, and either value may survive.
    EXPECT_FALSE(m_colors->HasMapEntry(Key(u"b", u"de")));
    ASSERT_EQ(m_colors->GetMapping().size(), 1u);
    auto const &[key, color] = *m_colors->GetMapping().begin();
    EXPECT_EQ(key, Key(u"a", u"de"));
    EXPECT_TRUE(color == s_red || color == s_blue);
}

// A stored key of another shape makes re-keying raise; the call then has no
// effect but the exception, and a later call tries again.
TEST_F(Rekeying, FailedRekeyingLeavesEncodingAsItWas) {
    struct Case {
        char const *name;
        MultiBucket odd;
        char16_t const *message;
        int line;
        unsigned int id;
    };
    // Raised by the type and collation tree of the new collation.
    Case const cases[] = {
        {"other bucket count", MultiBucket{Str(u"z", u"en"), DataValue::MakeInt(1)},
         u"in.GetBuckets().size() == tcTree.m_root.size()", 133, 0x3B8F0D64},
        {"other tuple length", MultiBucket{Tup({Str(u"z", u"en"), DataValue::MakeInt(1)})},
         u"dv.GetTuple()->GetSize() == typeAndCollation.tuple.size()", 89, 0x5C2E91A7},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        // The stored key and the query take the same shape as the odd key's first bucket type, so
        // only the planted key fails to fit.
        MultiBucket const stored = c.odd.GetBuckets()[0].GetDataType() == DataTypeTuple
                                       ? MultiBucket{Tup({Str(u"a", u"en")})}
                                       : MultiBucket{Str(u"a", u"en")};
        MultiBucket const query = c.odd.GetBuckets()[0].GetDataType() == DataTypeTuple
                                      ? MultiBucket{Tup({Str(u"a", u"de")})}
                                      : MultiBucket{Str(u"a", u"de")};
        auto const colors = MakeColors();
        colors->SetMapEntry(stored, s_red, false);
        colors->GetMapping()[c.odd] = s_blue;
        std::size_t const logged = m_log.Entries().size();

        // A failed re-keying changes nothing: size, entry, flag, history and log all stay the
        // same. The second attempt raises again, so no half-recorded collation remains.
        for (int attempt = 0; attempt < 2; ++attempt) {
            EXPECT_LOGIC_EXCEPTION(colors->SetMapEntry(query, s_blue, true), "main/data/TypeAndCollationTree", c.line,
                                   c.id, {.message = c.message});
            EXPECT_EQ(colors->GetMapping().size(), 2u);
            EXPECT_TRUE(colors->GetMapping().contains(stored));
            EXPECT_FALSE(colors->IsCustomized());
            EXPECT_EQ(colors->GetCollationHistory().size(), 1u);
            EXPECT_EQ(m_log.Entries().size(), logged);
        }
        // The old collation still finds its entry, and the new one does once the odd key is gone.
        EXPECT_EQ(colors->GetMapEntry(stored), s_red);
        // With the odd key gone, the query re-keys normally, finds the entry, and records the
        // second collation.
        colors->EraseMapEntry(c.odd);
        EXPECT_EQ(colors->GetMapEntry(query), s_red);
        EXPECT_EQ(colors->GetCollationHistory().size(), 2u);
    }
}

// The change is logged once the map has been re-keyed, so a sink that raises
// cannot leave the record on the new collation with the map on the old one.
TEST_F(Rekeying, RaisingLogSinkLeavesMapAndRecordInStep) {
    m_colors->SetMapEntry(Key(u"a", u"en"), s_red, false);
    // The installed sink throws on every entry, and the previous sink is kept so it can be put
    // back.
    TLog::LogSink const capture =
        TLog::SetLogSink([](TLog::Severity const &, TString const &) { throw std::runtime_error("sink"); });
    EXPECT_THROW(m_colors->GetMapEntry(Key(u"a", u"de")), std::runtime_error);
    TLog::SetLogSink(capture);

    // The map is already on "de" after the thrown log call, because re-keying completes before the
    // change is logged.
    EXPECT_EQ(m_colors->GetMapEntry(Key(u"a", u"de")), s_red);
    EXPECT_TRUE(m_colors->GetMapping().contains(Key(u"a", u"de")));
}

TEST_F(Rekeying, QueryOfAnotherShapeRaisesAndChangesNothing) {
    m_shapes->SetMapEntry(Key(u"a", u"en"), u"circle", false);
    // A two-bucket query against one-bucket keys raises. The collation rendering stays "[en]" and
    // the old entry still resolves.
    MultiBucket const wider{Str(u"a", u"de"), DataValue::MakeInt(1)};
    EXPECT_THROW(m_shapes->GetMapEntry(wider), LogicException);
    EXPECT_EQ(m_shapes->GetCollationString().ToUtf8(), "[en]");
    EXPECT_EQ(m_shapes->GetMapEntry(Key(u"a", u"en")), TString(u"circle"));
}

TEST_F(Rekeying, SteadyStateLookupAllocatesNothing) {
    // Fills the map with 200 two-bucket keys in one collation.
    for (int i = 0; i < 200; ++i)
        m_colors->SetMapEntry(MultiBucket{Str(TString::number(i).data(), u"en"), DataValue::MakeInt(i)}, s_red, false);
    MultiBucket const present{Str(u"17", u"en"), DataValue::MakeInt(17)};
    MultiBucket const absent{Str(u"none", u"en"), DataValue::MakeInt(0)};

    // Hits and misses in the already accepted collation must not allocate at all.
    std::uint64_t const before = TGetAllocationCount();
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(m_colors->GetMapEntry(present), s_red);
        EXPECT_FALSE(m_colors->HasMapEntry(absent));
    }
    EXPECT_EQ(TGetAllocationCount(), before);
}

// Arguments that refer into the encoding's own map stay valid across the
// re-keying that the call itself triggers.
TEST_F(Rekeying, ArgumentsThatReferIntoTheMapSurviveARekeying) {
    char16_t const *const text = u"A region name long enough to live on the heap";
    TString const shape(u"a shape name long enough to live on the heap, too");
    MultiBucket const keyEn{Str(text, u"en")};
    MultiBucket const keyDe{Str(text, u"de")};
    MultiBucket const keyFr{Str(text, u"fr")};

    // A stored value passed back with a key in a new collation.
    m_shapes->SetMapEntry(keyEn, shape, true);
    m_shapes->SetMapEntry(keyDe, m_shapes->GetMapping().at(keyEn), true);
    EXPECT_EQ(m_shapes->GetMapEntry(keyDe), shape);
    m_colors->SetMapEntry(keyEn, s_red, true);
    m_colors->SetMapEntry(keyDe, m_colors->GetMapping().at(keyEn), true);
    EXPECT_EQ(m_colors->GetMapEntry(keyDe), s_red);

    // A stored key (stored in another collation while the check was off)
    // passed by reference, with its stored value.
    auto const storedKey = [](auto const &encoding, MultiBucket const &wanted) -> auto const & {
        for (auto const &entry : encoding.GetMapping())
            if (entry.first == wanted)
                return entry;
        throw std::logic_error("no such key");
    };
    for (int call = 0; call < 3; ++call) {
        SCOPED_TRACE(call);
        auto const shapes = MakeShapes();
        auto const colors = MakeColors();
        shapes->SetMapEntry(keyDe, shape, false);
        colors->SetMapEntry(keyDe, s_blue, false);
        // With the check off, a "fr" key is stored beside the "de" one. Turning the check back on
        // means the next call re-keys to "fr".
        shapes->SetNoCollationUpdate(true);
        colors->SetNoCollationUpdate(true);
        shapes->SetMapEntry(keyFr, u"square", false);
        colors->SetMapEntry(keyFr, s_red, false);
        shapes->SetNoCollationUpdate(false);
        colors->SetNoCollationUpdate(false);

        auto const &[shapeKey, shapeValue] = storedKey(*shapes, keyFr);
        auto const &[colorKey, colorValue] = storedKey(*colors, keyFr);
        // The three calls, a store, a lookup and a presence check, each pass the stored "fr" key
        // by reference.
        switch (call) {
        case 0:
            shapes->SetMapEntry(shapeKey, shapeValue, true);
            colors->SetMapEntry(colorKey, colorValue, true);
            EXPECT_EQ(shapes->GetMapEntry(keyFr), TString(u"square"));
            EXPECT_EQ(colors->GetMapEntry(keyFr), s_red);
            break;
        case 1: {
            // The two stored keys merge: either value may remain.
            TString const gotShape = shapes->GetMapEntry(shapeKey);
            ColorObject const gotColor = colors->GetMapEntry(colorKey);
            EXPECT_TRUE(gotShape == u"square" || gotShape == shape);
            EXPECT_TRUE(gotColor == s_red || gotColor == s_blue);
            break;
        }
        case 2:
            EXPECT_TRUE(shapes->HasMapEntry(shapeKey));
            EXPECT_TRUE(colors->HasMapEntry(colorKey));
            break;
        }
        // Whatever the call, the encoding ends on "fr" with a single merged entry.
        EXPECT_EQ(shapes->GetCollationString().ToUtf8(), "[fr]");
        EXPECT_EQ(shapes->GetMapping().size(), 1u);
        EXPECT_TRUE(shapes->GetMapping().contains(keyFr));
        EXPECT_EQ(colors->GetMapping().size(), 1u);
    }
}

// One-bucket keys in a collation named "a,b" and two-bucket keys in "a" and
// "b" are told apart: a store of the second shape meets the first in the
// re-keying and is refused, so the map never holds both shapes and later
// lookups in a new collation still work.
TEST_F(Rekeying, KeysOfAnotherShapeWithALookalikeRenderingAreRefused) {
    // The stored key has one bucket in the collation "a,b"; the refused key has two buckets, in
    // "a" and in "b".
    MultiBucket const single{Str(u"x", u"a,b")};
    MultiBucket const pair{Str(u"x", u"a"), Str(u"y", u"b")};
    m_shapes->SetMapEntry(single, u"circle", false);
    EXPECT_THROW(m_shapes->SetMapEntry(pair, u"square", true), LogicException);
    // The refusal leaves the map, the flag and the history as they were.
    EXPECT_EQ(m_shapes->GetMapping().size(), 1u);
    EXPECT_FALSE(m_shapes->IsCustomized());
    EXPECT_EQ(m_shapes->GetCollationHistory().size(), 1u);

    // The one-bucket key still re-keys and resolves under "de" and under its own collation.
    EXPECT_EQ(m_shapes->GetMapEntry(MultiBucket{Str(u"x", u"de")}), TString(u"circle"));
    EXPECT_EQ(m_shapes->GetMapEntry(MultiBucket{Str(u"x", u"a,b")}), TString(u"circle"));
}

// Once a collation is accepted, a store of a key of another shape is refused
// even when the key cannot be judged (no strings, a marker text, no buckets),
// since no later re-keying could handle it. With the check off it is stored.
TEST_F(Rekeying, StoreOfAKeyOfAnotherShapeIsRefused) {
    // The accepted shape is a string bucket followed by a tuple holding one integer.
    m_colors->SetMapEntry(MultiBucket{Str(u"a", u"en"), Tup({DataValue::MakeInt(1)})}, s_red, false);
    struct Case {
        char const *name;
        MultiBucket key;
    };
    Case const cases[] = {
        {"numbers only", MultiBucket{DataValue::MakeInt(1), DataValue::MakeInt(2), DataValue::MakeInt(3)}},
        {"marker text", MultiBucket{Str(u"%null%"), Tup({DataValue::MakeInt(1), DataValue::MakeInt(2)})}},
        {"no buckets", MultiBucket()},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        // Each mismatched store, whether it has numbers only, a marker text or no buckets, hits
        // the same assertion in Encoding and stores nothing.
        EXPECT_LOGIC_EXCEPTION(m_colors->SetMapEntry(c.key, s_blue, true), "main/style/Encoding", 93, 0x1E6B5D38,
                               {.name = u"LogicException_LogicAssert_0x1E6B5D38"});
        EXPECT_EQ(m_colors->GetMapping().size(), 1u);
        EXPECT_FALSE(m_colors->IsCustomized());
        // A presence check with a mismatched key just answers false.
        EXPECT_FALSE(m_colors->HasMapEntry(c.key)); // lookups of any shape stay harmless
    }
    // Same shape, no strings: stored.
    m_colors->SetMapEntry(MultiBucket{DataValue::MakeInt(7), Tup({DataValue::MakeInt(8)})}, s_blue, false);
    EXPECT_EQ(m_colors->GetMapping().size(), 2u);
    m_colors->SetNoCollationUpdate(true);
    // With the check off, even an empty key is stored.
    m_colors->SetMapEntry(MultiBucket(), s_blue, false);
    EXPECT_EQ(m_colors->GetMapping().size(), 3u);
}

// Out of memory anywhere in a lookup or store, re-keying included, leaves map,
// collation record and flag either as they were or completely changed (a
// failure inside the log sink comes after the change).
TEST_F(Rekeying, EveryLookupAndStoreIsAllOrNothing) {
    struct Case {
        char const *name;
        std::function<void(ShapeEncoding &)> call;
    };
    // Store, lookup and presence check, each with a "de" key against a map stored in "en".
    MultiBucket const keyDe{Str(u"A region name long enough to live on the heap", u"de")};
    Case const cases[] = {
        {"store", [&](ShapeEncoding &e) { e.SetMapEntry(keyDe, u"a shape name long enough for the heap", true); }},
        {"lookup", [&](ShapeEncoding &e) { (void)e.GetMapEntry(keyDe); }},
        {"presence", [&](ShapeEncoding &e) { (void)e.HasMapEntry(keyDe); }},
    };
    struct State {
        ShapeEncoding::Mapping mapping;
        std::vector<TString> history;
        TString rendering;
        bool customized;
        bool operator==(State const &) const = default;
    };
    // Takes the map, history, collation rendering and flag as one comparable value.
    auto const stateOf = [](ShapeEncoding const &e) {
        return State{e.GetMapping(), e.GetCollationHistory(), e.GetCollationString(), e.IsCustomized()};
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        auto const shapes = MakeShapes();
        for (char16_t const *text : {u"A region name long enough to live on the heap", u"Another region name, long too"})
            shapes->SetMapEntry(MultiBucket{Str(text, u"en")}, u"circle shape with a long enough name", false);
        State const before = stateOf(*shapes);
        // Running the call on a clone without failures gives the expected final state. The
        // rendering check confirms that re-keying took place.
        RefCntPtr<ShapeEncoding> const expected(static_cast<ShapeEncoding *>(shapes->Clone()));
        c.call(*expected);
        State const after = stateOf(*expected);
        ASSERT_EQ(after.rendering.ToUtf8(), "[de]");

        // After every injected failure, the state must match either the before or the after state.
        int const failures = testalloc::ForEachAllocationFailure([&] { c.call(*shapes); },
                                                                 [&] {
                                                                     State const now = stateOf(*shapes);
                                                                     EXPECT_TRUE(now == before || now == after);
                                                                 });
        // At least one failure must occur, or the call never allocated and the all-or-nothing
        // check proved nothing.
        EXPECT_GT(failures, 0);
        EXPECT_TRUE(stateOf(*shapes) == after);
    }
}

// Keys stored before any collation was accepted (keys without strings) must
// fit the first collation: a store of another shape is refused, and a lookup
// of another shape records nothing, so no record sits beside keys it could
// never re-key.
TEST_F(Rekeying, KeysStoredBeforeTheFirstCollationMustFitIt) {
    // An integer-only key is stored before any collation has been accepted.
    m_colors->SetMapEntry(MultiBucket{DataValue::MakeInt(1)}, s_red, false);
    MultiBucket const wider{Str(u"a", u"en"), DataValue::MakeInt(2)};
    // A wider key with a string is refused, the history stays empty, and the failed lookup records
    // no collation.
    EXPECT_LOGIC_EXCEPTION(m_colors->SetMapEntry(wider, s_blue, false), "main/style/Encoding", 93, 0x1E6B5D38);
    EXPECT_EQ(m_colors->GetMapping().size(), 1u);
    EXPECT_FALSE(m_colors->HasMapEntry(wider));
    EXPECT_TRUE(m_colors->GetCollationHistory().empty());

    // A one-bucket string key fits the stored key's shape, so "en" is accepted. A later "de"
    // lookup re-keys it, while the integer key still resolves.
    m_colors->SetMapEntry(Key(u"a", u"en"), s_blue, false);
    EXPECT_EQ(m_colors->GetCollationString().ToUtf8(), "[en]");
    EXPECT_EQ(m_colors->GetMapEntry(Key(u"a", u"de")), s_blue);
    EXPECT_EQ(m_colors->GetMapEntry(MultiBucket{DataValue::MakeInt(1)}), s_red);
}

// Runs the shared contract for both map kinds.
TEST(PaletteColorEncoding, KindContract) { testencodings::ExpectKindContract(StyleEncodingTypePaletteColor); }

TEST(ShapeEncoding, KindContract) { testencodings::ExpectKindContract(StyleEncodingTypeShape); }

} // namespace

