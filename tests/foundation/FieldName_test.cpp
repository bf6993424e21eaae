/*
 * Checks that every way of making an empty FieldName compares equal and hashes the same, and that
 * a moved-from QualifiedName is left empty and equal to a default one.
 */
#include <lumstylemodel/foundation/FieldName.h>

#include <gtest/gtest.h>

#include <utility>

namespace {

TEST(FieldNameTest, EqualityAgreesWithHashForEveryEmptyName) {
    FieldName const names[] = {FieldName(), FieldName(u""), FieldName(TString()), IndexedFieldName().GetFieldName()};
    for (FieldName const &a : names) {
        for (FieldName const &b : names) {
            EXPECT_TRUE(a.IsEmpty());
            EXPECT_EQ(a, b);
            EXPECT_EQ(a.Hash(), b.Hash());
        }
    }
    EXPECT_NE(FieldName(u"[Sales]"), FieldName());
    EXPECT_EQ(FieldName(u"[Sales]").Hash(), FieldName(TString(u"[Sales]")).Hash());
}

TEST(FieldNameTest, MovedFromNameIsTheEmptyName) {
    // The long name keeps the text out of the short-string buffer, so the move takes the heap-held
    // path.
    QualifiedName source(TString(u"[a name longer than the short-string buffer]"));
    QualifiedName const target(std::move(source));
    EXPECT_EQ(target.GetFullValue(), u"[a name longer than the short-string buffer]");
    EXPECT_TRUE(source.IsEmpty()); // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(source, QualifiedName());

    QualifiedName assigned(TString(u"[Region]"));
    source = QualifiedName(TString(u"[Sales]"));
    assigned = std::move(source);
    EXPECT_EQ(assigned.GetFullValue(), u"[Sales]");
    EXPECT_EQ(source, QualifiedName());
    QualifiedName &self = assigned;
    // Self-move-assignment must leave the value intact.
    assigned = std::move(self);
    EXPECT_EQ(assigned, QualifiedName(TString(u"[Sales]")));
}

} // namespace
