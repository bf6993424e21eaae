#include <lumstylemodel/HighlightAndTextEncodings.h>

#include "support/EncodingKinds.h"

#include <gtest/gtest.h>

namespace {

TEST(CategoricalHighlightEncoding, KindContract) {
    testencodings::ExpectKindContract(StyleEncodingTypeCategoricalHighlight);
}

TEST(TextEncoding, KindContract) { testencodings::ExpectKindContract(StyleEncodingTypeText); }

// Neither kind has a setting to leave at its default, so both count as customized.
TEST(HighlightAndTextEncodings, CustomizedRules) {
    using testencodings::Maker;
    using testencodings::s_nothing;
    testencodings::ExpectCustomizedRules({
        {"highlight: new", Maker<CategoricalHighlightEncoding>(), s_nothing, true},
        {"text: new", Maker<TextEncoding>(), s_nothing, true},
    });
}

} // namespace
