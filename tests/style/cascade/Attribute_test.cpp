/*
 * Checks the behaviour shared by every Attribute through the PlainRule and PlainEncoding kinds:
 * equality, the getters that forward to the selector, cloning, casts to a kind, and the
 * StyleThemeProvider copy. Equality looks at the selector, importance and ID, but not at whether
 * the object is a rule or an encoding. A cast to the wrong kind must throw a LogicException whose
 * id, message and name differ between the mutable and const overloads. A cast to the right kind
 * returns the object itself.
 */
#include <lumstylemodel/Attribute.h>
#include <lumstylemodel/Encoding.h>
#include <lumstylemodel/foundation/Errors.h>

#include "support/LogicExceptionMatchers.h"
#include "support/PlainRules.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

StyleContext const s_selector(StyleElementPane, FieldName(u"[Region]"), FieldTypeAny);

// A rule and an encoding with the same selector and attribute compare equal, and setting
// importance or an ID breaks that.
TEST(AttributeTest, EqualityIgnoresTheKind) {
    auto rule = MakeRefCnt<PlainRule>(s_selector, StyleAttribute(4));
    auto encoding = MakeRefCnt<PlainEncoding>(s_selector, StyleAttribute(4));
    EXPECT_TRUE(*rule == *encoding);

    encoding->SetImportant(true);
    EXPECT_TRUE(*rule != *encoding);
    // Importance is reset so that the next inequality comes from the ID alone.
    encoding->SetImportant(false);

    encoding->SetID(u"legend-size");
    // The ID is stored in the selector's context, whose ID hash is then non-zero.
    EXPECT_NE(encoding->GetStyleContext().GetIdHash(), 0u);
    EXPECT_TRUE(*rule != *encoding);
}

TEST(AttributeTest, ShortcutsForwardToTheSelector) {
    StyleContext context(StyleElement(7), FieldName(u"[A]"), StyleDataClass(2), StylePseudoClass(3), FieldType(0));
    context.SetClass(u"c");
    auto rule = MakeRefCnt<PlainRule>(context, StyleAttribute(9));
    EXPECT_EQ(rule->GetElement(), 7);
    // GetName reports the element value, 7 here, just as GetElement does.
    EXPECT_EQ(rule->GetName(), 7);
    EXPECT_EQ(rule->GetDataClass(), 2);
    EXPECT_EQ(rule->GetPseudoClassName(), 3);
    EXPECT_EQ(rule->GetClassNameW(), u"c");
    EXPECT_TRUE(rule->HasClassName());
    EXPECT_TRUE(rule->HasDataClass());
    EXPECT_TRUE(rule->HasPseudoClassName());
    // No field scope was given, so this is the only Has check that reports false.
    EXPECT_FALSE(rule->HasFieldScope());
    EXPECT_TRUE(rule->HasFieldType()); // 0 is a field type, only 3 means any
    EXPECT_TRUE(rule->IsColumnSpecific());
    // A context built from an element alone leaves the field type open.
    EXPECT_FALSE(MakeRefCnt<PlainRule>(StyleContext(StyleElement(1)), StyleAttribute(1))->HasFieldType());
}

TEST(AttributeTest, CloneIsASeparateObjectWithItsOwnCount) {
    auto rule = MakeRefCnt<PlainRule>(s_selector, StyleAttribute(4));
    // The extra pointer raises the original's count to 2, so the clone's count of 1 shows that it
    // does not share the original's counter.
    RefCntPtr<PlainRule> extra = rule;
    RefCntPtr<Attribute> copy(rule->Clone());
    EXPECT_NE(copy.get(), rule.get());
    EXPECT_EQ(copy->GetReferenceCount(), 1);
    EXPECT_TRUE(*copy == *rule);
}

TEST(AttributeTest, WrongKindCastsRaiseTheirOwnErrors) {
    auto rule = MakeRefCnt<PlainRule>(s_selector, StyleAttribute(4));
    auto encoding = MakeRefCnt<PlainEncoding>(s_selector, StyleAttribute(4));
    Attribute &mutableRule = *rule;
    Attribute const &constRule = *rule;
    Attribute &mutableEncoding = *encoding;
    Attribute const &constEncoding = *encoding;

    struct Case {
        char const *name;
        std::function<void()> call;
        char16_t const *message;
        unsigned int id;
        char16_t const *errorName;
    };
    // Each wrong-kind call is listed once for the mutable overload and once for the const one, and
    // each has its own id and error name.
    Case const cases[] = {
        {"AsEncoding", [&] { mutableRule.AsEncoding(); }, u"incorrectly expecting Encoding", 0xF35C706C,
         u"LogicException_IncorrectlyExpectingEncoding_0xF35C706C"},
        {"AsEncoding const", [&] { constRule.AsEncoding(); }, u"incorrectly expecting Encoding", 0x51B69139,
         u"LogicException_IncorrectlyExpectingEncoding_0x51B69139"},
        {"AsFormat", [&] { mutableEncoding.AsFormat(); }, u"incorrectly expecting Format", 0x70187B74,
         u"LogicException_IncorrectlyExpectingFormat_0x70187B74"},
        {"AsFormat const", [&] { constEncoding.AsFormat(); }, u"incorrectly expecting Format", 0xDBE438AA,
         u"LogicException_IncorrectlyExpectingFormat_0xDBE438AA"},
    };
    for (auto const &c : cases) {
        SCOPED_TRACE(c.name);
        // Raised without a source location.
        EXPECT_LOGIC_EXCEPTION(c.call(), "", 0, c.id,
                               {.message = c.message,
                                .name = c.errorName,
                                .source = TError::ErrorSourceUsage,
                                .status = grpc::UNKNOWN});
    }
    // The right-kind cast returns the same object through both overloads.
    EXPECT_EQ(mutableEncoding.AsEncoding(), encoding.get());
    EXPECT_EQ(constEncoding.AsEncoding(), encoding.get());
    EXPECT_TRUE(encoding->IsEncoding());
    EXPECT_FALSE(encoding->IsFormat());
}

TEST(StyleThemeProviderTest, CopiesTheThemeNotTheCount) {
    auto provider = MakeRefCnt<StyleThemeProvider>();
    EXPECT_EQ(provider->GetStyleTheme(), 0);
    provider->SetStyleTheme(StyleTheme(4));
    RefCntPtr<StyleThemeProvider> extra = provider;
    // The provider's count is 2 through extra, yet the copy starts at 1, so only the theme is
    // carried over.
    RefCntPtr<StyleThemeProvider> copy(new StyleThemeProvider(*provider));
    EXPECT_EQ(copy->GetStyleTheme(), 4);
    EXPECT_EQ(copy->GetReferenceCount(), 1);
}

} // namespace
