// A word table for one enumeration: each stored value has exactly one word,
// used when the value is written to or read from a document.
//
//   EnumXMLEncoding<Rounding, TString> table(RoundingNone);
//   table[RoundingNone] = u"none";
//   table[RoundingSmall] = u"small";
//   table.Encode(RoundingSmall);            // u"small"
//   table.Decode(u"small", true);           // RoundingSmall
//   table.Decode(u"Small", false);          // RoundingNone, the default
//   table.Decode(u"Small", true);           // raises XMLEnumDecodingException
//
// Words match exactly, code unit by code unit: nothing is trimmed and letter
// case is not folded. A table is not synchronised: it must not be read while
// operator[] changes it; const use from several threads at once is safe.
#pragma once

#include <lumstylemodel/foundation/Errors.h>

#include <map>
#include <utility>
#include <vector>

template <class E, class Text>
class EnumXMLEncoding {
public:
    // An empty table whose default value is defaultValue.
    explicit EnumXMLEncoding(E defaultValue) : m_defaultValue(defaultValue) {}

    EnumXMLEncoding(EnumXMLEncoding const &) = default;
    // The source keeps its default but loses every row.
    EnumXMLEncoding(EnumXMLEncoding &&other) noexcept
        : m_words(std::exchange(other.m_words, {})), m_defaultValue(other.m_defaultValue) {}
    EnumXMLEncoding &operator=(EnumXMLEncoding const &) = default;
    EnumXMLEncoding &operator=(EnumXMLEncoding &&other) noexcept {
        if (this != &other) {
            m_words = std::exchange(other.m_words, {});
            m_defaultValue = other.m_defaultValue;
        }
        return *this;
    }
    ~EnumXMLEncoding() = default;

    // The word slot of value; a value without a row gets one with an empty word first.
    Text &operator[](E const &value) { return m_words[value]; }
    Text &operator[](E &&value) { return m_words[std::move(value)]; }

    // Raises XMLEnumEncodingException when value has no row.
    Text Encode(E value) const {
        auto const found = m_words.find(value);
        if (found == m_words.end())
            Implementation::ThrowXMLEnumEncodingException();
        return found->second;
    }

    // The first value, in ascending order, whose word equals text. An unknown
    // word raises XMLEnumDecodingException when strict, and otherwise gives the
    // default value.
    E Decode(Text const &text, bool strict) const {
        for (auto const &[value, word] : m_words) {
            if (word == text)
                return value;
        }
        if (strict)
            Implementation::ThrowXMLEnumDecodingException();
        return m_defaultValue;
    }

    E GetDefaultEncoding() const { return m_defaultValue; }

    // Every value with a row, ascending.
    std::vector<E> GetKeys() const {
        std::vector<E> keys;
        keys.reserve(m_words.size());
        for (auto const &row : m_words)
            keys.push_back(row.first);
        return keys;
    }

private:
    // Ordered by the signed value of E, which is the order of GetKeys and Decode.
    std::map<E, Text> m_words;
    E m_defaultValue;
};
