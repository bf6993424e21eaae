/*
 * Tests LogicException and its raising helpers through EXPECT_LOGIC_EXCEPTION, which runs a
 * statement and checks the thrown exception's file, line and error id, and optionally named fields
 * of its message and error record. The last test checks the matcher itself: gtest's spi macros
 * capture the failure text it writes when nothing is raised, when a foreign type is raised, or
 * when fields differ.
 */
#include <lumstylemodel/foundation/Errors.h>

#include "support/LogicExceptionMatchers.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(ErrorsTest, LogicExceptionCarriesLocationAndRecord) {
    EXPECT_LOGIC_EXCEPTION(ThrowLogicException("main/style/Example", 12, "x > 0",
                                               LumoraError::MakeError(0x1234ABCD, u"LogicException_LogicAssert_0x1234ABCD")),
                           "main/style/Example", 12, 0x1234ABCD,
                           {.message = u"x > 0", .name = u"LogicException_LogicAssert_0x1234ABCD"});
    // Without an error record, the exception carries id 0 and an empty name.
    EXPECT_LOGIC_EXCEPTION(ThrowLogicException("f", 1, "plain"), "f", 1, 0, {.message = u"plain", .name = u""});
    // Built directly rather than through ThrowLogicException, the exception has no source
    // location, so GetFile gives an empty string rather than null.
    LogicException const direct(u"made directly", TError::ErrorInfo());
    EXPECT_STREQ(direct.GetFile(), "");
}

TEST(ErrorsTest, WordTableErrorsAreLumoraExceptions) {
    EXPECT_THROW(Implementation::ThrowXMLEnumEncodingException(), XMLEnumEncodingException);
    EXPECT_THROW(Implementation::ThrowXMLEnumDecodingException(), XMLEnumDecodingException);
    EXPECT_THROW(Implementation::ThrowXMLEnumDecodingException(), LumoraException);
}

// The check the other tests use for LogicException records says what went wrong.
TEST(LogicExceptionMatchersTest, FailuresNameWhatHappenedInstead) {
    EXPECT_NONFATAL_FAILURE(EXPECT_LOGIC_EXCEPTION((void)0, "f", 1, 2), "it raises no exception");
    EXPECT_NONFATAL_FAILURE(EXPECT_LOGIC_EXCEPTION(throw std::out_of_range("index 9"), "f", 1, 2),
                            "it raises the wrong exception type std::out_of_range with what() \"index 9\"");
    // A thrown value not derived from std::exception gets its own message, since it has no what()
    // to report.
    EXPECT_NONFATAL_FAILURE(EXPECT_LOGIC_EXCEPTION(throw 7, "f", 1, 2), "not derived from std::exception");
    EXPECT_NONFATAL_FAILURE(EXPECT_LOGIC_EXCEPTION(ThrowLogicException("g", 3, "m"), "f", 1, 0),
                            "file is \"g\", expected \"f\"\n    line is 3, expected 1");
    // A wrong message is reported twice, as the message and as what(), because what() gives the
    // same text; the record from MakeError reports source 0.
    EXPECT_NONFATAL_FAILURE(
        EXPECT_LOGIC_EXCEPTION(ThrowLogicException("f", 1, "m", LumoraError::MakeError(5, u"n")), "f", 1, 5,
                               {.message = u"other", .name = u"n", .source = TError::ErrorSourceUsage}),
        "message is \"m\", expected \"other\"\n    what() is \"m\", expected \"other\"\n    source is 0, "
        "expected 2");
    EXPECT_FATAL_FAILURE(ASSERT_LOGIC_EXCEPTION((void)0, "f", 1, 2), "it raises no exception");
    // Passes: the record MakeError builds has the internal source and UNKNOWN status.
    EXPECT_LOGIC_EXCEPTION(ThrowLogicException("f", 1, "m", LumoraError::MakeError(5, u"n")), "f", 1, 5,
                           {.message = u"m", .name = u"n", .source = TError::ErrorSourceInternal, .status = grpc::UNKNOWN});
}

} // namespace
