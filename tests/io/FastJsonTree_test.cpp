// The two JSON readers side by side: the fast one must vouch only for texts
// that the precise one reads into the very same values, places and texts,
// and must read every document the project ships without falling back.
#include <lumstylemodel/io/StyleDocuments.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using namespace lumstylemodel::io;
using namespace std::string_literals;

// The folder of example documents, set at build time; the shipped chart styles and the example
// charts are found from it.
std::filesystem::path const s_examples = LUMSTYLEMODEL_EXAMPLE_DOCUMENTS;

std::string ReadFile(std::filesystem::path const &path) {
    // Binary mode keeps the bytes as they are, carriage returns included, so both readers see the
    // file's exact text.
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Every shipped JSON document, the default chart styles and each .json file in the two example
// folders, must be read fast and must agree.
TEST(FastJsonTreeTest, ShippedDocumentsAreReadFastIntoTheSameTree) {
    // The root is two folders above the examples folder; from it come the default chart styles and
    // the examples/charts folder.
    std::filesystem::path const root = s_examples.parent_path().parent_path();
    std::vector<std::filesystem::path> paths = {root / "chart" / "default.styles.json"};
    // Only files ending in .json are taken; the order does not matter, since each file is checked
    // on its own.
    for (auto const &folder : {s_examples, root / "examples" / "charts"})
        for (auto const &entry : std::filesystem::directory_iterator(folder))
            if (entry.path().extension() == ".json")
                paths.push_back(entry.path());
    // Guards against an empty or misplaced examples folder leaving the loop below with almost
    // nothing to check.
    ASSERT_GE(paths.size(), 6u);
    for (auto const &path : paths) {
        SCOPED_TRACE(path.string());
        // An empty text is among the malformed cases the fast reader refuses, so a shipped file
        // must not be empty.
        std::string const text = ReadFile(path);
        ASSERT_FALSE(text.empty());
        bool readFast = false;
        // An empty string means the readers agree; readFast reports whether the fast reader took
        // the text instead of leaving it to the precise one.
        EXPECT_EQ(CompareJsonReaders(text, &readFast), "");
        EXPECT_TRUE(readFast);
    }
}

// Valid texts in the forms where the two parsers' own rules differ or are
// easy to get wrong; each agrees, and the fast reader takes it unless noted.
TEST(FastJsonTreeTest, ValidTextsOfEveryFormGiveTheSameTree) {
    // readFast is the expected report: false where the fast reader must leave the text to the
    // precise one while the comparison still finds no difference.
    struct Case {
        char const *name;
        std::string text;
        bool readFast;
    } const cases[] = {
        {"blanks of every kind", " \t\r\n{ \"a\" :\t[ 1 ,\n2 ] }\r\n ", true},
        {"an array at the root", "[1, \"a\", true, false, null, {}, []]", true},
        {"a byte order mark", "\xEF\xBB\xBF{\"a\": 1}", true},
        {"integers at the edges of 64 bits",
         "[0, -0, 9223372036854775807, -9223372036854775808, 18446744073709551615]", true},
        {"integers beyond 64 bits become doubles", "[18446744073709551616, -9223372036854775809]", true},
        {"doubles", "[0.5, -0.0, 1e5, 1E+5, 2.5e-3, 1.7976931348623157e308, 4.9e-324]", true},
        {"a double too small for any: the precise reader rounds it to zero", "[1e-400]", false},
        {"plain and multi-byte texts", "{\"\xC3\xA9t\xC3\xA9\": \"\xE2\x82\xAC \xF0\x9F\x8E\xA8\"}", true},
        {"every short escape", R"({"k\"\\\/\b\f\n\r\t": "\"\\\/\b\f\n\r\t"})", true},
        {"unicode escapes and a surrogate pair", R"(["\u0041\u00e9\u20AC\ud83c\udfa8", "\u0000"])", true},
        {"escaped and plain keys side by side", R"({"a": 1, "\u0062": 2, "c": {"\n": 3}})", true},
        {"a string at the end of the text", "[\"" + std::string(100, 'x') + "\"]", true},
        {"a scalar root (no document of ours)", "\"text\"", false},
        {"64 levels of nesting", std::string(64, '[') + std::string(64, ']'), true},
    };
    // Each case is traced by its name, so a failure reports the form on which the readers
    // disagree.
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        // Starting false means a fast case passes only if the comparison sets the flag to true.
        bool readFast = false;
        EXPECT_EQ(CompareJsonReaders(c.text, &readFast), "");
        // Together with the 65-level case among the malformed texts, the 64-level case pins the
        // fast reader's nesting limit at 64.
        EXPECT_EQ(readFast, c.readFast);
    }
}

// Malformed texts and texts beyond a limit: the fast reader never vouches for
// them, and the error is the precise reader's.
TEST(FastJsonTreeTest, MalformedTextsAreLeftToThePreciseReader) {
    // Only a name and a text: the fast reader must refuse every case here, so no expected flag is
    // needed.
    struct Case {
        char const *name;
        std::string text;
    } const cases[] = {
        {"nothing", ""},
        {"blanks only", " \n "},
        {"text after the root", "{} x"},
        {"a second root", "{}{}"},
        {"a closing bracket too many", "{\"a\": 1}}"},
        {"a closing bracket of the wrong kind", "{\"a\": [1}}"},
        {"an unclosed object", "{\"a\": 1"},
        {"an unclosed string", "[\"abc"},
        {"a missing comma", "[1 2]"},
        // simdjson does not check the separators around values it was not
        // asked to read: the builder does (found by the json_readers fuzz target).
        {"a colon after a string value", R"({"format": "lumstyle": 1, "colors": {}})"},
        {"a colon after a string element", R"(["a": 1])"},
        {"a missing comma after a string value", R"({"a": "b" "c": 1})"},
        {"a missing comma after a string element", R"(["a" "b"])"},
        {"a missing comma after a literal value", R"({"a": true "c": 1})"},
        {"a missing comma after a number value", R"({"a": 1 "c": 1})"},
        {"a missing comma after an object value", R"({"a": {} "c": 1})"},
        {"the fuzz target's finding",
         R"({"format": "lumstyleersion": 1, "colors": {"a": "#0000000 "}, "kept": -2147483648}, "texts": {"b\u00e9": "\u0000"}})"},
        {"a comma for a colon", R"({"a", 1})"},
        {"two commas", R"([1,, 2])"},
        {"a comma after an opening bracket", R"([, 1])"},
        {"a missing colon", "{\"a\" 1}"},
        {"a trailing comma", "[1, 2,]"},
        {"a trailing comma in an object", "{\"a\": 1,}"},
        {"a key that is no string", "{1: 2}"},
        {"a leading zero", "[01]"},
        {"a leading plus", "[+1]"},
        {"a bare minus", "[-]"},
        {"a point without digits", "[1.]"},
        {"a fraction without an integer", "[.5]"},
        {"an exponent without digits", "[1e]"},
        {"a number beyond any double", "[1e400]"},
        {"a number glued to a word", "[12ab]"},
        {"a misspelt literal", "[tru]"},
        {"a literal glued to a word", "[nullx]"},
        {"a capital literal", "[True]"},
        {"a control character in a string", "[\"a\tb\"]"},
        {"a control character in a key", "{\"a\nb\": 1}"},
        {"an unknown escape", R"(["a\qb"])"},
        {"a short unicode escape", R"(["\u12"])"},
        {"a lone high surrogate", R"(["\ud83c"])"},
        {"a high surrogate before a plain character", R"(["\ud83cx"])"},
        {"a high surrogate before another high one", R"(["\ud83c\ud83c"])"},
        {"a lone low surrogate", R"(["\udfa8"])"},
        {"ill-formed UTF-8", "[\"\xFF\"]"},
        {"an overlong UTF-8 form", "[\"\xC0\xAF\"]"},
        {"an encoded surrogate", "[\"\xED\xA0\x80\"]"},
        {"a truncated UTF-8 sequence", "[\"\xE2\x82\"]"},
        {"UTF-8 outside a string", "[1, \xC3\xA9]"},
        {"a NUL byte", "[1]\0"s},
        {"a comment", "[1 // note\n]"},
        {"a single-quoted string", "['a']"},
        {"65 levels of nesting", std::string(65, '[') + std::string(65, ']')},
        {"a deep unclosed nest", std::string(100000, '[')},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        // Starting true means each case passes only if the comparison clears the flag, so a
        // function that leaves it alone fails.
        bool readFast = true;
        // Agreement is still required here: for these texts the comparison must find no difference
        // between the readers' outcomes.
        EXPECT_EQ(CompareJsonReaders(c.text, &readFast), "");
        EXPECT_FALSE(readFast);
    }
}

} // namespace
