#include <lumstylemodel/foundation/Memory.h>

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(MemoryTest, CountsAllocationsMadeThroughTheLibrary) {
    std::uint64_t const before = TGetAllocationCount();
    std::int64_t const live = TGetLiveAllocationCount();
    void *block = TMalloc(16);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(TGetAllocationCount(), before + 1);
    EXPECT_EQ(TGetLiveAllocationCount(), live + 1);
    TFree(block);
    EXPECT_EQ(TGetLiveAllocationCount(), live);
    TFree(nullptr);
}

} // namespace
