/*
 * Checks that a StyleDocumentError joins its parts into one message and keeps each part for
 * callers. The first test traces the message layout across error kinds. The second throws the
 * error as its base type, reads every part back, and checks one kind's printable name.
 */
#include <lumstylemodel/io/StyleDocumentError.h>

#include <gtest/gtest.h>

namespace {

using lumstylemodel::io::StyleDocumentError;
using Kind = StyleDocumentError::Kind;

TEST(StyleDocumentErrorTest, TheMessageNamesDocumentPlacePointerProblemAndExpectation) {
    // Each case pairs a built error with the message it must give. The cases show the layout
    // rules: an empty document name drops the leading "name:line:column:" part, line and column 0
    // drop the position, an empty pointer prints as "(document)", and an empty expectation drops
    // "; expected ...".
    struct Case {
        StyleDocumentError error;
        char const *message;
    } const cases[] = {
        {StyleDocumentError(Kind::Type, "a.json", 3, 7, 40, "/layers/0", "found a string", "an object"),
         "a.json:3:7: /layers/0: found a string; expected an object"},
        {StyleDocumentError(Kind::Syntax, "a.json", 1, 1, 0, "", "unexpected end of input", ""),
         "a.json:1:1: (document): unexpected end of input"},
        {StyleDocumentError(Kind::Unrepresentable, "", 0, 0, 0, "/layers/0/name", "an unpaired surrogate", "text"),
         "/layers/0/name: an unpaired surrogate; expected text"},
        {StyleDocumentError(Kind::File, "x.json", 0, 0, 0, "", "cannot open the file", "a readable file"),
         "x.json: (document): cannot open the file; expected a readable file"},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.message);
        // what() and GetMessage() are both checked, so the narrow message and the TString message
        // must match byte for byte once the latter is turned back into UTF-8.
        EXPECT_STREQ(c.error.what(), c.message);
        EXPECT_EQ(c.error.GetMessage().ToUtf8(), c.message);
    }
}

TEST(StyleDocumentErrorTest, IsALumoraExceptionWithItsPartsAtHand) {
    try {
        throw StyleDocumentError(Kind::OutOfRange, "d.json", 2, 5, 17, "/version", "too big", "1");
    } catch (LumoraException const &caught) {
        // A dynamic_cast to a reference throws std::bad_cast if the caught object is not a
        // StyleDocumentError, so a wrong type fails the test instead of passing unnoticed.
        auto const &error = dynamic_cast<StyleDocumentError const &>(caught);
        EXPECT_EQ(error.GetKind(), Kind::OutOfRange);
        EXPECT_EQ(error.GetDocument(), "d.json");
        EXPECT_EQ(error.GetLine(), 2u);
        EXPECT_EQ(error.GetColumn(), 5u);
        EXPECT_EQ(error.GetOffset(), 17u);
        EXPECT_EQ(error.GetPointer(), "/version");
        EXPECT_EQ(error.GetProblem(), "too big");
        EXPECT_EQ(error.GetExpected(), "1");
    }
    EXPECT_STREQ(StyleDocumentError::KindName(Kind::UnknownWord), "unknown-word");
}

} // namespace
