/*
 * Tests InitOnce, which fills a static slot once. The creator builds a boost::any holder from a
 * context pointer, and the extractor returns the raw pointer stored in the slot. The tests cover
 * racing first calls, an extractor of the wrong type, and a creator that fills another slot first.
 * They also cover creators that ask for the slot being filled, directly or through another slot,
 * which raises a LogicException and leaves every slot involved empty.
 */
#include <lumstylemodel/foundation/Errors.h>
#include <lumstylemodel/foundation/InitOnce.h>

#include "support/LogicExceptionMatchers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

struct Table {
    int value;
};

// Counts creator calls, atomically because several threads may run CreateTable.
std::atomic<int> s_creations{0};

boost::any *CreateTable(void *context) {
    ++s_creations;
    // The context must point to an int; its value becomes the Table's value.
    return new boost::any(std::make_shared<Table>(Table{*static_cast<int *>(context)}));
}

// The shared_ptr inside the holder owns the Table; the returned pointer does not.
void *ExtractTable(boost::any *holder) { return boost::any_cast<std::shared_ptr<Table>>(*holder).get(); }

// Casts to a type the holder does not contain, so any_cast raises.
void *ExtractWrongType(boost::any *holder) { return boost::any_cast<std::shared_ptr<int>>(*holder).get(); }

TEST(InitOnceTest, CreatesOnceUnderConcurrentFirstUse) {
    static void *s_slot = nullptr;
    int context = 42;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] { InitOnce(&s_slot, &CreateTable, &context, &ExtractTable); });
    for (auto &thread : threads)
        thread.join();
    EXPECT_EQ(s_creations.load(), 1);
    ASSERT_NE(s_slot, nullptr);
    EXPECT_EQ(static_cast<Table *>(s_slot)->value, 42);

    void *const first = s_slot;
    // A later call must not create again, so the new context 7 is never read.
    context = 7;
    InitOnce(&s_slot, &CreateTable, &context, &ExtractTable);
    EXPECT_EQ(s_slot, first);
    EXPECT_EQ(s_creations.load(), 1);
}

TEST(InitOnceTest, WrongHolderTypeRaisesBadAnyCast) {
    static void *s_slot = nullptr;
    int context = 1;
    EXPECT_THROW(InitOnce(&s_slot, &CreateTable, &context, &ExtractWrongType), boost::bad_any_cast);
    EXPECT_EQ(s_slot, nullptr);
}


boost::any *HoldInt(int value) { return new boost::any(std::make_shared<int>(value)); }
void *ExtractInt(boost::any *holder) { return boost::any_cast<std::shared_ptr<int>>(*holder).get(); }
int ValueOf(void *slot) { return *static_cast<int *>(slot); }

void *s_inner = nullptr;
void *s_outer = nullptr;

boost::any *CreateInner(void *) { return HoldInt(5); }

// A creator that needs another slot first.
boost::any *CreateOuter(void *) {
    InitOnce(&s_inner, &CreateInner, nullptr, &ExtractInt);
    return HoldInt(ValueOf(s_inner) + 1);
}

TEST(InitOnceTest, CreatorMayInitialiseAnotherSlot) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] { InitOnce(&s_outer, &CreateOuter, nullptr, &ExtractInt); });
    for (auto &thread : threads)
        thread.join();
    ASSERT_NE(s_outer, nullptr);
    // 6 is the inner value 5 plus one, so the outer creator saw the inner slot already filled.
    EXPECT_EQ(ValueOf(s_outer), 6);
    EXPECT_EQ(ValueOf(s_inner), 5);
}

void *s_self = nullptr;
std::atomic<int> s_selfAttempts{0};
// When true, CreateSelf asks for its own slot while that slot is being filled.
bool s_reenter = true;

boost::any *CreateSelf(void *) {
    ++s_selfAttempts;
    if (s_reenter)
        InitOnce(&s_self, &CreateSelf, nullptr, &ExtractInt);
    return HoldInt(9);
}

void *s_cycleA = nullptr;
void *s_cycleB = nullptr;
boost::any *CreateCycleB(void *);
// CreateCycleA and CreateCycleB each ask for the other's slot, so filling either one reaches its
// own slot again.
boost::any *CreateCycleA(void *) {
    InitOnce(&s_cycleB, &CreateCycleB, nullptr, &ExtractInt);
    return HoldInt(1);
}
boost::any *CreateCycleB(void *) {
    InitOnce(&s_cycleA, &CreateCycleA, nullptr, &ExtractInt);
    return HoldInt(2);
}

TEST(InitOnceTest, CreatorThatAsksForItsOwnSlotRaises) {
    EXPECT_LOGIC_EXCEPTION(InitOnce(&s_self, &CreateSelf, nullptr, &ExtractInt), "main/lumsys/InitOnce", 36,
                           0x6E1D4B02, {.name = u"LogicException_LogicAssert_0x6E1D4B02"});
    EXPECT_EQ(s_self, nullptr);
    // The failure leaves the slot free: a creator that behaves succeeds.
    s_reenter = false;
    InitOnce(&s_self, &CreateSelf, nullptr, &ExtractInt);
    ASSERT_NE(s_self, nullptr);
    EXPECT_EQ(ValueOf(s_self), 9);

    // Through another slot's creator.
    EXPECT_LOGIC_EXCEPTION(InitOnce(&s_cycleA, &CreateCycleA, nullptr, &ExtractInt), "main/lumsys/InitOnce", 36,
                           0x6E1D4B02);
    EXPECT_EQ(s_cycleA, nullptr);
    EXPECT_EQ(s_cycleB, nullptr);
}

} // namespace
