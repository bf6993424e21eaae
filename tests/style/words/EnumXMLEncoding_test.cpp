/*
 * Checks the generic table that maps enum values to words and back: a table holding only its
 * default, rows added through operator[], signed keys with one word shared by two values, and
 * copying, moving and self-assignment. Each test works on its own table, or on a copy of a shared
 * singleton that it leaves unchanged.
 */
#include <lumstylemodel/EnumXMLEncoding.h>
#include <lumstylemodel/StyleEnumerations.h>
#include <lumstylemodel/StylesEnumEncoding.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace {

// With no rows, a lenient Decode falls back to the default, while a strict Decode and every Encode
// raise.
TEST(EnumXMLEncodingTest, TableWithoutRowsKnowsOnlyItsDefault) {
    EnumXMLEncoding<Rounding, TString> const table(RoundingMedium);
    EXPECT_TRUE(table.GetKeys().empty());
    EXPECT_EQ(table.GetDefaultEncoding(), RoundingMedium);
    EXPECT_EQ(table.Decode(u"medium", false), RoundingMedium);
    EXPECT_THROW(table.Decode(u"medium", true), XMLEnumDecodingException);
    EXPECT_THROW(table.Encode(RoundingMedium), XMLEnumEncodingException);
}

TEST(EnumXMLEncodingTest, IndexingAValueWithoutARowAddsAnEmptyWord) {
    EnumXMLEncoding<Rounding, TString> table(RoundingNone);
    // Indexing a missing value inserts a row with an empty word, so the empty string then decodes
    // strictly to that value.
    TString &slot = table[RoundingLarge];
    EXPECT_TRUE(slot.empty());
    EXPECT_EQ(table.GetKeys(), std::vector<Rounding>{RoundingLarge});
    EXPECT_EQ(table.Encode(RoundingLarge), TString());
    EXPECT_EQ(table.Decode(TString(), true), RoundingLarge);

    Rounding small = RoundingSmall;
    table[small] = u"small";
    table[std::move(small)] += u"er";
    EXPECT_EQ(table.Encode(RoundingSmall), TString(u"smaller"));
}

// Rows go in as 7, -3, INT32_MIN, yet GetKeys lists them in ascending signed order, and "same"
// decodes to -3, the lower of its two values.
TEST(EnumXMLEncodingTest, KeysAreSignedAndDecodeTakesTheLowestValueOfARepeatedWord) {
    enum Signed : std::int32_t {
    };
    EnumXMLEncoding<Signed, TString> table(Signed(0));
    table[Signed(7)] = u"same";
    table[Signed(-3)] = u"same";
    table[Signed(INT32_MIN)] = u"lowest";
    EXPECT_EQ(table.GetKeys(), (std::vector<Signed>{Signed(INT32_MIN), Signed(-3), Signed(7)}));
    EXPECT_EQ(table.Decode(u"same", true), Signed(-3));
}

// A moved-from table keeps its default but loses its rows, and assignment carries the default as
// well as the rows: other starts as Classic and ends as Modern.
TEST(EnumXMLEncodingTest, CopyAndMoveKeepTableAndDefault) {
    using StylesEnumEncoding::BoxplotStyleEncodings;
    BoxplotStyleEncodings copy(BoxplotStyleEncodings::sSingleton);
    EXPECT_EQ(copy.GetKeys(), BoxplotStyleEncodings::sSingleton.GetKeys());
    copy[BoxplotStyleGlass] = u"frosted";
    EXPECT_EQ(BoxplotStyleEncodings::sSingleton.Encode(BoxplotStyleGlass), TString(u"glass"));

    BoxplotStyleEncodings moved(std::move(copy));
    EXPECT_EQ(moved.Encode(BoxplotStyleGlass), TString(u"frosted"));
    EXPECT_TRUE(copy.GetKeys().empty()); // NOLINT(bugprone-use-after-move): the moved-from state is defined
    EXPECT_EQ(copy.GetDefaultEncoding(), BoxplotStyleModern);

    EnumXMLEncoding<BoxplotStyle, TString> other(BoxplotStyleClassic);
    other = moved;
    EXPECT_EQ(other.GetDefaultEncoding(), BoxplotStyleModern);
    EXPECT_EQ(other.GetKeys().size(), 4u);
    // Copy-assigning and move-assigning a table to itself leave its four rows and the edited word
    // intact.
    auto &self = other;
    other = self;
    other = std::move(self);
    EXPECT_EQ(other.GetKeys().size(), 4u);
    EXPECT_EQ(other.Encode(BoxplotStyleGlass), TString(u"frosted"));

    EnumXMLEncoding<BoxplotStyle, TString> target(BoxplotStyleClassic);
    target = std::move(other);
    EXPECT_EQ(target.GetDefaultEncoding(), BoxplotStyleModern);
    EXPECT_EQ(target.GetKeys().size(), 4u);
    EXPECT_TRUE(other.GetKeys().empty()); // NOLINT(bugprone-use-after-move)
}

} // namespace
