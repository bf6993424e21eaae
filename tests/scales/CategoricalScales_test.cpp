/*
 * Tests the categorical scale helpers. ResolveKeyColors, ResolveKeyShapes and
 * ResolveKeyShapeIndices give one result per key by following each encoding's GetMapEntry.
 * GatherByCode spreads per-key results onto marks by integer code, with a fallback for codes
 * outside the table, and CategoricalAreas spaces size areas evenly. Further tests check that
 * length mismatches raise a logic exception before anything is written, that a settled lookup
 * allocates nothing, and that several threads can gather concurrently from shared inputs.
 */
#include <lumstylemodel/Scales.h>
#include <lumstylemodel/foundation/Errors.h>
#include <lumstylemodel/foundation/Memory.h>

#include "scales/EachTarget.h"
#include "support/DataKeys.h"
#include "support/LogCapture.h"
#include "support/LogicExceptionMatchers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <thread>
#include <vector>

namespace {

using namespace lumstylemodel::scales;
using testkeys::Str;

StyleContext MarkSelector() { return StyleContext(StyleElement(11), FieldName(u"[Region]"), FieldType(1)); }

// Each key has two parts: the string "Region i" under the given collation and the integer i % 3,
// so key i differs from every other key by its string.
MultiBucket Key(int i, char16_t const *collation = u"en") {
    return MultiBucket{Str((u"Region " + TString::number(i)).data(), collation), DataValue::MakeInt(i % 3)};
}

std::vector<MultiBucket> Keys(int count, char16_t const *collation = u"en") {
    std::vector<MultiBucket> keys;
    for (int i = 0; i < count; ++i)
        keys.push_back(Key(i, collation));
    return keys;
}

// Entries for every third key, stored under the "en" collation.
RefCntPtr<PaletteColorEncoding> MakeColors(int keyCount) {
    auto colors = MakeRefCnt<PaletteColorEncoding>(MarkSelector(), StyleAttribute(4));
    // Only keys 0, 3, 6 and so on get entries, coloured (i % 256, 100, 255 - i % 256); for
    // example, key 3 gets (3, 100, 252).
    for (int i = 0; i < keyCount; i += 3)
        colors->SetMapEntry(Key(i), ColorObject(i % 256, 100, 255 - i % 256), true);
    return colors;
}

TEST(ResolveKeyColorsTest, GivesWhatGetMapEntryGivesAndLeavesTheSameEncodingBehind) {
    testlog::LogCapture const log;
    // The column's keys come in another collation than the stored ones: the
    // first lookup re-keys the map, exactly as GetMapEntry would.
    std::vector<MultiBucket> const keys = Keys(50, u"de");
    auto const viaColumn = MakeColors(50);
    // Clone gives an independent copy, so each path mutates its own map and the two can be
    // compared afterwards.
    auto const viaSingle = RefCntPtr<PaletteColorEncoding>(static_cast<PaletteColorEncoding *>(viaColumn->Clone()));
    std::vector<ColorObject> expected;
    for (MultiBucket const &key : keys)
        expected.push_back(viaSingle->GetMapEntry(key));
    std::vector<ColorObject> keyColors(keys.size());
    ResolveKeyColors(*viaColumn, keys, keyColors);
    EXPECT_EQ(keyColors, expected);
    EXPECT_EQ(keyColors[3], ColorObject(3, 100, 252));
    // Key 4 falls between the every-third entries, so it has no stored colour.
    EXPECT_EQ(keyColors[4], ColorObject()); // no entry: GetMapEntry's default
    EXPECT_TRUE(*viaColumn == *viaSingle);
    EXPECT_EQ(viaColumn->GetCollationHistory(), viaSingle->GetCollationHistory());
    // Both paths must record the same re-keying, and the history must end up holding exactly two
    // collations.
    EXPECT_EQ(viaColumn->GetCollationHistory().size(), 2u);
}

TEST(ResolveKeyColorsTest, KeysOfAnotherShapeRaiseAsGetMapEntryDoes) {
    auto const colors = MakeColors(10);
    // The second key has a single component under another collation, so its shape differs from the
    // stored two-part keys.
    std::vector<MultiBucket> const keys{Key(0), MultiBucket{Str(u"Region 1", u"de")}};
    std::vector<ColorObject> keyColors(keys.size());
    testlog::LogCapture const log;
    EXPECT_THROW(ResolveKeyColors(*colors, keys, keyColors), LogicException);
    // The first key's colour was written before the second raised, so results for earlier keys are
    // kept.
    EXPECT_EQ(keyColors[0], ColorObject(0, 100, 255));
}

TEST(ResolveKeyShapesTest, NamesAndIndicesFollowGetMapEntry) {
    auto const shapes = MakeRefCnt<ShapeEncoding>(MarkSelector(), StyleAttribute(5));
    shapes->SetMapEntry(Key(0), u"circle", true);
    shapes->SetMapEntry(Key(1), u"square", true);
    shapes->SetMapEntry(Key(2), u"hexagon", true);
    std::vector<MultiBucket> const keys{Key(2), Key(0), Key(5), Key(1)};
    std::vector<TString> names(keys.size());
    ResolveKeyShapes(*shapes, keys, names);
    // Key 5 has no entry, so its slot gets an empty name.
    EXPECT_EQ(names, (std::vector<TString>{u"hexagon", u"circle", TString(), u"square"}));

    std::vector<TString> const palette{u"square", u"circle", u"triangle"};
    std::vector<std::int32_t> indices(keys.size());
    ResolveKeyShapeIndices(*shapes, keys, palette, indices);
    // Indices are positions in the palette: hexagon is not in it (-1), circle is at 1, key 5 has
    // no name (-1), and square is at 0.
    EXPECT_EQ(indices, (std::vector<std::int32_t>{-1, 1, -1, 0}));
}

TEST_F(EachTarget, GatherTakesEachMarksKeyAndTheFallbackOutOfRange) {
    std::vector<ColorObject> table;
    // The entries are distinct for all 1000 codes, so a wrong index would show up as a wrong
    // colour.
    for (int i = 0; i < 1000; ++i)
        table.push_back(ColorObject::FromRGBA(i % 256, i / 256, 7, 200));
    ColorObject const fallback(1, 2, 3);
    std::mt19937 random(3);
    // Codes from -3 to 1003 fall outside the table on both sides as well as inside it.
    std::uniform_int_distribution<std::int32_t> code(-3, 1003);
    std::vector<std::int32_t> codes;
    for (int i = 0; i < 10007; ++i)
        codes.push_back(code(random));
    // The integer extremes and the boundary codes 0, 999 and 1000 are appended so they are always
    // tested.
    for (std::int32_t special :
         {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), -1, 0, 999, 1000})
        codes.push_back(special);
    std::vector<ColorObject> expected;
    for (std::int32_t c : codes)
        expected.push_back(c >= 0 && c < 1000 ? table[static_cast<std::size_t>(c)] : fallback);
    ForEachTarget([&] {
        std::vector<ColorObject> colors(codes.size());
        GatherByCode<ColorObject>(table, codes, colors, fallback);
        EXPECT_TRUE(colors == expected);
        // An empty table leaves every mark to the fallback.
        GatherByCode<ColorObject>({}, codes, colors, fallback);
        EXPECT_EQ(colors, std::vector<ColorObject>(codes.size(), fallback));
    });
}

TEST(GatherByCodeTest, CarriesAnyFourByteValue) {
    std::vector<float> const areas{0.25f, 1.f};
    std::vector<std::int32_t> const codes{1, 0, 2, -1};
    std::vector<float> out(codes.size());
    // Codes 2 and -1 lie outside the two-entry table, so they get the NaN fallback; isnan is
    // needed because NaN never compares equal.
    GatherByCode<float>(areas, codes, out, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(out[0], 1.f);
    EXPECT_EQ(out[1], 0.25f);
    EXPECT_TRUE(std::isnan(out[2]) && std::isnan(out[3]));
    std::vector<std::int32_t> const shapeOfKey{4, 2};
    std::vector<std::int32_t> shapes(codes.size());
    // Code 1 picks 2 and code 0 picks 4, while the out-of-range codes get -1.
    GatherByCode<std::int32_t>(shapeOfKey, codes, shapes, -1);
    EXPECT_EQ(shapes, (std::vector<std::int32_t>{2, 4, -1, -1}));
}

TEST(CategoricalAreasTest, EvenStepsFromTheRatioToOne) {
    // The pair {4, 1} gives a ratio of 1 / 4 = 0.25, so four areas step by (1 - 0.25) / 3 = 0.25
    // from 0.25 to 1.
    auto const sizes = MakeRefCnt<CategoricalSizeEncoding>(MarkSelector(), StyleAttribute(146), std::pair{4, 1});
    ASSERT_DOUBLE_EQ(sizes->GetMinToMaxRatio(), 0.25);
    std::vector<float> areas(4);
    CategoricalAreas(*sizes, areas);
    EXPECT_EQ(areas, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.f}));
    sizes->SetReversed(true);
    CategoricalAreas(*sizes, areas);
    EXPECT_EQ(areas, (std::vector<float>{1.f, 0.75f, 0.5f, 0.25f}));
    std::vector<float> one(1);
    CategoricalAreas(*sizes, one);
    // (0.25 + 1) / 2 = 0.625.
    EXPECT_EQ(one[0], 0.625f); // the middle, as a width-0 quantitative domain
    sizes->SetMinToMaxRatio(-2);
    sizes->SetReversed(false);
    std::vector<float> two(2);
    CategoricalAreas(*sizes, two);
    // The negative ratio acts as 0 here, giving two categories the areas 0 and 1.
    EXPECT_EQ(two, (std::vector<float>{0.f, 1.f}));
    CategoricalAreas(*sizes, {}); // no categories: nothing to write
}

TEST(CategoricalScalesTest, LengthMismatchRaisesAndWritesNothing) {
    auto const colors = MakeColors(4);
    auto const shapes = MakeRefCnt<ShapeEncoding>(MarkSelector(), StyleAttribute(5));
    std::vector<MultiBucket> const keys = Keys(4);
    // The output lengths (3, 5 and 3) and the two codes for three marks all differ from their
    // inputs, so every call below hits a mismatch.
    std::vector<ColorObject> keyColors(3, ColorObject(1, 1, 1));
    std::vector<TString> names(5);
    std::vector<std::int32_t> indices(3, 9);
    std::vector<std::int32_t> const codes{0, 1};
    std::vector<ColorObject> marks(3, ColorObject(1, 1, 1));
    char const unit[] = "main/scales/CategoricalScales";
    EXPECT_LOGIC_EXCEPTION(ResolveKeyColors(*colors, keys, keyColors), unit, 23, 0x7C3E0B91,
                           {.message = u"keys (or codes) and results differ in length"});
    EXPECT_LOGIC_EXCEPTION(ResolveKeyShapes(*shapes, keys, names), unit, 30, 0x1E8D44A6);
    EXPECT_LOGIC_EXCEPTION(ResolveKeyShapeIndices(*shapes, keys, {}, indices), unit, 38, 0x8F2B6D13);
    EXPECT_LOGIC_EXCEPTION(GatherByCode<ColorObject>(keyColors, codes, marks), unit, 68, 0x46D0F5B8);
    // The outputs were filled with sentinels beforehand, so unchanged contents prove no call wrote
    // anything before raising.
    EXPECT_EQ(keyColors, std::vector<ColorObject>(3, ColorObject(1, 1, 1)));
    EXPECT_EQ(indices, std::vector<std::int32_t>(3, 9));
    EXPECT_EQ(marks, std::vector<ColorObject>(3, ColorObject(1, 1, 1)));
}

TEST(CategoricalScalesTest, SteadyStateAllocatesNothingAndTheGatherSharesAcrossThreads) {
    auto const colors = MakeColors(300);
    std::vector<MultiBucket> const keys = Keys(300);
    std::vector<ColorObject> keyColors(keys.size());
    ResolveKeyColors(*colors, keys, keyColors);
    std::vector<std::int32_t> codes;
    for (int i = 0; i < 50000; ++i)
        codes.push_back((i * 7919) % 310 - 5);
    std::vector<ColorObject> expected(codes.size());
    // The first ResolveKeyColors call above already settled the map, and expected is sized in
    // advance, so neither call between the two counts may allocate.
    auto const before = TGetAllocationCount();
    ResolveKeyColors(*colors, keys, keyColors); // the collation is settled: no re-keying
    GatherByCode<ColorObject>(keyColors, codes, expected);
    EXPECT_EQ(TGetAllocationCount(), before);

    std::vector<std::vector<ColorObject>> results(3, std::vector<ColorObject>(codes.size()));
    std::vector<std::thread> threads;
    for (auto &result : results)
        threads.emplace_back([&] { GatherByCode<ColorObject>(keyColors, codes, result); });
    for (auto &thread : threads)
        thread.join();
    for (auto const &result : results)
        EXPECT_TRUE(result == expected);
}

} // namespace
