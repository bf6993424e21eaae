/*
 * Checks the core-data string table against its lookup. Ids must rise strictly and never equal
 * StringIdNone, and every text must be non-empty and come back from LookupTStrExported for its id.
 * StringIdNone, a negative id and ids just outside the table's range all give empty text.
 */
#include <lumstylemodel/foundation/CoreData.h>

#include "foundation/CoreDataStrings.h"

#include <gtest/gtest.h>

namespace {

TEST(CoreDataStringsTest, TableIsSortedWithUniqueIdsAndText) {
    auto const &table = lumstylemodel::detail::s_coreDataStrings;
    ASSERT_FALSE(table.empty());
    for (std::size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(table[i].id);
        EXPECT_NE(table[i].id, CoreData::StringIdNone);
        if (i > 0) {
            // A strict less-than catches both an unsorted table and a repeated id in one
            // comparison.
            EXPECT_LT(table[i - 1].id, table[i].id) << "unsorted or repeated id";
        }
        EXPECT_FALSE(TString(table[i].text).IsEmpty());
        EXPECT_EQ(CoreData::LookupTStrExported(table[i].id), TString(table[i].text));
    }
}

TEST(CoreDataStringsTest, UnknownIdsGiveEmptyText) {
    auto const &table = lumstylemodel::detail::s_coreDataStrings;
    EXPECT_TRUE(CoreData::LookupTStrExported(CoreData::StringIdNone).IsEmpty());
    // These probe one past the last id and one before the first.
    EXPECT_TRUE(CoreData::LookupTStrExported(CoreData::StringId(table.back().id + 1)).IsEmpty());
    EXPECT_TRUE(CoreData::LookupTStrExported(CoreData::StringId(table.front().id - 1)).IsEmpty());
}

TEST(CoreDataTest, UnknownIdsGiveEmptyText) {
    EXPECT_TRUE(CoreData::LookupTStrExported(CoreData::StringIdNone).IsEmpty());
    EXPECT_TRUE(CoreData::LookupTStrExported(CoreData::StringId(-5)).IsEmpty());
}

} // namespace
