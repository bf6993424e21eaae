/*
 * Checks how SvgWriter appends SVG text to a caller's string. An element starts with Open and
 * takes Attribute and Paint calls. It then ends either with EndEmpty, or with EndOpen followed by
 * children and Close. Start writes the root element and Finish closes it. The tests also cover
 * escaping of text for XML, the formatting of numbers to at most two decimals, and
 * std::logic_error for calls made in the wrong state.
 */
#include "chart/SvgWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace lumstylemodel::chart {
namespace {

TEST(SvgWriter, WritesNestedElements) {
    std::string svg;
    SvgWriter writer(svg);
    // Start writes the root element with the width, the height and a matching viewBox. EndEmpty
    // and Close each end their output with a newline.
    writer.Start(640, 400.5);
    writer.Open("g");
    writer.Attribute("class", "marks");
    writer.EndOpen();
    writer.Open("rect");
    writer.Attribute("x", 1.25);
    writer.Attribute("width", 10);
    writer.Paint("fill", ColorObject(78, 121, 167));
    writer.EndEmpty();
    writer.Close();
    writer.Open("text");
    writer.EndOpen();
    writer.Text("a < b & \"c\"");
    writer.Close();
    writer.Finish();
    EXPECT_EQ(svg, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"640\" height=\"400.5\" viewBox=\"0 0 640 400.5\">\n"
                   "<g class=\"marks\"><rect x=\"1.25\" width=\"10\" fill=\"#4E79A7\"/>\n"
                   "</g>\n"
                   "<text>a &lt; b &amp; &quot;c&quot;</text>\n"
                   "</svg>\n");
}

// The five XML special characters become entities, while tab, LF and CR are kept. Other control
// characters, broken UTF-8 and the noncharacters U+FFFE and U+FFFF become U+FFFD. An existing
// entity is escaped again.
TEST(SvgWriter, EscapesAndReplacesWhatXmlCannotHold) {
    struct Case {
        std::string in;
        std::string out;
    };
    std::vector<Case> const cases = {
        {"plain", "plain"},
        {"<&>\"'", "&lt;&amp;&gt;&quot;&apos;"},
        {"tab\tline\ncr\r", "tab\tline\ncr\r"},
        {std::string("nul\0bell\x07", 9), "nul\xEF\xBF\xBD" "bell\xEF\xBF\xBD"},
        {"cut \xC3", "cut \xEF\xBF\xBD"}, // not UTF-8: the SVG stays well-formed
        // Noncharacters XML 1.0 forbids, as a CSV category may hold them.
        {"x\xEF\xBF\xBEy\xEF\xBF\xBF", "x\xEF\xBF\xBDy\xEF\xBF\xBD"},
        {"Z\xC3\xBCrich", "Z\xC3\xBCrich"},
        {"&amp;", "&amp;amp;"},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.in);
        std::string out;
        SvgWriter::AppendEscaped(out, c.in);
        EXPECT_EQ(out, c.out);
    }
}

// 1.005 is stored slightly below 1.005, so it rounds to "1". A value that rounds to -0 is written
// "0". 1e300 × 1e10 overflows to infinity and is written "0".
TEST(SvgWriter, NumbersHaveAtMostTwoDecimals) {
    struct Case {
        double value;
        char const *text;
    };
    std::vector<Case> const cases = {
        {0, "0"},         {-0.0, "0"},      {-0.001, "0"},   {1, "1"},           {1.5, "1.5"},
        {1.005, "1"},     {1.256, "1.26"},  {-3.1, "-3.1"},  {100000, "100000"}, {12.10, "12.1"},
        {0.999, "1"},     {1e300 * 1e10, "0"},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(SvgWriter::FormatNumber(c.value), c.text);
    }
}

// The fast route to a number's text against the plain one, on values of every
// magnitude a chart meets, halves of hundredths included.
TEST(SvgWriter, NumbersMatchThePlainFormatting) {
    // The fixed seed keeps the run reproducible. i % 16 - 3 gives magnitudes from 1e-3 to 1e12.
    std::mt19937_64 random(20);
    std::uniform_real_distribution<double> unit(-1, 1);
    std::vector<double> values = {0.125, 0.135, 2.675, -2.675, 1.005, 1e13, 1e13 - 0.5, -1e12 + 0.005, 0.004999999};
    for (int i = 0; i < 50000; ++i) {
        double const magnitude = std::pow(10.0, static_cast<double>(i % 16) - 3);
        values.push_back(unit(random) * magnitude);
        // Rounding to a multiple of 0.005 produces values that lie on or next to a rounding tie.
        values.push_back(std::round(unit(random) * magnitude * 200) / 200); // on a half-hundredth
    }
    for (double const value : values) {
        std::string fast, plain;
        SvgWriter::AppendNumber(fast, value);
        SvgWriter::AppendNumberReference(plain, value);
        ASSERT_EQ(fast, plain) << std::setprecision(17) << value;
    }
}

TEST(SvgWriter, PaintWritesOpacityAndNone) {
    std::string svg;
    SvgWriter writer(svg);
    writer.Open("rect");
    // Alpha 128 is written as fill-opacity 0.5, and alpha 0 as "none" with no colour.
    writer.Paint("fill", ColorObject::FromRGBA(255, 0, 16, 128));
    writer.Paint("stroke", ColorObject::FromRGBA(1, 2, 3, 0));
    writer.EndEmpty();
    EXPECT_EQ(svg, "<rect fill=\"#FF0010\" fill-opacity=\"0.5\" stroke=\"none\"/>\n");
}

TEST(SvgWriter, CommentsNeverHoldTwoDashes) {
    std::string svg;
    SvgWriter writer(svg);
    // Each dash that a second dash follows gets a space after it, and so does a final dash, so the
    // text never holds "--" and never runs into "-->".
    writer.Comment("a--b-");
    EXPECT_EQ(svg, "<!-- a- -b-  -->\n");
}

// Calling Attribute or Close with nothing open, Text or Open while a start tag is unfinished, and
// Finish while g is still open all throw.
TEST(SvgWriter, RefusesMisuse) {
    std::string svg;
    SvgWriter writer(svg);
    EXPECT_THROW(writer.Attribute("x", 1), std::logic_error);
    EXPECT_THROW(writer.Close(), std::logic_error);
    writer.Open("g");
    EXPECT_THROW(writer.Text("x"), std::logic_error);
    EXPECT_THROW(writer.Open("rect"), std::logic_error);
    writer.EndOpen();
    EXPECT_THROW(writer.Finish(), std::logic_error); // "g" is not the root
}

} // namespace
} // namespace lumstylemodel::chart
