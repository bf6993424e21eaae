// Writes SVG text: elements, attributes and text content, escaped.
//
//   std::string svg;
//   SvgWriter writer(svg);
//   writer.Start(640, 400);
//   writer.Open("rect");
//   writer.Attribute("x", 10.5);
//   writer.Paint("fill", ColorObject(78, 121, 167));
//   writer.EndEmpty();                              // <rect x="10.5" fill="#4E79A7"/>
//   writer.Open("text");
//   writer.EndOpen();
//   writer.Text("Sales < 5 & rising");              // Sales &lt; 5 &amp; rising
//   writer.Close();                                 // </text>
//   writer.Finish();                                // </svg>
//
// Escaping. Attribute values and text go through AppendXmlText
// (foundation/XmlText.h): &, <, >, " and ' escaped, and what XML 1.0 cannot
// hold (control characters, text that is not UTF-8) replaced by U+FFFD.
//
// Numbers are written with at most two decimals, without trailing zeros, and
// never as "-0"; a coordinate finer than a hundredth of a pixel shows nothing.
//
// Misuse (an attribute outside an open tag, closing more than was opened,
// finishing with elements open) raises std::logic_error.
#pragma once

#include <lumstylemodel/foundation/Color.h>

#include <string>
#include <string_view>
#include <vector>

namespace lumstylemodel::chart {

class SvgWriter {
public:
    // Appends to `out`, which must outlive the writer.
    explicit SvgWriter(std::string &out);

    // The root element, with its size and a view box of the same size.
    void Start(double width, double height);
    // Closes the root element; every other element must be closed.
    void Finish();

    // "<name": the tag stays open for attributes.
    void Open(std::string_view name);
    void Attribute(std::string_view name, std::string_view value);
    void Attribute(std::string_view name, double value);
    // A colour as "#RRGGBB", and name-opacity when it is not opaque; a fully
    // transparent colour is written as "none".
    void Paint(std::string_view name, ColorObject const &color);
    // ">" after the attributes: children or text follow, then Close().
    void EndOpen();
    // "/>": an element without children.
    void EndEmpty();
    void Text(std::string_view text);
    // "</name>" of the innermost open element.
    void Close();

    // Markup the caller has made well-formed (whole elements, escaped),
    // appended as it stands: for elements written by the million.
    void Markup(std::string_view markup);

    // A comment; "--" inside it is broken up, since XML does not allow it.
    void Comment(std::string_view text);

    // The text forms the writer uses, for tests and for callers that build
    // attribute values themselves (path data, transforms).
    static void AppendNumber(std::string &out, double value);
    // The same text at `at`, which has room for s_maxNumberChars; returns its end.
    static constexpr std::size_t s_maxNumberChars = 64;
    static char *WriteNumber(char *at, double value);
    // The same text by the plain route (std::to_chars), for the tests.
    static void AppendNumberReference(std::string &out, double value);
    static std::string FormatNumber(double value);
    static std::string ColorHex(ColorObject const &color);
    // "#RRGGBB" at `at` (s_colorHexChars); returns its end.
    static constexpr std::size_t s_colorHexChars = 7;
    static char *WriteColorHex(char *at, ColorObject const &color);
    static void AppendEscaped(std::string &out, std::string_view text);

private:
    enum class State { Content, InTag };

    void RequireTag(char const *operation) const;

    std::string &m_out;
    std::vector<std::string> m_open;
    State m_state = State::Content;
    bool m_started = false;
};

} // namespace lumstylemodel::chart
