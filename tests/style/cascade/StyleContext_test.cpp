/*
 * Checks StyleContext, the selector built from an element, field names, class, ID, data class,
 * pseudo-class, field type and field scope. The cases cover what each constructor starts from and
 * how the class, ID and field-name hashes follow their texts. They also show that equality
 * compares all eight settable components, and that the duplicate index is packed into the class
 * text and the field axis into the scope. The legend-type conversions, the state a moved-from
 * context is left in, self-assignment, and field-name changes that either complete or leave the
 * context and its hash untouched when an allocation fails are covered too.
 */
#include <lumstylemodel/StyleContext.h>
#include <lumstylemodel/foundation/Errors.h>

#include "support/AllocationFailure.h"
#include "support/LogicExceptionMatchers.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Shared field names used by most cases. Their relative order matters wherever a list of both is
// built, because the field-names hash is order-sensitive.
FieldName const s_region(u"[Region]");
FieldName const s_sales(u"[Sales]");

TEST(StyleContextTest, ConstructorsStartFromTheDefaults) {
    // With only the element given, every other component keeps its default: zero, or FieldTypeAny
    // for the field type. There is no class, ID or field name, so the OR of the three hashes is
    // zero only if each hash is zero.
    StyleContext const a(StyleElement(11));
    EXPECT_EQ(a.GetFieldType(), FieldTypeAny);
    EXPECT_EQ(a.GetDataClass(), 0);
    EXPECT_EQ(a.GetPseudoClass(), 0);
    EXPECT_EQ(a.GetFieldScope(), 0);
    EXPECT_FALSE(a.IsClassSpecific());
    EXPECT_FALSE(a.IsIDSpecific());
    EXPECT_FALSE(a.IsFieldSpecific());
    EXPECT_EQ(a.GetClassHash() | a.GetIdHash() | a.GetFieldNamesHash(), 0u);
    // Two element-only contexts are equal exactly when their elements match, so the element alone
    // already takes part in equality.
    EXPECT_EQ(a, StyleContext(StyleElement(11)));
    EXPECT_NE(a, StyleContext(StyleElement(12)));

    // The full constructor takes element, one field name, data class, pseudo-class and field type
    // in that order. The single name becomes a one-element name list.
    StyleContext const full(StyleElement(5), s_region, StyleDataClass(2), StylePseudoClass(4), FieldType(1));
    EXPECT_EQ(full.GetDataClass(), 2);
    EXPECT_EQ(full.GetPseudoClass(), 4);
    EXPECT_EQ(full.GetFieldType(), 1);
    EXPECT_EQ(full.GetFieldNames().size(), 1u);

    // The scope constructor takes a scope and a data class but leaves the field type at
    // FieldTypeAny.
    StyleContext const scoped(StyleElement(5), StyleFieldScope(2), StyleDataClass(1));
    EXPECT_EQ(scoped.GetFieldScope(), 2);
    EXPECT_EQ(scoped.GetDataClass(), 1);
    EXPECT_EQ(scoped.GetFieldType(), FieldTypeAny);
}

TEST(StyleContextTest, IndexedFieldConstructorSetsClassAndScope) {
    // The indexed name's index 3 goes into the class as the text "3" and reads back as the
    // duplicate index. Pane axis 1 is stored as field scope 2, the same mapping checked in
    // FieldAxisLivesInTheScope.
    StyleContext const query(StyleElement(12), IndexedFieldName(s_sales, 3), PaneAxis(1), FieldType(0));
    EXPECT_EQ(query.GetFieldNames(), std::vector<FieldName>{s_sales});
    EXPECT_EQ(query.GetClass(), u"3");
    EXPECT_EQ(query.GetDuplicateIndex(), 3u);
    EXPECT_EQ(query.GetFieldScope(), 2);
    EXPECT_EQ(query.GetFieldAxis(), 1);
    EXPECT_EQ(query.GetFieldType(), 0);
}

TEST(StyleContextTest, HashesFollowTheTexts) {
    StyleContext a(StyleElement(1));
    StyleContext b(StyleElement(1));
    // Hashes are derived from the texts alone: two contexts given the same class get the same
    // nonzero hash and compare class-equal.
    a.SetClass(u"hot");
    b.SetClass(u"hot");
    EXPECT_NE(a.GetClassHash(), 0u);
    EXPECT_EQ(a.GetClassHash(), b.GetClassHash());
    EXPECT_TRUE(a.IsClassEqual(b));
    // An empty class resets the hash to zero and the context stops being class-specific.
    a.SetClass(TString());
    EXPECT_EQ(a.GetClassHash(), 0u);
    EXPECT_FALSE(a.IsClassSpecific());

    a.SetID(u"legend-size");
    EXPECT_NE(a.GetIdHash(), 0u);
    // ID equality fails while only one side has the ID, and holds once both carry the same text.
    EXPECT_FALSE(a.IsIDEqual(b));
    b.SetID(u"legend-size");
    EXPECT_TRUE(a.IsIDEqual(b));
}

TEST(StyleContextTest, FieldNamesHashDependsOnOrder) {
    // The same two names in opposite order give different hashes, so the contexts are unequal.
    // Setting the list to the same order makes them equal again.
    StyleContext forward(StyleElement(1), std::vector<FieldName>{s_region, s_sales}, FieldTypeAny);
    StyleContext backward(StyleElement(1), std::vector<FieldName>{s_sales, s_region}, FieldTypeAny);
    EXPECT_NE(forward.GetFieldNamesHash(), backward.GetFieldNamesHash());
    EXPECT_FALSE(forward.AreFieldsEqual(backward));
    EXPECT_NE(forward, backward);
    backward.SetFieldNames({s_region, s_sales});
    EXPECT_TRUE(forward.AreFieldsEqual(backward));
    EXPECT_EQ(forward, backward);
}

TEST(StyleContextTest, EmptyFieldNames) {
    StyleContext single(StyleElement(1), s_region, FieldTypeAny);
    // Setting one empty name clears the field: the context is no longer field-specific and its
    // hash drops to zero.
    single.SetFieldName(FieldName());
    EXPECT_FALSE(single.IsFieldSpecific());
    EXPECT_EQ(single.GetFieldNamesHash(), 0u);

    StyleContext list(StyleElement(1));
    // A list holding one empty name behaves differently from setting one empty name: the context
    // stays field-specific with a nonzero hash.
    list.SetFieldNames({FieldName()});
    EXPECT_TRUE(list.IsFieldSpecific());
    EXPECT_NE(list.GetFieldNamesHash(), 0u);
}

TEST(StyleContextTest, EqualityNeedsEveryComponent) {
    StyleContext const base(StyleElement(11), s_region, FieldType(1));
    // Copies the base and applies one change, so each variant differs from the base in exactly one
    // component.
    auto changed = [&](auto change) {
        StyleContext other = base;
        change(other);
        return other;
    };
    StyleContext const variants[] = {
        changed([](StyleContext &c) { c.SetElement(StyleElement(12)); }),
        changed([](StyleContext &c) { c.SetDataClass(StyleDataClass(1)); }),
        changed([](StyleContext &c) { c.SetPseudoClass(StylePseudoClass(1)); }),
        changed([](StyleContext &c) { c.SetFieldType(FieldType(2)); }),
        changed([](StyleContext &c) { c.SetFieldScope(StyleFieldScope(1)); }),
        changed([](StyleContext &c) { c.SetClass(u"c"); }),
        changed([](StyleContext &c) { c.SetID(u"i"); }),
        changed([](StyleContext &c) { c.SetFieldName(s_sales); }),
    };
    // Both operators are checked so that != and == cannot disagree for any variant.
    for (std::size_t i = 0; i < std::size(variants); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(base, variants[i]);
        EXPECT_FALSE(base == variants[i]);
    }
    // A copy with no change must still equal the base, which confirms that copying keeps every
    // component.
    EXPECT_EQ(base, changed([](StyleContext &) {}));
}

TEST(StyleContextTest, DuplicateIndexLivesInTheClass) {
    StyleContext c(StyleElement(1));
    // The duplicate index is written as decimal class text (12 becomes "12") and read back by
    // parsing the class. A class that is not a number, such as "highlight", reads back as 0.
    c.SetDuplicateIndex(12);
    EXPECT_EQ(c.GetClass(), u"12");
    EXPECT_TRUE(c.IsClassSpecific());
    EXPECT_EQ(c.GetDuplicateIndex(), 12u);
    c.SetClass(u"highlight");
    EXPECT_EQ(c.GetDuplicateIndex(), 0u);
    // Index 0 still writes the text "0" rather than clearing the class.
    c.SetDuplicateIndex(0);
    EXPECT_EQ(c.GetClass(), u"0");
}

TEST(StyleContextTest, FieldAxisLivesInTheScope) {
    struct Case {
        int axis;
        int scope;
        int readBack;
    };
    // Each row is axis, expected scope, axis read back. Axis 1 gives scope 2 and axis 2 gives
    // scope 1. Any other axis, including 3 and -1, gives scope 0 and reads back as 0.
    Case const cases[] = {{1, 2, 1}, {2, 1, 2}, {0, 0, 0}, {3, 0, 0}, {-1, 0, 0}};
    for (auto const &c : cases) {
        SCOPED_TRACE(c.axis);
        StyleContext context(StyleElement(1));
        context.SetFieldAxis(PaneAxis(c.axis));
        EXPECT_EQ(context.GetFieldScope(), c.scope);
        EXPECT_EQ(context.GetFieldAxis(), c.readBack);
    }
    // A scope set directly to 3 decodes to axis 0, so only scopes 1 and 2 carry an axis.
    StyleContext other(StyleElement(1), StyleFieldScope(3));
    EXPECT_EQ(other.GetFieldAxis(), 0);
}

TEST(StyleContextTest, LegendIdsOnlyOnLegendElements) {
    // Element values 29 and 30 accept a legend ID and get the "legend-size" text.
    for (int element : {29, 30}) {
        StyleContext legend{StyleElement(element)};
        legend.SetIDAsLegendType(LegendType::Size);
        EXPECT_EQ(legend.GetID(), u"legend-size");
    }
    StyleContext other(StyleElement(28));
    other.SetID(u"kept");
    // On element 28 the call is ignored rather than clearing: the ID set earlier stays.
    other.SetIDAsLegendType(LegendType::Size);
    EXPECT_EQ(other.GetID(), u"kept");
}

TEST(StyleContextTest, LegendConversions) {
    // The words are indexed by legend-type value 0 to 4, and each conversion is checked in both
    // directions.
    char16_t const *const words[] = {u"legend-color", u"legend-shape", u"legend-size", u"legend-highlight",
                                     u"legend-map"};
    for (int type = 0; type < 5; ++type) {
        SCOPED_TRACE(type);
        EXPECT_EQ(StyleContext::ConvertLegendTypeToStyleContextID(LegendType::Enum(type)), words[type]);
        EXPECT_EQ(StyleContext::ConvertStyleContextIDToLegendType(words[type]), type);
    }
    // None converts to an empty ID. Matching is case-sensitive, so "Legend-map" and an empty ID
    // both map back to None.
    EXPECT_TRUE(StyleContext::ConvertLegendTypeToStyleContextID(LegendType::None).IsEmpty());
    EXPECT_EQ(StyleContext::ConvertStyleContextIDToLegendType(u"Legend-map"), LegendType::None);
    EXPECT_EQ(StyleContext::ConvertStyleContextIDToLegendType(TString()), LegendType::None);
}

TEST(StyleContextTest, OutOfRangeLegendTypeRaises) {
    // Values outside the enum, including negative and very large ones, raise a LogicException
    // carrying the source path, line and message shown.
    for (int type : {6, -1, 1000}) {
        SCOPED_TRACE(type);
        EXPECT_LOGIC_EXCEPTION(StyleContext::ConvertLegendTypeToStyleContextID(LegendType::Enum(type)),
                               "main/style/StyleContext", 308, 0, {.message = u"Unhandled legend type"});
    }
}

TEST(StyleContextTest, MoveLeavesTheSourceWithoutFields) {
    StyleContext source(StyleElement(1), s_region, FieldTypeAny);
    // The class is longer than the short-string buffer so that it has to live in separately
    // allocated storage when the context is moved.
    source.SetClass(u"a class text longer than the short-string buffer");
    source.SetID(u"legend-color");
    StyleContext const original = source;
    StyleContext target(std::move(source));
    EXPECT_EQ(target, original);
    // The source keeps hashes that match its now empty texts and list.
    EXPECT_EQ(source, StyleContext(StyleElement(1))); // NOLINT(bugprone-use-after-move)

    StyleContext assigned(StyleElement(2));
    source = original;
    assigned = std::move(source);
    EXPECT_EQ(assigned, original);
    EXPECT_EQ(source, StyleContext(StyleElement(1))); // NOLINT(bugprone-use-after-move)

    // Self copy-assignment and self move-assignment through a reference must leave the context
    // unchanged.
    StyleContext &self = target;
    target = self;
    EXPECT_EQ(target, original);
    target = std::move(self);
    EXPECT_EQ(target, original);
}

TEST(StyleContextTest, SetFieldNameAcceptsOneOfItsOwnNames) {
    // The long name lives outside the short-string buffer. Passing a reference to the context's
    // own list entry means SetFieldName must take its value before the list is replaced. Each of
    // the three positions is tried.
    FieldName const longName(u"[a field name longer than the short-string buffer]");
    for (std::size_t keep = 0; keep < 3; ++keep) {
        SCOPED_TRACE(keep);
        StyleContext context(StyleElement(1), std::vector<FieldName>{s_region, longName, s_sales}, FieldTypeAny);
        FieldName const expected = context.GetFieldNames()[keep];
        context.SetFieldName(context.GetFieldNames()[keep]);
        EXPECT_EQ(context, StyleContext(StyleElement(1), expected, FieldTypeAny));
    }
}

} // namespace

namespace {

// Out of memory part-way through a change of the field names leaves the
// selector as it was, hash included; a completed change has the list's hash.
TEST(StyleContextTest, FieldNameChangesAreAllOrNothing) {
    // Three names, each long enough that it needs separately allocated storage.
    std::vector<FieldName> const longer{FieldName(u"[A field name long enough to live on the heap]"),
                                        FieldName(u"[Another field name long enough for the heap]"),
                                        FieldName(u"[A third field name long enough for the heap]")};
    // Fewer names, each longer than any of the others: assigning one in place
    // needs new storage.
    std::vector<FieldName> const shorter{
        FieldName(u"[One more field name, long enough that it needs more storage than any name above]"),
        FieldName(u"[And one more field name that is long enough to need more storage than those, too]")};
    // Each case names a change to apply to a context, so the same failure checks can run over
    // every kind of change.
    struct Case {
        char const *name;
        std::function<void(StyleContext &)> change;
    };
    Case const cases[] = {
        {"names over more names", [&](StyleContext &c) { c.SetFieldNames(shorter); }},
        {"names over fewer names", [&](StyleContext &c) { c.SetFieldNames(longer); }},
        {"one name", [&](StyleContext &c) { c.SetFieldName(shorter.front()); }},
        {"one of its own names", [&](StyleContext &c) { c.SetFieldName(c.GetFieldNames().back()); }},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        // Comparing the name pointers picks the two-name list as the start only for the "names
        // over fewer names" case. Every other case starts from the three longer names.
        StyleContext context(StyleElement(11), c.name == cases[1].name ? shorter : longer, FieldType(1));
        StyleContext const before = context;
        // The helper runs the change with allocations failing in turn. After each failed attempt
        // the context must equal its copy and keep the same hash.
        testalloc::ForEachAllocationFailure([&] { c.change(context); },
                                            [&] {
                                                EXPECT_TRUE(context == before);
                                                EXPECT_EQ(context.GetFieldNamesHash(), before.GetFieldNamesHash());
                                            });
        // After the change completes, the hash must match the one a freshly constructed context
        // computes for the names it now holds, so no stale hash survives.
        EXPECT_EQ(context.GetFieldNamesHash(),
                  StyleContext(StyleElement(11), context.GetFieldNames(), FieldType(1)).GetFieldNamesHash());
    }
}

} // namespace
