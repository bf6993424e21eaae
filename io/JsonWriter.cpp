#include "io/JsonWriter.h"

#include <charconv>
#include <cmath>

namespace lumstylemodel::io::detail {

void JsonWriter::Key(std::string_view key) { m_pendingKey.assign(key); }

void JsonWriter::Indent(std::size_t depth) {
    m_out += '\n';
    m_out.append(2 * depth, ' ');
}

void JsonWriter::CheckSize() const {
    if (m_out.size() - m_start > m_limits.maxDocumentBytes)
        FailLimit("the document would have more than " + std::to_string(m_limits.maxDocumentBytes) + " bytes");
}

void JsonWriter::BeforeValue() {
    // Checked before each value, so at most one value's text lies beyond the
    // limit when it is found.
    CheckSize();
    if (++m_values > m_limits.maxNodes)
        FailLimit("the document would hold more than " + std::to_string(m_limits.maxNodes) + " values");
    if (m_frames.empty())
        return;
    Frame &frame = m_frames.back();
    if (frame.count >= m_limits.maxContainerSize)
        FailLimit(std::string(frame.object ? "an object" : "an array") + " would hold more than " +
                  std::to_string(m_limits.maxContainerSize) + " values");
    if (frame.count != 0)
        m_out += ',';
    if (frame.layout == Layout::Expanded)
        Indent(m_expandedDepth);
    else if (frame.count != 0)
        m_out += ' ';
    ++frame.count;
    if (frame.object) {
        frame.key.swap(m_pendingKey);
        m_out += '"';
        AppendEscaped(frame.key);
        m_out += "\": ";
    } else {
        frame.key.clear();
    }
}

void JsonWriter::Begin(char bracket, bool object, Layout layout) {
    BeforeValue();
    if (m_frames.size() >= m_limits.maxDepth)
        FailLimit("values would nest more than " + std::to_string(m_limits.maxDepth) + " levels deep");
    if (!m_frames.empty() && m_frames.back().layout == Layout::Inline)
        layout = Layout::Inline;
    m_out += bracket;
    m_frames.push_back(Frame{object, layout, 0, std::string()});
    if (layout == Layout::Expanded)
        ++m_expandedDepth;
}

void JsonWriter::End(char bracket) {
    Frame const &frame = m_frames.back();
    if (frame.layout == Layout::Expanded) {
        --m_expandedDepth;
        if (frame.count != 0)
            Indent(m_expandedDepth);
    }
    m_frames.pop_back();
    m_out += bracket;
}

void JsonWriter::Finish() {
    m_out += '\n';
    CheckSize();
}

void JsonWriter::Null() {
    BeforeValue();
    m_out += "null";
}

void JsonWriter::Bool(bool value) {
    BeforeValue();
    m_out += value ? "true" : "false";
}

void JsonWriter::Int(std::int64_t value) {
    BeforeValue();
    char buffer[24];
    auto const result = std::to_chars(buffer, buffer + sizeof buffer, value);
    m_out.append(buffer, result.ptr);
}

void JsonWriter::UInt(std::uint64_t value) {
    BeforeValue();
    char buffer[24];
    auto const result = std::to_chars(buffer, buffer + sizeof buffer, value);
    m_out.append(buffer, result.ptr);
}

void JsonWriter::Double(double value) {
    if (std::isnan(value)) {
        String(std::string_view("nan"));
        return;
    }
    if (std::isinf(value)) {
        String(std::string_view(value > 0 ? "inf" : "-inf"));
        return;
    }
    BeforeValue();
    char buffer[32];
    auto const result = std::to_chars(buffer, buffer + sizeof buffer, value);
    m_out.append(buffer, result.ptr);
}

void JsonWriter::Float(float value) {
    BeforeValue();
    char buffer[32];
    auto const result = std::to_chars(buffer, buffer + sizeof buffer, value);
    m_out.append(buffer, result.ptr);
}

void JsonWriter::String(std::string_view utf8) {
    BeforeValue();
    m_out += '"';
    AppendEscaped(utf8);
    m_out += '"';
}

void JsonWriter::String(std::u16string_view utf16) {
    BeforeValue();
    m_out += '"';
    std::size_t const start = m_out.size();
    // Plain ASCII without characters to escape is the common case.
    bool plain = true;
    for (char16_t const c : utf16) {
        if (c >= 0x80 || c < 0x20 || c == u'"' || c == u'\\') {
            plain = false;
            break;
        }
    }
    if (plain) {
        for (char16_t const c : utf16)
            m_out += static_cast<char>(c);
    } else {
        std::string utf8;
        if (!AppendUtf8(utf8, utf16))
            FailUnrepresentable("the text holds an unpaired UTF-16 surrogate, which JSON cannot carry");
        m_out.resize(start);
        AppendEscaped(utf8);
    }
    m_out += '"';
}

bool JsonWriter::AppendUtf8(std::string &out, std::u16string_view utf16) {
    std::size_t const n = utf16.size();
    for (std::size_t i = 0; i < n; ++i) {
        char32_t cp = utf16[i];
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (i + 1 >= n || utf16[i + 1] < 0xDC00 || utf16[i + 1] > 0xDFFF)
                return false;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            return false;
        }
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return true;
}

void JsonWriter::AppendEscaped(std::string_view utf8) {
    static char const hex[] = "0123456789abcdef";
    std::size_t run = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        unsigned char const c = static_cast<unsigned char>(utf8[i]);
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        m_out.append(utf8.data() + run, i - run);
        run = i + 1;
        switch (c) {
        case '"': m_out += "\\\""; break;
        case '\\': m_out += "\\\\"; break;
        case '\b': m_out += "\\b"; break;
        case '\f': m_out += "\\f"; break;
        case '\n': m_out += "\\n"; break;
        case '\r': m_out += "\\r"; break;
        case '\t': m_out += "\\t"; break;
        default:
            m_out += "\\u00";
            m_out += hex[c >> 4];
            m_out += hex[c & 0xF];
        }
    }
    m_out.append(utf8.data() + run, utf8.size() - run);
}

std::string JsonWriter::Pointer() const {
    std::string pointer;
    for (Frame const &frame : m_frames) {
        if (frame.count == 0)
            break;
        if (frame.object)
            AppendPointerToken(pointer, frame.key);
        else
            AppendPointerToken(pointer, std::to_string(frame.count - 1));
    }
    return pointer;
}

void JsonWriter::FailUnrepresentable(std::string problem) const {
    throw StyleDocumentError(StyleDocumentError::Kind::Unrepresentable, std::string(), 0, 0, 0, Pointer(),
                             std::move(problem), "a text of whole Unicode characters");
}

void JsonWriter::FailInvalid(std::string problem, std::string expected) const {
    throw StyleDocumentError(StyleDocumentError::Kind::Invalid, std::string(), 0, 0, 0, Pointer(), std::move(problem),
                             std::move(expected));
}

void JsonWriter::FailLimit(std::string problem) const {
    throw StyleDocumentError(
        StyleDocumentError::Kind::Limit, std::string(), 0, 0, 0, Pointer(), std::move(problem),
        "a document within the limits every reader keeps (" + std::to_string(m_limits.maxDocumentBytes) + " bytes, " +
            std::to_string(m_limits.maxNodes) + " values, " + std::to_string(m_limits.maxContainerSize) +
            " in one array or object, " + std::to_string(m_limits.maxDepth) + " levels)");
}

} // namespace lumstylemodel::io::detail
