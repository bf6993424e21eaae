#include <lumstylemodel/foundation/InitOnce.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

struct Table {
    int value;
};

std::atomic<int> s_creations{0};

boost::any *CreateTable(void *context) {
    ++s_creations;
    return new boost::any(std::make_shared<Table>(Table{*static_cast<int *>(context)}));
}

void *ExtractTable(boost::any *holder) { return boost::any_cast<std::shared_ptr<Table>>(*holder).get(); }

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

} // namespace
