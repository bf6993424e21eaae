/*
 * Checks that THash32 gives the same value for equal input and seed and a different value for
 * another seed, and that THashCombine32 depends on order.
 */
#include <lumstylemodel/foundation/Hash.h>

#include <gtest/gtest.h>

namespace {

TEST(HashTest, StableAndOrderSensitive) {
    char16_t const text[] = u"legend-size";
    EXPECT_EQ(THash32(text, 22, 0xDEADBEEF), THash32(text, 22, 0xDEADBEEF));
    EXPECT_NE(THash32(text, 22, 0xDEADBEEF), THash32(text, 22, 0));
    unsigned const a = 0x1111, b = 0x2222;
    EXPECT_NE(THashCombine32(b, THashCombine32(a, 0)), THashCombine32(a, THashCombine32(b, 0)));
}

} // namespace
