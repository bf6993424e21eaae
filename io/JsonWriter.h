// Writes canonical JSON into a text of its own: keys in the order the caller
// writes them, two-space indentation for expanded containers, one line for
// inline ones, the shortest text that reads back to the same number, and
// strings as UTF-8 with only '"', '\\' and control characters escaped.
//
//   JsonWriter writer;
//   writer.BeginObject(JsonWriter::Layout::Expanded);
//   writer.Key("version");
//   writer.Int(1);
//   writer.EndObject();
//   writer.Finish();
//   std::string const text = writer.Take();   // "{\n  \"version\": 1\n}\n"
//
// A container inside an inline one is inline too. Non-finite doubles are
// written as the strings "nan", "inf" and "-inf".
//
// The writer keeps within the readers' limits (JsonLimits): a document that a
// reader would refuse (too many bytes, values or levels) raises
// StyleDocumentError (Limit) as soon as it is certain, so that no writer can
// turn a readable document into one that nothing reads.
//
// Whole documents are written here (a style sheet of 20,000 rules is about
// 5 MB), so the text goes straight into one growing buffer through a cursor:
// each piece checks for room once and is copied in place, with no temporary
// strings, and the key of each value is kept as a view for the error's JSON
// pointer rather than copied.
#pragma once

#include "io/JsonTree.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace lumstylemodel::io::detail {

class JsonWriter {
public:
    enum class Layout : std::uint8_t {
        Expanded,
        Inline
    };

    // expectedBytes: room to set aside at once (the text grows as needed).
    explicit JsonWriter(std::size_t expectedBytes = 0, JsonLimits const &limits = JsonLimits());
    JsonWriter(JsonWriter const &) = delete;
    JsonWriter &operator=(JsonWriter const &) = delete;

    void BeginObject(Layout layout) { Begin('{', true, layout); }
    void EndObject() { End('}'); }
    void BeginArray(Layout layout) { Begin('[', false, layout); }
    void EndArray() { End(']'); }
    // The key of the next value: plain ASCII names of the format or valid
    // UTF-8 texts. The writer keeps a view of it for the JSON pointer of an
    // error, so its text must stay valid as long as the writer is in use
    // (literals, names held by the document); CopyKey for a key made on the
    // spot.
    void Key(std::string_view key) {
        m_pendingKeyData = key.data();
        m_pendingKeySize = key.size();
    }
    void CopyKey(std::string key) { Key(m_copiedKeys.emplace_back(std::move(key))); }

    void Null() {
        BeforeValue();
        PutLiteral("null");
    }
    void Bool(bool value) {
        BeforeValue();
        if (value)
            PutLiteral("true");
        else
            PutLiteral("false");
    }
    void Int(std::int64_t value);
    void UInt(std::uint64_t value);
    void Double(double value);
    void Float(float value);
    // Valid UTF-8.
    void String(std::string_view utf8) {
        BeforeValue();
        PutQuoted(utf8);
    }
    // UTF-16; an unpaired surrogate raises StyleDocumentError (Unrepresentable).
    void String(std::u16string_view utf16);
    // A value already written as JSON text (inline).
    void Raw(std::string_view json) {
        BeforeValue();
        Put(json);
    }
    // Ends the document with a line break.
    void Finish();
    // The text written; the writer is spent.
    std::string Take();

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
        char const *keyData; // the key of the object's last value
        std::uint32_t count;
        bool object;
        Layout layout;
        std::size_t keySize;
    };

public:
    // Room beyond what a piece needs, which the writer may fill with bytes it
    // then writes over: the line break and indent go as one fixed-size block.
    static constexpr std::size_t sm_slack = 32;

private:
    // Room for `bytes` more at the cursor, and the slack.
    char *Room(std::size_t bytes) {
        if (static_cast<std::size_t>(m_end - m_cursor) < bytes + sm_slack) [[unlikely]]
            Grow(bytes + sm_slack);
        return m_cursor;
    }
    void Put(std::string_view text) {
        std::memcpy(Room(text.size()), text.data(), text.size());
        m_cursor += text.size();
    }
    template <std::size_t N>
    void PutLiteral(char const (&text)[N]) {
        std::memcpy(Room(N - 1), text, N - 1);
        m_cursor += N - 1;
    }
    std::size_t Size() const { return static_cast<std::size_t>(m_cursor - m_text.data()); }

    // The separator, line break and key before a value, after the checks of
    // the limits (before each value, so at most one value's text lies beyond
    // the byte limit when it is found).
    void BeforeValue();
    void Begin(char bracket, bool object, Layout layout);
    void End(char bracket);
    void Indent(std::size_t depth);
    // '"', the text with its escapes, '"'.
    void PutQuoted(std::string_view utf8);
    void PutEscaped(std::string_view utf8);
    void PutQuotedEscaped(std::string_view utf8);

    void Grow(std::size_t bytes);
    [[noreturn]] void FailSize() const;
    [[noreturn]] void FailNodes() const;
    [[noreturn]] void FailContainerSize(Frame const &frame) const;

    // m_text's size is the room taken so far (its capacity is reserved
    // ahead); the text written ends at m_cursor.
    std::string m_text;
    char *m_cursor;
    char *m_end;
    JsonLimits m_limits;
    std::size_t m_values = 0;
    // The open containers, m_frames[0, m_depth); kept when closed, so that
    // opening one again costs no allocation.
    std::vector<Frame> m_frames;
    std::size_t m_depth = 0;
    // The key's two words are stored and loaded one by one, never as one
    // 16-byte move: Key() has just stored them, and a wider load of two
    // narrower stores stalls until they reach the cache. Hence also the
    // frame's key is kept in two members apart.
    char const *m_pendingKeyData = nullptr;
    std::deque<std::string> m_copiedKeys; // a deque: its strings never move
    std::size_t m_pendingKeySize = 0;
    std::size_t m_expandedDepth = 0;
};

} // namespace lumstylemodel::io::detail
