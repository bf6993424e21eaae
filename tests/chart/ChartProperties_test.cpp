#include <lumstylemodel/chart/ChartProperties.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace lumstylemodel::chart {
namespace {

TEST(ChartProperties, WordsAndNumbersAreUniqueAndRoundTrip) {
    std::set<std::string_view> words;
    std::set<int> numbers;
    for (ChartPropertyInfo const &info : GetChartPropertyTable()) {
        SCOPED_TRACE(std::string(info.word));
        EXPECT_TRUE(words.insert(info.word).second);
        EXPECT_TRUE(numbers.insert(info.number).second);
        EXPECT_EQ(ChartPropertyFromWord(info.word), info.property);
        EXPECT_EQ(&GetChartPropertyInfo(info.property), &info);
        EXPECT_FALSE(info.meaning.empty());
        EXPECT_NE(PropertyKindWord(info.kind), "unknown");
        // Beyond 179 the library names no property; below it, each is free or one of the library's own.
        EXPECT_LT(info.number, StyleAttributeBeyondNamed);
    }
    EXPECT_EQ(words.size(), s_chartPropertyCount);
    EXPECT_FALSE(ChartPropertyFromWord("Font-Size"));
    EXPECT_FALSE(ChartPropertyFromWord(""));
}

TEST(ChartProperties, BoxPropertiesKeepTheLibrarysNumbers) {
    // These four do not inherit from ancestor elements, which is what a box wants.
    EXPECT_EQ(GetChartPropertyInfo(ChartProperty::Background).number, StyleAttributeBackground);
    EXPECT_EQ(GetChartPropertyInfo(ChartProperty::BorderWidth).number, StyleAttributeBorder);
    EXPECT_EQ(GetChartPropertyInfo(ChartProperty::Margin).number, StyleAttributeMargin);
    EXPECT_EQ(GetChartPropertyInfo(ChartProperty::Padding).number, StyleAttributePadding);
    EXPECT_EQ(GetChartPropertyInfo(ChartProperty::LineSize).number, StyleAttributeLineSize);
}

TEST(ChartProperties, BindingMovesOnePropertyOnly) {
    PropertyBinding binding;
    EXPECT_EQ(binding.Get(ChartProperty::FontSize), GetChartPropertyInfo(ChartProperty::FontSize).number);
    binding.Bind(ChartProperty::FontSize, StyleAttribute(170));
    EXPECT_EQ(binding.Get(ChartProperty::FontSize), StyleAttribute(170));
    EXPECT_EQ(binding.Find(StyleAttribute(170)), ChartProperty::FontSize);
    EXPECT_FALSE(binding.Find(GetChartPropertyInfo(ChartProperty::FontSize).number));
    EXPECT_EQ(binding.Get(ChartProperty::TextColor), GetChartPropertyInfo(ChartProperty::TextColor).number);
}

} // namespace
} // namespace lumstylemodel::chart

namespace lumstylemodel::chart {
namespace {

// The README's table is the users' reference: it must list every property
// with its number, so that it cannot fall behind the table in the code.
TEST(ChartProperties, TheReadmeListsEveryProperty) {
    std::ifstream file(LUMSTYLE_CHART_README);
    ASSERT_TRUE(file) << LUMSTYLE_CHART_README;
    std::string const text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    for (ChartPropertyInfo const &info : GetChartPropertyTable()) {
        std::string const row = "| `" + std::string(info.word) + "` | " + std::to_string(info.number) + " |";
        EXPECT_NE(text.find(row), std::string::npos) << row;
    }
}

} // namespace
} // namespace lumstylemodel::chart
