#include <lumstylemodel/foundation/Errors.h>
#include <lumstylemodel/foundation/InitOnce.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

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

TEST(InitOnce, CreatorMayInitialiseAnotherSlot) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] { InitOnce(&s_outer, &CreateOuter, nullptr, &ExtractInt); });
    for (auto &thread : threads)
        thread.join();
    ASSERT_NE(s_outer, nullptr);
    EXPECT_EQ(ValueOf(s_outer), 6);
    EXPECT_EQ(ValueOf(s_inner), 5);
}

void *s_self = nullptr;
std::atomic<int> s_selfAttempts{0};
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
boost::any *CreateCycleA(void *) {
    InitOnce(&s_cycleB, &CreateCycleB, nullptr, &ExtractInt);
    return HoldInt(1);
}
boost::any *CreateCycleB(void *) {
    InitOnce(&s_cycleA, &CreateCycleA, nullptr, &ExtractInt);
    return HoldInt(2);
}

TEST(InitOnce, CreatorThatAsksForItsOwnSlotRaises) {
    try {
        InitOnce(&s_self, &CreateSelf, nullptr, &ExtractInt);
        ADD_FAILURE() << "no exception";
    } catch (LogicException const &e) {
        EXPECT_EQ(e.GetErrorInfo().GetError().GetId(), 0x6E1D4B02u);
    }
    EXPECT_EQ(s_self, nullptr);
    // The failure leaves the slot free: a creator that behaves succeeds.
    s_reenter = false;
    InitOnce(&s_self, &CreateSelf, nullptr, &ExtractInt);
    ASSERT_NE(s_self, nullptr);
    EXPECT_EQ(ValueOf(s_self), 9);

    // Through another slot's creator.
    EXPECT_THROW(InitOnce(&s_cycleA, &CreateCycleA, nullptr, &ExtractInt), LogicException);
    EXPECT_EQ(s_cycleA, nullptr);
    EXPECT_EQ(s_cycleB, nullptr);
}

} // namespace
