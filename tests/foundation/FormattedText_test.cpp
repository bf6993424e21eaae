/*
 * Tests FormattedText as an ordered list of runs, each a text with emphasis flags that combine
 * with |. ToString joins the run texts and drops the emphasis, while equality compares the runs
 * themselves, so two texts that print alike may still differ.
 */
#include <lumstylemodel/foundation/FormattedText.h>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using TextRun = FormattedText::Run;

TEST(FormattedTextTest, PlainTextIsOneRunAndEmptyTextNone) {
    EXPECT_EQ(FormattedText(u"Sales").GetRuns(), (std::vector<TextRun>{{u"Sales", FormattedText::Plain}}));
    // Empty constructor text adds no run, so these compare equal to a default FormattedText.
    EXPECT_TRUE(FormattedText(TString()).GetRuns().empty());
    EXPECT_TRUE(FormattedText().GetRuns().empty());
    EXPECT_EQ(FormattedText(TString()), FormattedText());
    EXPECT_TRUE(FormattedText().ToString().IsEmpty());
}

TEST(FormattedTextTest, ToStringJoinsTheRunsInOrderWhateverTheirEmphasis) {
    FormattedText title(u"Sales");
    title.AddRun(u" 2026", FormattedText::Bold | FormattedText::Italic);
    // Unlike the constructor, AddRun keeps an empty text as a Plain run, as the expected runs
    // below show.
    title.AddRun(TString());
    title.AddRun(u" (est.)", FormattedText::Underline);
    EXPECT_EQ(title.ToString(), u"Sales 2026 (est.)");
    EXPECT_EQ(title.GetRuns(), (std::vector<TextRun>{{u"Sales", FormattedText::Plain},
                                                 {u" 2026", FormattedText::Bold | FormattedText::Italic},
                                                 {TString(), FormattedText::Plain},
                                                 {u" (est.)", FormattedText::Underline}}));
}

TEST(FormattedTextTest, EqualityComparesRunsNotJustTheText) {
    FormattedText bold;
    bold.AddRun(u"a", FormattedText::Bold);
    FormattedText plain(u"a");
    FormattedText split(u"");
    split.AddRun(u"a");
    FormattedText withEmptyRun(u"a");
    withEmptyRun.AddRun(TString());
    EXPECT_EQ(bold.ToString(), plain.ToString());
    EXPECT_FALSE(bold == plain);
    EXPECT_TRUE(split == plain); // the empty constructor text left no run behind
    EXPECT_FALSE(withEmptyRun == plain);
    EXPECT_EQ(withEmptyRun.ToString(), plain.ToString());
}

TEST(FormattedTextTest, CopiesAreIndependentAndMovesTakeTheRuns) {
    FormattedText original(u"x");
    // The copy gets its own runs, so adding to it leaves the original at "x".
    FormattedText copy = original;
    copy.AddRun(u"y", FormattedText::Italic);
    EXPECT_EQ(original.ToString(), u"x");
    EXPECT_EQ(copy.ToString(), u"xy");

    // After the move, moved holds both runs; copy is not used again.
    FormattedText moved = std::move(copy);
    EXPECT_EQ(moved.ToString(), u"xy");
    EXPECT_EQ(moved.GetRuns().size(), 2u);
    original = moved;
    EXPECT_TRUE(original == moved);
}

} // namespace
