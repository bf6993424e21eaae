#include "inspect/SvgPatch.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

using lumstylemodel::inspect::detail::AppendPatchJson;
using lumstylemodel::inspect::detail::FindAttributeChanges;
using lumstylemodel::inspect::detail::SvgAttributeChange;

std::string const s_svg = R"(<?xml version="1.0"?>
<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20"><!-- marks -->
<rect x="0" y="0" width="40" height="20" fill="#FFFFFF"/>
<g class="marks"><circle cx="5" cy="5" r="2" fill="#E15759"/><circle cx="9" cy="5" r="2" fill="#E15759"/></g>
<text x="1" y="19" fill="#333333">a &amp; b</text>
</svg>
)";

std::string Replace(std::string text, std::string const &from, std::string const &to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

struct Change {
    std::size_t element;
    std::string attribute;
    std::string value;
    friend bool operator==(Change const &, Change const &) = default;
};

std::vector<Change> Plain(std::vector<SvgAttributeChange> const &changes) {
    std::vector<Change> plain;
    for (SvgAttributeChange const &change : changes)
        plain.push_back({change.element, std::string(change.attribute), std::string(change.value)});
    return plain;
}

// Elements count from the svg element (0): the rect is 1, the g 2, the
// circles 3 and 4, the text 5; the declaration, the comment and closing tags
// are no elements.
TEST(FindAttributeChanges, NamesTheElementsAndValuesThatDiffer) {
    struct Case {
        std::string name;
        std::string after;
        std::vector<Change> changes;
    };
    Case const cases[] = {
        {"the same text", s_svg, {}},
        {"both marks' fill", Replace(s_svg, "#E15759", "#2A9D8F"), {{3, "fill", "#2A9D8F"}, {4, "fill", "#2A9D8F"}}},
        {"the background and a radius",
         Replace(Replace(s_svg, "#FFFFFF", "#000000"), R"(cx="9" cy="5" r="2")", R"(cx="9" cy="5" r="3")"),
         {{1, "fill", "#000000"}, {4, "r", "3"}}},
        {"the svg's own size",
         Replace(s_svg, R"(width="40" height="20">)", R"(width="41" height="20">)"),
         {{0, "width", "41"}}},
        {"the fill of the text, after its character reference",
         Replace(s_svg, "#333333", "#444444"),
         {{5, "fill", "#444444"}}},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        auto const changes = FindAttributeChanges(s_svg, c.after);
        ASSERT_TRUE(changes);
        EXPECT_EQ(Plain(*changes), c.changes);
    }
}

// Anything but attribute values changed: the page must draw the text anew.
TEST(FindAttributeChanges, NoneWhenMoreThanAttributeValuesDiffer) {
    std::string const cases[] = {
        Replace(s_svg, R"(<circle cx="9" cy="5" r="2" fill="#E15759"/>)", ""),                     // an element less
        Replace(s_svg, R"(r="2" fill="#E15759"/></g>)", R"(r="2" fill="#E15759"/><circle/></g>)"), // one more
        Replace(s_svg, R"(<rect x="0")", R"(<rect id="r" x="0")"),                                 // an attribute more
        Replace(s_svg, R"(<rect x="0" y="0")", R"(<rect y="0")"),                                  // one less
        Replace(s_svg, R"(<rect x="0")", R"(<rect X="0")"),                                        // renamed
        Replace(s_svg, "<rect ", "<ellipse "),                                                     // another element
        Replace(s_svg, "a &amp; b", "a &amp; c"),                                                  // a text
        Replace(s_svg, "<!-- marks -->", "<!-- points -->"),                                       // a comment
        Replace(s_svg, R"(fill="#FFFFFF")", R"(fill='#FFFFFF')"),                                  // quoted otherwise
        Replace(s_svg, "</svg>\n", "</svg>\n<!-- end -->"),                                        // after the last tag
        s_svg.substr(0, s_svg.size() - 8),                                                         // cut short
    };
    for (std::string const &after : cases) {
        SCOPED_TRACE(after);
        EXPECT_FALSE(FindAttributeChanges(s_svg, after));
        EXPECT_FALSE(FindAttributeChanges(after, s_svg));
    }
    // A new value written with a character reference (the page would set it
    // undecoded); an old one is simply replaced.
    std::string const referenced = Replace(s_svg, R"(fill="#FFFFFF")", R"(fill="a&amp;b")");
    EXPECT_FALSE(FindAttributeChanges(s_svg, referenced));
    ASSERT_TRUE(FindAttributeChanges(referenced, s_svg));
    EXPECT_EQ(Plain(*FindAttributeChanges(referenced, s_svg)), (std::vector<Change>{{1, "fill", "#FFFFFF"}}));
}

// One group per attribute and value, its elements as runs: one fill for
// many consecutive marks is one group of one run.
TEST(AppendPatchJson, GroupsByAttributeAndValueWithRunsOfElements) {
    std::vector<SvgAttributeChange> const changes = {
        {3, "fill", "#111111"}, {4, "fill", "#111111"}, {5, "fill", "#222222"}, {6, "fill", "#111111"},
        {6, "r", "3"},          {8, "fill", "#111111"}, {9, "fill", "#111111"}, {2, "fill", "back\\slash"},
    };
    std::string json = "x";
    AppendPatchJson(json, changes);
    EXPECT_EQ(nlohmann::json::parse(json.substr(1)), nlohmann::json::parse(R"([
        {"attribute": "fill", "value": "#111111", "elements": [3, 2, 6, 1, 8, 2]},
        {"attribute": "fill", "value": "#222222", "elements": [5, 1]},
        {"attribute": "r", "value": "3", "elements": [6, 1]},
        {"attribute": "fill", "value": "back\\slash", "elements": [2, 1]}
    ])"));
    std::string empty;
    AppendPatchJson(empty, {});
    EXPECT_EQ(empty, "[]");
}

} // namespace
