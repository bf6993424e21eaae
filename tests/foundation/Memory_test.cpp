#include <lumstylemodel/foundation/Memory.h>

#include "support/AllocationFailure.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>

namespace {

constexpr std::size_t s_maxSize = std::numeric_limits<std::size_t>::max();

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

// The test programs' operator new is the library's (the library's own in the
// default build, forwarded to it in sanitizer builds).
TEST(MemoryTest, GlobalOperatorNewIsTheLibrarysCountedAllocator) {
    // Direct calls: an optimiser may drop the allocation of a new-expression
    // whose result is never used, but not a call of the function itself.
    std::uint64_t const before = TGetAllocationCount();
    void *const single = ::operator new(sizeof(int));
    void *const aligned = ::operator new(64, std::align_val_t{64});
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(aligned) % 64, 0u);
    EXPECT_EQ(TGetAllocationCount(), before + 2);
    ::operator delete(aligned, std::align_val_t{64});
    ::operator delete(single);
}

// Sizes whose rounding up to the alignment wraps around must fail, not give a
// tiny block.
TEST(MemoryTest, AlignedSizesNearTheTopRaiseBadAlloc) {
    for (std::size_t const alignment : {std::size_t{16}, std::size_t{64}, std::size_t{4096}}) {
        for (std::size_t const size : {s_maxSize, s_maxSize - 1, s_maxSize - alignment + 2}) {
            SCOPED_TRACE(testing::Message() << "size " << size << " alignment " << alignment);
            EXPECT_THROW(TAllocateAligned(size, alignment), std::bad_alloc);
            EXPECT_THROW(static_cast<void>(::operator new(size, std::align_val_t(alignment))), std::bad_alloc);
            EXPECT_THROW(static_cast<void>(::operator new[](size, std::align_val_t(alignment))), std::bad_alloc);
            EXPECT_EQ(::operator new(size, std::align_val_t(alignment), std::nothrow), nullptr);
        }
    }
    EXPECT_THROW(TAllocateAligned(8, 24), std::bad_alloc); // not a power of two
}

TEST(MemoryTest, AlignedBlocksAreAlignedAndCounted) {
    std::int64_t const live = TGetLiveAllocationCount();
    for (std::size_t const size : {std::size_t{0}, std::size_t{1}, std::size_t{100}}) {
        void *block = TAllocateAligned(size, 256);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 256, 0u);
        EXPECT_EQ(TGetLiveAllocationCount(), live + 1);
        TFree(block);
    }
    EXPECT_EQ(TGetLiveAllocationCount(), live);
}

int s_handlerCalls = 0;
void CountingHandler() { ++s_handlerCalls; }

// Restores the handler that was installed before.
struct ScopedNewHandler {
    explicit ScopedNewHandler(std::new_handler handler) : previous(std::set_new_handler(handler)) {}
    ~ScopedNewHandler() { std::set_new_handler(previous); }
    std::new_handler previous;
};

// A failed allocation calls the installed new-handler and tries again; here
// the first attempt fails and the second, after the handler, succeeds.
TEST(MemoryTest, FailedAllocationCallsTheNewHandlerAndRetries) {
    struct Case {
        char const *name;
        void *(*allocate)();
    };
    Case const cases[] = {
        {"new", [] { return ::operator new(32); }},
        {"new[]", [] { return ::operator new[](32); }},
        {"nothrow new", [] { return ::operator new(32, std::nothrow); }},
        {"aligned new", [] { return ::operator new(32, std::align_val_t(128)); }},
        {"TAllocate", [] { return TAllocate(32); }},
        {"TAllocateAligned", [] { return TAllocateAligned(32, 128); }},
    };
    ScopedNewHandler const handler(&CountingHandler);
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        s_handlerCalls = 0;
        void *block = nullptr;
        {
            testalloc::ScopedAllocationFailure const failure(1);
            block = c.allocate();
            EXPECT_TRUE(failure.HasFailed());
        }
        EXPECT_NE(block, nullptr);
        EXPECT_EQ(s_handlerCalls, 1);
        TFree(block);
    }
}

TEST(MemoryTest, WithoutANewHandlerFailureRaisesOrGivesNull) {
    ScopedNewHandler const handler(nullptr);
    {
        testalloc::ScopedAllocationFailure const failure(1);
        EXPECT_THROW(static_cast<void>(::operator new(32)), std::bad_alloc);
    }
    {
        testalloc::ScopedAllocationFailure const failure(1);
        EXPECT_EQ(::operator new(32, std::nothrow), nullptr);
    }
    {
        testalloc::ScopedAllocationFailure const failure(1);
        EXPECT_EQ(TMalloc(32), nullptr);
    }
}

// A handler that raises ends the loop with its exception.
TEST(MemoryTest, RaisingNewHandlerEndsTheRetries) {
    ScopedNewHandler const handler([] { throw std::bad_alloc(); });
    testalloc::ScopedAllocationFailure const failure(1);
    EXPECT_THROW(static_cast<void>(::operator new(32)), std::bad_alloc);
}

} // namespace
