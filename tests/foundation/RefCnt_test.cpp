/*
 * Tests RefCntPtr over objects derived from RefCntObject, which carry their own reference count.
 * Copies add a reference, moves transfer one, and releasing the last one destroys the object.
 * Counted records its destruction in the caller's int, so the tests can see when that happens.
 */
#include <lumstylemodel/foundation/Errors.h>
#include <lumstylemodel/foundation/RefCnt.h>

#include "support/LogicExceptionMatchers.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

class Counted : public RefCntObject {
public:
    explicit Counted(int *destroyed) : m_destroyed(destroyed) {}
    // Copying an object does not copy its count; the copy starts at one, as a test below shows.
    Counted(Counted const &) = default;
    int value = 0;

protected:
    // Protected, so code outside the hierarchy can neither delete a Counted nor declare one on the
    // stack.
    ~Counted() override { ++*m_destroyed; }

private:
    int *m_destroyed;
};

class Derived : public Counted {
public:
    using Counted::Counted;
};

TEST(RefCntTest, LastReferenceDestroysTheObject) {
    int destroyed = 0;
    {
        RefCntPtr<Counted> first = MakeRefCnt<Counted>(&destroyed);
        EXPECT_EQ(first->GetReferenceCount(), 1);
        RefCntPtr<Counted> second = first;
        EXPECT_EQ(first->GetReferenceCount(), 2);
        RefCntPtr<Counted> moved = std::move(second);
        EXPECT_FALSE(second);
        // The move took second's reference without adding one.
        EXPECT_EQ(first->GetReferenceCount(), 2);
        first.reset();
        // moved still holds a reference, so the object lives until the block ends.
        EXPECT_EQ(destroyed, 0);
    }
    EXPECT_EQ(destroyed, 1);
}

TEST(RefCntTest, CopyOfAnObjectStartsWithItsOwnCount) {
    int destroyed = 0;
    RefCntPtr<Counted> original = MakeRefCnt<Counted>(&destroyed);
    RefCntPtr<Counted> extra = original;
    RefCntPtr<Counted> copy(new Counted(*original));
    EXPECT_EQ(original->GetReferenceCount(), 2);
    EXPECT_EQ(copy->GetReferenceCount(), 1);
    *copy = *original; // assignment leaves the count alone
    EXPECT_EQ(copy->GetReferenceCount(), 1);
}

TEST(RefCntTest, ConvertsFromDerivedAndAdoptsRawPointers) {
    int destroyed = 0;
    RefCntPtr<Derived> derived = MakeRefCnt<Derived>(&destroyed);
    RefCntPtr<Counted const> base = derived;
    EXPECT_EQ(base.get(), derived.get());
    EXPECT_EQ(derived->GetReferenceCount(), 2);
    // The count lives in the object, so wrapping the raw pointer again adds a reference rather
    // than a second owner.
    RefCntPtr<Counted> adopted(derived.get());
    EXPECT_EQ(derived->GetReferenceCount(), 3);
    EXPECT_TRUE(adopted == derived);
    EXPECT_TRUE(RefCntPtr<Counted>() == nullptr);
}

TEST(RefCntTest, DereferencingAnEmptyPointerRaises) {
    RefCntPtr<Counted> empty;
    EXPECT_LOGIC_EXCEPTION((void)empty->value, "main/lumsys/RefCntPtr", 342, 0x00BF554A,
                           {.message = u"Null pointer dereferenced", .name = u"LogicException_LogicAssert_0x00BF554A"});
    EXPECT_THROW(*RefCntPtr<Counted>(nullptr), LumoraException);
}

TEST(RefCntTest, CountsAreAtomicAcrossThreads) {
    int destroyed = 0;
    RefCntPtr<Counted> shared = MakeRefCnt<Counted>(&destroyed);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&shared] {
            // Four threads copy and reset at once; a lost update would leave the count away from
            // one.
            for (int i = 0; i < 20000; ++i) {
                RefCntPtr<Counted> local = shared;
                local.reset();
            }
        });
    }
    for (auto &thread : threads)
        thread.join();
    EXPECT_EQ(shared->GetReferenceCount(), 1);
    shared.reset();
    EXPECT_EQ(destroyed, 1);
}

} // namespace
