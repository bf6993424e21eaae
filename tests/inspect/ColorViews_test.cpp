/*
 * Tests the inspector's colour views: the word for each view, colour simulation per view, the
 * search for colour pairs too close to tell apart in a view, and the pulling of colours out of SVG
 * text. The deficient views are checked against lumstylemodel's SimulateColorVision, so SeeColor
 * must give the same hex for each of them.
 */
#include <lumstylemodel/inspect/ColorViews.h>

#include <lumstylemodel/ColorScience.h>

#include <gtest/gtest.h>

namespace {

using namespace lumstylemodel::inspect;

TEST(ColorViews, WordsRoundTripAndUnknownWordsAreRefused) {
    for (ColorView const view : sm_allColorViews)
        EXPECT_EQ(ColorViewFromWord(ColorViewWord(view)), view);
    EXPECT_FALSE(ColorViewFromWord("achromatopsia"));
    // "Normal" with a capital is refused like an unknown word, so the lookup matches words
    // exactly.
    EXPECT_FALSE(ColorViewFromWord("Normal"));
}

TEST(ColorViews, EachViewIsTheLibrarySimulation) {
    ColorObject const red(0xE1, 0x57, 0x59);
    EXPECT_EQ(ColorHex(SeeColor(red, ColorView::Normal)), "#E15759");
    std::pair<ColorView, lumstylemodel::ColorVisionDeficiency> const views[] = {
        {ColorView::Protanopia, lumstylemodel::ColorVisionDeficiency::Protanopia},
        {ColorView::Deuteranopia, lumstylemodel::ColorVisionDeficiency::Deuteranopia},
        {ColorView::Tritanopia, lumstylemodel::ColorVisionDeficiency::Tritanopia},
    };
    for (auto const &[view, deficiency] : views) {
        SCOPED_TRACE(std::string(ColorViewWord(view)));
        EXPECT_EQ(ColorHex(SeeColor(red, view)), ColorHex(lumstylemodel::SimulateColorVision(red, deficiency)));
        // Each simulation must visibly change this red, so an identity mapping would not pass.
        EXPECT_NE(ColorHex(SeeColor(red, view)), "#E15759");
    }
}

TEST(ColorViews, ClosePairsAreThoseBelowTheDistanceInTheView) {
    // Red and green, far apart with normal vision, nearly meet with deuteranopia.
    std::vector<ColorObject> const colors = {ColorObject(0xD0, 0x60, 0x40), ColorObject(0x80, 0x90, 0x30),
                                             ColorObject(0x20, 0x40, 0xC0)};
    // The three colours are all far enough apart with normal vision, so there are no pairs.
    EXPECT_TRUE(FindClosePairs(colors, ColorView::Normal).empty());
    auto const pairs = FindClosePairs(colors, ColorView::Deuteranopia);
    ASSERT_FALSE(pairs.empty());
    // Pairs name input indices, lower first, and the list is sorted by distance, closest first.
    EXPECT_EQ(pairs.front().first, 0u);
    EXPECT_EQ(pairs.front().second, 1u);
    EXPECT_LT(pairs.front().deltaE, sm_minimumCategoricalDistance);
    for (std::size_t i = 1; i < pairs.size(); ++i)
        EXPECT_LE(pairs[i - 1].deltaE, pairs[i].deltaE);
    // The threshold is strict and adjustable.
    EXPECT_TRUE(FindClosePairs(colors, ColorView::Deuteranopia, pairs.front().deltaE).empty());
    // An empty colour list gives no pairs.
    EXPECT_TRUE(FindClosePairs({}, ColorView::Tritanopia).empty());
}

TEST(ColorViews, ColoursOfAnSvg) {
    std::string const svg = R"(<svg><rect class="view-box" fill="#FFFFFF"/><line stroke="#333333"/>)"
                            R"(<rect class="legend-swatch" x="1" fill="#4E79A7"/><text fill="#333333">#ABCDEF</text>)"
                            R"(<rect class="legend-swatch" fill="#E15759"/><rect fill="none"/><rect fill="#12"/>)"
                            R"(<stop stop-color="#00FF00"/></svg>)";
    std::vector<std::string> all;
    for (ColorObject const &color : FindSvgColors(svg))
        all.push_back(ColorHex(color));
    // Each colour appears once. "#333333" is a stroke before "#4E79A7" in the text, yet it is
    // expected after it, so the order is not plain document order. Text content, "none" and the
    // short "#12" give no colour.
    EXPECT_EQ(all, (std::vector<std::string>{"#FFFFFF", "#4E79A7", "#333333", "#E15759", "#00FF00"}));
    std::vector<std::string> legend;
    for (ColorObject const &color : FindLegendSwatchColors(svg))
        legend.push_back(ColorHex(color));
    // Only rects with the legend-swatch class count here, in document order.
    EXPECT_EQ(legend, (std::vector<std::string>{"#4E79A7", "#E15759"}));
}

} // namespace
