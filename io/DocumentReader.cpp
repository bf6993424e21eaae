/*
 * Reads typed values out of a parsed JsonTree, checking each node's kind and range and reporting
 * anything else through Fail or FailType with what was found and what was expected. Numbers are
 * checked against their text as written: integers by node kind and bounds, floating values by
 * parsing that text with std::from_chars. Words are looked up in a WordTable, and MatchMembers
 * maps an object's keys to a fixed key list, refusing unknown and repeated keys. Several methods
 * end in a Fail call with no return statement, so Fail and FailType must not return.
 */
#include "io/DocumentReader.h"

#include "foundation/HexDigits.h"

#include <charconv>
#include <cmath>

namespace lumstylemodel::io::detail {

namespace {

// The found part of an error message: numbers appear as written, strings cut to their first 40
// bytes with "..." before the closing quote.
std::string Describe(JsonTree const &tree, std::uint32_t index) {
    JsonNode const &node = tree[index];
    switch (node.kind) {
    case JsonKind::Null: return "null";
    case JsonKind::Boolean: return node.boolean ? "true" : "false";
    case JsonKind::Integer:
    case JsonKind::Unsigned:
    case JsonKind::Real: return "the number " + std::string(tree.Text(index));
    case JsonKind::String: {
        std::string_view const text = tree.Text(index);
        return "the string \"" + std::string(text.substr(0, 40)) + (text.size() > 40 ? "...\"" : "\"");
    }
    case JsonKind::Array: return "an array";
    case JsonKind::Object: return "an object";
    }
    return "a value";
}

// A number counts as written as an integer when its text has no '.', 'e' or 'E': "12" does, "12.0"
// and "1e3" do not.
bool IsIntegerText(std::string_view text) { return text.find_first_of(".eE") == std::string_view::npos; }

} // namespace

// The message names what the node holds; expected says what the reader wanted there.
void DocumentReader::FailType(std::uint32_t node, std::string_view expected) const {
    Fail(node, Kind::Type, "found " + Describe(m_tree, node), std::string(expected));
}

void DocumentReader::ExpectObject(std::uint32_t node, std::string_view what) const {
    if (m_tree[node].kind != JsonKind::Object)
        FailType(node, std::string(what) + " (an object)");
}

void DocumentReader::ExpectArray(std::uint32_t node, std::string_view what) const {
    if (m_tree[node].kind != JsonKind::Array)
        FailType(node, std::string(what) + " (an array)");
}

std::string_view DocumentReader::ReadUtf8(std::uint32_t node, std::string_view what) const {
    if (m_tree[node].kind != JsonKind::String)
        FailType(node, what);
    return m_tree.Text(node);
}

TString DocumentReader::ReadText(std::uint32_t node, std::string_view what) const {
    std::string_view const utf8 = ReadUtf8(node, what);
    // Most texts of style documents are ASCII: widen them in one pass.
    unsigned char bits = 0;
    for (char const c : utf8)
        bits |= static_cast<unsigned char>(c);
    if (bits >= 0x80)
        return TString::FromUtf8(utf8);
    std::u16string text(utf8.size(), u'\0');
    for (std::size_t i = 0; i < utf8.size(); ++i)
        text[i] = static_cast<char16_t>(utf8[i]);
    return TString(std::move(text));
}

bool DocumentReader::ReadBool(std::uint32_t node) const {
    if (m_tree[node].kind != JsonKind::Boolean)
        FailType(node, "true or false");
    return m_tree[node].boolean;
}

namespace {

// Built only for an error: reading must not pay for the text.
std::string IntegerRange(std::int64_t minimum, std::int64_t maximum) {
    return "an integer from " + std::to_string(minimum) + " to " + std::to_string(maximum);
}

std::string UnsignedRange(std::uint64_t maximum) { return "an integer from 0 to " + std::to_string(maximum); }

} // namespace

// A signed node passes within its bounds; an unsigned node passes only when maximum is not
// negative and it is no greater, the check on maximum keeping a negative maximum from converting
// to a huge unsigned value. Example: 300 read with bounds 0 and 255 fails as out of range,
// expecting "an integer from 0 to 255".
std::int64_t DocumentReader::ReadInteger(std::uint32_t node, std::int64_t minimum, std::int64_t maximum) const {
    JsonNode const &value = m_tree[node];
    if (value.kind == JsonKind::Integer) {
        if (value.integer >= minimum && value.integer <= maximum)
            return value.integer;
    } else if (value.kind == JsonKind::Unsigned) {
        if (maximum >= 0 && value.unsignedInteger <= static_cast<std::uint64_t>(maximum))
            return static_cast<std::int64_t>(value.unsignedInteger);
    } else if (value.kind != JsonKind::Real || !IsIntegerText(m_tree.Text(node))) {
        // nlohmann reads integers beyond 64 bits as doubles: those are out of range.
        FailType(node, IntegerRange(minimum, maximum));
    }
    // Only numbers of integer form outside the bounds reach here; a value such as 1.5 has already
    // failed as a type error.
    Fail(node, Kind::OutOfRange, "the number " + std::string(m_tree.Text(node)) + " is out of range",
         IntegerRange(minimum, maximum));
}

// Same scheme as ReadInteger with 0 as the lower bound: a signed node here is negative and only -0
// is read, as 0, so -5 fails as out of range rather than as a type error.
std::uint64_t DocumentReader::ReadUnsigned(std::uint32_t node, std::uint64_t maximum) const {
    JsonNode const &value = m_tree[node];
    if (value.kind == JsonKind::Unsigned) {
        if (value.unsignedInteger <= maximum)
            return value.unsignedInteger;
    } else if (value.kind == JsonKind::Integer) {
        // nlohmann gives non-negative integers as unsigned, so this one is negative ("-0" aside).
        if (value.integer == 0)
            return 0;
    } else if (value.kind != JsonKind::Real || !IsIntegerText(m_tree.Text(node))) {
        FailType(node, UnsignedRange(maximum));
    }
    Fail(node, Kind::OutOfRange, "the number " + std::string(m_tree.Text(node)) + " is out of range",
         UnsignedRange(maximum));
}

// Three strings stand for values JSON numbers cannot write: "nan", "inf" and "-inf"; any other
// string is a type error.
double DocumentReader::ReadDouble(std::uint32_t node) const {
    JsonNode const &value = m_tree[node];
    if (value.kind == JsonKind::String) {
        std::string_view const text = m_tree.Text(node);
        if (text == "nan")
            return std::nan("");
        if (text == "inf")
            return HUGE_VAL;
        if (text == "-inf")
            return -HUGE_VAL;
        FailType(node, "a number, or \"nan\", \"inf\" or \"-inf\"");
    }
    if (value.kind != JsonKind::Integer && value.kind != JsonKind::Unsigned && value.kind != JsonKind::Real)
        FailType(node, "a number, or \"nan\", \"inf\" or \"-inf\"");
    double result = 0;
    // The number's own text is parsed, and from_chars must use all of it; a value beyond a double,
    // such as 1e400, is reported as out of range.
    std::string_view const text = m_tree.Text(node);
    auto const [end, error] = std::from_chars(text.data(), text.data() + text.size(), result);
    if (error != std::errc() || end != text.data() + text.size())
        Fail(node, Kind::OutOfRange, "the number " + std::string(text) + " is out of range",
             "a number within the range of a double");
    return result;
}

// Like ReadDouble but into a float and with no strings accepted, so 1e39, beyond a float's range,
// fails as out of range.
float DocumentReader::ReadFloat(std::uint32_t node) const {
    JsonNode const &value = m_tree[node];
    if (value.kind != JsonKind::Integer && value.kind != JsonKind::Unsigned && value.kind != JsonKind::Real)
        FailType(node, "a number");
    float result = 0;
    std::string_view const text = m_tree.Text(node);
    auto const [end, error] = std::from_chars(text.data(), text.data() + text.size(), result);
    if (error != std::errc() || end != text.data() + text.size())
        Fail(node, Kind::OutOfRange, "the number " + std::string(text) + " is out of range",
             "a number within the range of a 32-bit float");
    return result;
}

ColorObject DocumentReader::ReadColor(std::uint32_t node) const {
    static constexpr std::string_view expected = "a colour \"#RRGGBB\" or \"#RRGGBBAA\"";
    if (m_tree[node].kind != JsonKind::String)
        FailType(node, expected);
    std::string_view const text = m_tree.Text(node);
    // Alpha starts at 255, so a "#RRGGBB" colour is opaque.
    int channels[4] = {0, 0, 0, 255};
    bool good = (text.size() == 7 || text.size() == 9) && text[0] == '#';
    // Each turn reads the hex digits at i and i + 1 into channel i / 2, so i = 1, 3, 5, 7 fill
    // red, green, blue and alpha; with a length of 7 or 9, i + 1 stays inside the text. Example:
    // "#FF8000" gives 255, 128, 0 and alpha 255.
    for (std::size_t i = 1; good && i < text.size(); i += 2) {
        int const high = lumstylemodel::detail::HexDigitValue(text[i]);
        int const low = lumstylemodel::detail::HexDigitValue(text[i + 1]);
        // A negative digit value marks a character that is not hex and ends the loop; the channel
        // written on that turn is never used.
        good = high >= 0 && low >= 0;
        channels[i / 2] = high * 16 + low;
    }
    if (!good)
        Fail(node, Kind::Invalid, "\"" + std::string(text) + "\" is not a colour", std::string(expected));
    return ColorObject::FromRGBA(channels[0], channels[1], channels[2], channels[3]);
}

std::int32_t DocumentReader::ReadWord(std::uint32_t node, WordTable const &table) const {
    if (m_tree[node].kind != JsonKind::String)
        FailType(node, "a word, one of " + table.ListWords());
    std::string_view const word = m_tree.Text(node);
    // Find gives the word's value, or nothing for a word not in the table.
    if (auto const value = table.Find(word))
        return *value;
    Fail(node, Kind::UnknownWord,
         "\"" + std::string(word) + "\" is no " + std::string(table.GetName()) + " word",
         "one of " + table.ListWords());
}

// Strings are read as words and numbers of any kind go to ReadInt32; anything else fails with both
// forms named.
std::int32_t DocumentReader::ReadWordOrInt32(std::uint32_t node, WordTable const &table) const {
    JsonKind const kind = m_tree[node].kind;
    if (kind == JsonKind::String)
        return ReadWord(node, table);
    if (kind == JsonKind::Integer || kind == JsonKind::Unsigned || kind == JsonKind::Real)
        return ReadInt32(node);
    FailType(node, "a word (" + table.ListWords() + ") or an integer");
}

// Sets found[i] to the member holding keys[i], or to sm_none when the object lacks that key.
void DocumentReader::MatchMembers(std::uint32_t object, std::string_view const *keys, std::size_t keyCount,
                                  std::uint32_t *found, std::string_view what) const {
    for (std::size_t i = 0; i < keyCount; ++i)
        found[i] = sm_none;
    // Writers put the keys in the order of the list, so the search for each
    // key starts after the previous one's place and finds it at once.
    std::size_t start = 0;
    for (std::uint32_t member = m_tree.FirstChild(object); member != sm_none; member = m_tree.NextSibling(member)) {
        std::string_view const key = m_tree.Key(member);
        // The search runs from start to the end of the list, then wraps round from 0 to start.
        // Example: with keys a, b, c and members b then a, b is found at 1 and start becomes 2; a
        // is missing from 2 on and is found at 0 after the wrap.
        std::size_t index = start;
        while (index < keyCount && keys[index] != key)
            ++index;
        if (index == keyCount) {
            index = 0;
            while (index < start && keys[index] != key)
                ++index;
            if (index == start)
                index = keyCount;
        }
        // An unknown key fails at that key, listing every allowed key in order.
        if (index == keyCount) {
            std::string list;
            for (std::size_t i = 0; i < keyCount; ++i) {
                if (i != 0)
                    list += ", ";
                list += keys[i];
            }
            m_tree.FailAtKey(member, Kind::UnknownKey,
                             "unknown key \"" + std::string(key) + "\" in " + std::string(what), "one of " + list);
        }
        // A key met twice fails at its second occurrence.
        if (found[index] != sm_none)
            m_tree.FailAtKey(member, Kind::Duplicate, "the key \"" + std::string(key) + "\" appears twice",
                             "each key once");
        found[index] = member;
        // The next search begins just after this key, so members in list order are each found on
        // the first comparison.
        start = index + 1;
    }
}

} // namespace lumstylemodel::io::detail
