/*
 * Checks the style element table against its lookup functions. There are 60 rows, each found by
 * its own element, with unique names and lowercase-hyphen words that convert both ways. Values
 * outside the table give no row and an empty word, and unknown words give nullopt. The parent
 * column is checked as a tree through the breadth-first ordering, and a few specific parent links
 * and words are pinned.
 */
#include <lumstylemodel/Cascade.h>
#include <lumstylemodel/StyleElements.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(StyleElementsTest, EveryValueHasOneRowWithAUniqueNameAndWord) {
    auto const table = GetStyleElementTable();
    ASSERT_EQ(table.size(), 60u);
    std::set<std::string_view> names, words;
    for (StyleElementInfo const &row : table) {
        SCOPED_TRACE(std::string(row.name));
        // The lookup must return the address of the row itself, not a copy.
        EXPECT_EQ(FindStyleElementInfo(row.element), &row);
        EXPECT_TRUE(names.insert(row.name).second);
        EXPECT_TRUE(words.insert(row.word).second);
        // Words may contain only lowercase letters and hyphens.
        EXPECT_EQ(row.word.find_first_not_of("abcdefghijklmnopqrstuvwxyz-"), std::string_view::npos);
        EXPECT_EQ(StyleElementToWord(row.element), row.word);
        EXPECT_EQ(StyleElementFromWord(row.word), row.element);
    }
}

TEST(StyleElementsTest, ValuesOutsideTheTableHaveNoRowWordOrElement) {
    // Checks a negative value, the first value past the table, and a large value.
    for (StyleElement outside : {StyleElement(-1), StyleElement(60), StyleElement(1 << 30)}) {
        EXPECT_EQ(FindStyleElementInfo(outside), nullptr);
        EXPECT_EQ(StyleElementToWord(outside), "");
    }
    // Word lookup is exact: an empty word, a different case or a trailing space all fail.
    for (char const *word : {"", "Pane", "pane ", "no-such-element"})
        EXPECT_EQ(StyleElementFromWord(word), std::nullopt) << word;
}

// The element tree is built from the parents of the table.
TEST(StyleElementsTest, ParentsAreTheElementTree) {
    for (StyleElementInfo const &row : GetStyleElementTable()) {
        SCOPED_TRACE(std::string(row.name));
        // Only the None and Detached rows stand outside the tree. The root row names itself as its
        // parent.
        if (!row.IsInTree()) {
            EXPECT_TRUE(row.element == StyleElementNone || row.element == StyleElementDetached);
            continue;
        }
        if (row.element == StyleElementRoot) {
            EXPECT_EQ(row.parent, StyleElementRoot);
            continue;
        }
        // A child sorts after its parent breadth-first.
        auto const pair = GetStyleElementTreeBFS({row.element, row.parent});
        ASSERT_EQ(pair.size(), 2u);
        EXPECT_EQ(pair[0], row.parent);
        EXPECT_EQ(pair[1], row.element);
    }
}

TEST(StyleElementsTest, NamedRolesSitWhereTheCascadeExpectsThem) {
    EXPECT_EQ(FindStyleElementInfo(StyleElementLegendBody)->parent, StyleElementLegend);
    EXPECT_EQ(FindStyleElementInfo(StyleElementHoveredMark)->parent, StyleElementHighlightedMark);
    EXPECT_EQ(FindStyleElementInfo(StyleElementSelectedMark)->parent, StyleElementHighlightedMark);
    EXPECT_EQ(FindStyleElementInfo(StyleElementHighlightedMark)->parent, StyleElementMark);
    EXPECT_EQ(StyleElementToWord(StyleElementMarkLabel), "mark-label");
    EXPECT_EQ(StyleElementFromWord("tick-label"), StyleElementTickLabel);
}

} // namespace
