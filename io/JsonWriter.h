// Writes canonical JSON straight into a string: keys in the order the caller
// writes them, two-space indentation for expanded containers, one line for
// inline ones, the shortest text that reads back to the same number, and
// strings as UTF-8 with only '"', '\\' and control characters escaped.
//
//   std::string out;
//   JsonWriter writer(out);
//   writer.BeginObject(JsonWriter::Layout::Expanded);
//   writer.Key("version");
//   writer.Int(1);
//   writer.EndObject();
//   writer.Finish();                 // "{\n  \"version\": 1\n}\n"
//
// A container inside an inline one is inline too. Non-finite doubles are
// written as the strings "nan", "inf" and "-inf".
//
// The writer keeps within the readers' limits (JsonLimits): a document that a
// reader would refuse (too many bytes, values or levels) raises
// StyleDocumentError (Limit) as soon as it is certain, so that no writer can
// turn a readable document into one that nothing reads.
#pragma once

#include "io/JsonTree.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lumstylemodel::io::detail {

class JsonWriter {
public:
    enum class Layout { Expanded, Inline };

    explicit JsonWriter(std::string &out, JsonLimits const &limits = JsonLimits())
        : m_out(out), m_limits(limits), m_start(out.size()) {}

    void BeginObject(Layout layout) { Begin('{', true, layout); }
    void EndObject() { End('}'); }
    void BeginArray(Layout layout) { Begin('[', false, layout); }
    void EndArray() { End(']'); }
    // The key of the next value; keys are plain ASCII names of the format or
    // valid UTF-8 texts.
    void Key(std::string_view key);

    void Null();
    void Bool(bool value);
    void Int(std::int64_t value);
    void UInt(std::uint64_t value);
    void Double(double value);
    void Float(float value);
    // Valid UTF-8.
    void String(std::string_view utf8);
    // UTF-16; an unpaired surrogate raises StyleDocumentError (Unrepresentable).
    void String(std::u16string_view utf16);
    // A value already written as JSON text (inline).
    void Raw(std::string_view json) {
        BeforeValue();
        m_out += json;
    }
    // Ends the document with a line break.
    void Finish();

    // The JSON pointer of the value being written (the last one begun).
    std::string Pointer() const;
    [[noreturn]] void FailUnrepresentable(std::string problem) const;
    [[noreturn]] void FailLimit(std::string problem) const;
    // A value the format's readers refuse (Invalid), at the last value written.
    [[noreturn]] void FailInvalid(std::string problem, std::string expected) const;

    // Appends the UTF-8 form of a UTF-16 text; false (with nothing appended
    // after the last whole character) when it holds an unpaired surrogate.
    static bool AppendUtf8(std::string &out, std::u16string_view utf16);

private:
    struct Frame {
        bool object;
        Layout layout;
        std::uint32_t count;
        std::string key;
    };

    void Begin(char bracket, bool object, Layout layout);
    void End(char bracket);
    void BeforeValue();
    void AppendEscaped(std::string_view utf8);
    void Indent(std::size_t depth);

    void CheckSize() const;

    std::string &m_out;
    JsonLimits m_limits;
    std::size_t m_start;
    std::size_t m_values = 0;
    std::vector<Frame> m_frames;
    std::string m_pendingKey;
    std::size_t m_expandedDepth = 0;
};

} // namespace lumstylemodel::io::detail
