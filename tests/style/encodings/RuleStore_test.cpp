/*
 * Checks IStylesAdapter, which passes field lookups and SetEncoding through to an InMemoryStyles
 * store. The fixture seeds the store with two rules, and only one of them names [Region]. Copies
 * share the store, a moved-from adapter raises on use, and move assignment swaps the two stores.
 */
#include <lumstylemodel/Encoding.h>
#include <lumstylemodel/RuleStore.h>
#include <lumstylemodel/foundation/Errors.h>

#include "support/PlainRules.h"

#include <gtest/gtest.h>

namespace {

StyleContext const s_selector(StyleElementPane, FieldName(u"[Region]"), FieldTypeAny);

class StylesAdapterTest : public testing::Test {
protected:
    StylesAdapterTest() {
        m_styles->AddRule(MakeRefCnt<PlainRule>(s_selector, StyleAttribute(4)));
        // This rule has no fields, so a [Region] lookup starts at one match.
        m_styles->AddRule(MakeRefCnt<PlainRule>(StyleContext(StyleElement(11)), StyleAttribute(4)));
    }

    RefCntPtr<InMemoryStyles> m_styles = MakeRefCnt<InMemoryStyles>();
};

TEST_F(StylesAdapterTest, ForwardsToTheStore) {
    IStylesAdapter adapter(*m_styles);
    EXPECT_EQ(adapter.FindAttributesContainingField(FieldName(u"[Region]")).size(), 1u);
    EXPECT_TRUE(adapter.FindAttributesContainingField(FieldName(u"[Other]")).empty());

    auto encoding = MakeRefCnt<PlainEncoding>(s_selector, StyleAttribute(5));
    adapter.SetEncoding(encoding);
    // The added encoding shares the [Region] selector, so the lookup now finds both it and the
    // seeded rule.
    EXPECT_EQ(adapter.FindAttributesContainingField(FieldName(u"[Region]")).size(), 2u);
    // A count of two shows the store holds its own reference besides the test's.
    EXPECT_EQ(encoding->GetReferenceCount(), 2); // ours and the store's
}

TEST_F(StylesAdapterTest, CopiesShareTheStoreAndMovedFromAdaptersRaise) {
    IStylesAdapter adapter(*m_styles);
    IStylesAdapter copy(adapter);
    copy.SetEncoding(MakeRefCnt<PlainEncoding>(s_selector, StyleAttribute(5)));
    EXPECT_EQ(adapter.FindAttributesContainingField(FieldName(u"[Region]")).size(), 2u);

    IStylesAdapter moved(std::move(adapter));
    EXPECT_EQ(moved.FindAttributesContainingField(FieldName(u"[Region]")).size(), 2u);
    // The moved-from adapter raises LogicException on lookups and on SetEncoding alike.
    EXPECT_THROW(adapter.FindAttributesContainingField(FieldName(u"[Region]")), LogicException);
    EXPECT_THROW(adapter.SetEncoding(nullptr), LogicException);
    // The store refuses a null encoding, and the count below shows nothing was added.
    EXPECT_THROW(moved.SetEncoding(nullptr), LogicException); // refused by the store, not kept
    EXPECT_EQ(moved.FindAttributesContainingField(FieldName(u"[Region]")).size(), 2u);

    auto otherStyles = MakeRefCnt<InMemoryStyles>();
    IStylesAdapter other(*otherStyles);
    // Move assignment swaps, so moved now refers to the empty otherStyles and finds nothing.
    other = std::move(moved); // swaps
    EXPECT_EQ(other.FindAttributesContainingField(FieldName(u"[Region]")).size(), 2u);
    EXPECT_TRUE(moved.FindAttributesContainingField(FieldName(u"[Region]")).empty());
}

} // namespace
