/*
 * Writes SVG text into a caller-owned string as a small state machine. Open starts a tag and
 * enters InTag; Attribute and Paint need that state, and EndOpen or EndEmpty leave it. m_open
 * holds the names of elements whose end tag is still due. Start writes the root once, and Finish
 * closes it only when it is the last open element. Numbers take a fast integer route that falls
 * back to std::to_chars near rounding halves; attribute values and text are escaped, while Markup
 * is appended unchanged.
 */
#include "chart/SvgWriter.h"

#include <lumstylemodel/foundation/XmlText.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace lumstylemodel::chart {

namespace {

// Digits after the point on the std::to_chars route; the fast route also keeps hundredths, so both
// give the same text.
constexpr int s_decimals = 2;
constexpr unsigned char s_opaque = 255;

} // namespace

SvgWriter::SvgWriter(std::string &out) : m_out(out) {}

void SvgWriter::Start(double width, double height) {
    // A second call throws, so a document has exactly one root.
    if (m_started)
        throw std::logic_error("SvgWriter::Start called twice");
    m_started = true;
    Open("svg");
    Attribute("xmlns", "http://www.w3.org/2000/svg");
    Attribute("width", width);
    Attribute("height", height);
    std::string viewBox = "0 0 ";
    AppendNumber(viewBox, width);
    viewBox += ' ';
    AppendNumber(viewBox, height);
    Attribute("viewBox", viewBox);
    EndOpen();
    // The newline puts the first child on a line of its own.
    m_out += '\n';
}

void SvgWriter::Finish() {
    // The root must be the only element still open and its tag must be ended, since Close cannot
    // write "</svg>" while a tag is unfinished.
    if (!m_started || m_state == State::InTag || m_open.size() != 1)
        throw std::logic_error("SvgWriter::Finish without Start or with elements still open");
    Close();
}

void SvgWriter::Open(std::string_view name) {
    if (m_state == State::InTag)
        throw std::logic_error("SvgWriter::Open inside an unfinished tag");
    m_out += '<';
    m_out += name;
    // The name is kept so that Close can later write the matching end tag.
    m_open.emplace_back(name);
    m_state = State::InTag;
}

void SvgWriter::RequireTag(char const *operation) const {
    if (m_state != State::InTag)
        throw std::logic_error(std::string("SvgWriter::") + operation + " outside an open tag");
}

// The name is written as given and only the value is escaped, so names must already be valid XML.
void SvgWriter::Attribute(std::string_view name, std::string_view value) {
    RequireTag("Attribute");
    m_out += ' ';
    m_out += name;
    m_out += "=\"";
    AppendEscaped(m_out, value);
    m_out += '"';
}

void SvgWriter::Attribute(std::string_view name, double value) {
    RequireTag("Attribute");
    m_out += ' ';
    m_out += name;
    m_out += "=\"";
    AppendNumber(m_out, value);
    m_out += '"';
}

void SvgWriter::Paint(std::string_view name, ColorObject const &color) {
    // Alpha 0 becomes "none"; a partial alpha adds a separate opacity attribute of alpha / 255.
    // Alpha 128 gives fill-opacity="0.5" after rounding to two decimals.
    if (color.Alpha() == 0) {
        Attribute(name, "none");
        return;
    }
    Attribute(name, ColorHex(color));
    if (color.Alpha() != s_opaque)
        Attribute(std::string(name) + "-opacity", color.Alpha() / double(s_opaque));
}

void SvgWriter::EndOpen() {
    RequireTag("EndOpen");
    m_out += '>';
    m_state = State::Content;
}

void SvgWriter::EndEmpty() {
    RequireTag("EndEmpty");
    m_out += "/>\n";
    // An empty element needs no end tag, so the name pushed by Open is dropped.
    m_open.pop_back();
    m_state = State::Content;
}

void SvgWriter::Text(std::string_view text) {
    if (m_state == State::InTag)
        throw std::logic_error("SvgWriter::Text inside an unfinished tag");
    AppendEscaped(m_out, text);
}

void SvgWriter::Close() {
    if (m_state == State::InTag)
        throw std::logic_error("SvgWriter::Close inside an unfinished tag; end it with EndOpen or EndEmpty");
    if (m_open.empty())
        throw std::logic_error("SvgWriter::Close without an open element");
    m_out += "</";
    m_out += m_open.back();
    m_out += ">\n";
    m_open.pop_back();
}

// Only the unfinished-tag check applies and m_open is left alone, so the markup must open and
// close its own elements.
void SvgWriter::Markup(std::string_view markup) {
    if (m_state == State::InTag)
        throw std::logic_error("SvgWriter::Markup inside an unfinished tag");
    m_out += markup;
}

void SvgWriter::Comment(std::string_view text) {
    if (m_state == State::InTag)
        throw std::logic_error("SvgWriter::Comment inside an unfinished tag");
    m_out += "<!-- ";
    char previous = 0;
    // The one escaping routine replaces what XML forbids (its entity
    // references read literally in a comment, which is harmless).
    for (char const c : XmlText(text)) {
        // A space goes between two hyphens so that "--" never appears: "a--b" becomes "a- -b".
        if (c == '-' && previous == '-')
            m_out += ' ';
        m_out += c;
        previous = c;
    }
    if (previous == '-')
        m_out += ' ';
    m_out += " -->\n";
}

namespace {

// The reference: std::to_chars rounds the exact binary value to two decimals.
char *WriteNumberExactly(char *at, double value) {
    // Fixed notation with two decimals always has a point, so the stripping below stops there at
    // the latest. "12.50" becomes "12.5", "3.00" becomes "3", and "-0.00" becomes "-0", which is
    // then replaced by "0".
    char buffer[SvgWriter::s_maxNumberChars];
    auto const [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, s_decimals);
    if (error != std::errc()) { // beyond 60 digits: no chart coordinate
        *at++ = '0';
        return at;
    }
    char *last = end;
    while (last[-1] == '0')
        --last;
    if (last[-1] == '.')
        --last;
    std::string_view text(buffer, static_cast<std::size_t>(last - buffer));
    if (text == "-0")
        text = "0";
    return std::copy(text.begin(), text.end(), at);
}

// Coordinates are written by the million: in hundredths as an integer, which
// is the reference's result unless the hundredths lie so close to a half that
// the product's rounding may have moved them across it.
constexpr double s_hundredths = 100;
constexpr double s_fastLimit = 1e13;     // |hundredths| below it are exact enough as int64
constexpr double s_halfMargin = 1e-3;    // far above the product's error below the limit

} // namespace

char *SvgWriter::WriteNumber(char *at, double value) {
    // NaN and infinities are written as 0.
    if (!std::isfinite(value)) {
        *at++ = '0';
        return at;
    }
    double const scaled = value * s_hundredths;
    // Falls back to the exact route when the value is too large, or when its hundredths lie within
    // 0.001 of a half, where the product's rounding could pick the other side. scaled -
    // floor(scaled) stays in [0, 1) for negatives too.
    if (!(std::abs(scaled) < s_fastLimit) || std::abs(std::abs(scaled - std::floor(scaled)) - 0.5) < s_halfMargin)
        return WriteNumberExactly(at, value);
    // llround rounds halves away from zero. 10.5 gives 1050 and is written "10.5"; -3.07 gives
    // -307 and is written "-3.07"; 0.004 gives 0 and is written "0", never "-0".
    long long const hundredths = std::llround(scaled);
    if (hundredths == 0) {
        *at++ = '0';
        return at;
    }
    // Negating in unsigned arithmetic keeps the magnitude defined even for the most negative
    // value.
    unsigned long long const magnitude =
        hundredths < 0 ? 0ULL - static_cast<unsigned long long>(hundredths) : static_cast<unsigned long long>(hundredths);
    if (hundredths < 0)
        *at++ = '-';
    at = std::to_chars(at, at + s_maxNumberChars, magnitude / 100).ptr;
    unsigned const decimals = static_cast<unsigned>(magnitude % 100);
    // The tens digit is written whenever there are decimals and the units digit only when it is
    // non-zero, which drops trailing zeros: 50 gives ".5" and 7 gives ".07".
    if (decimals != 0) {
        *at++ = '.';
        *at++ = static_cast<char>('0' + decimals / 10);
        if (decimals % 10 != 0)
            *at++ = static_cast<char>('0' + decimals % 10);
    }
    return at;
}

void SvgWriter::AppendNumber(std::string &out, double value) {
    char buffer[s_maxNumberChars];
    out.append(buffer, WriteNumber(buffer, value));
}

// The same text as AppendNumber, always produced by std::to_chars; non-finite values also give
// "0".
void SvgWriter::AppendNumberReference(std::string &out, double value) {
    if (!std::isfinite(value)) {
        out += '0';
        return;
    }
    char buffer[s_maxNumberChars];
    out.append(buffer, WriteNumberExactly(buffer, value));
}

std::string SvgWriter::FormatNumber(double value) {
    std::string text;
    AppendNumber(text, value);
    return text;
}

// Each channel becomes two upper-case hex digits, high nibble first.
char *SvgWriter::WriteColorHex(char *at, ColorObject const &color) {
    static constexpr char s_digits[] = "0123456789ABCDEF";
    *at++ = '#';
    for (unsigned char const channel : {color.Red(), color.Green(), color.Blue()}) {
        *at++ = s_digits[channel >> 4];
        *at++ = s_digits[channel & 0xF];
    }
    return at;
}

std::string SvgWriter::ColorHex(ColorObject const &color) {
    char buffer[s_colorHexChars];
    return std::string(buffer, WriteColorHex(buffer, color));
}

void SvgWriter::AppendEscaped(std::string &out, std::string_view text) { AppendXmlText(out, text); }

} // namespace lumstylemodel::chart
