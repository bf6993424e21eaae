// Out-of-memory injection for tests, through the library's allocation hook.
//
//   testalloc::ForEachAllocationFailure(
//       [&] { context.SetFieldNames(names); },
//       [&] { EXPECT_EQ(context, before); });   // after every failed run
//
// A ScopedAllocationFailure makes the nth allocation of its own thread fail
// (std::bad_alloc from operator new), counting from its construction. In the
// default build the library's operator new asks the hook; in sanitizer builds
// the test programs forward their operator new to the library's allocator
// (AllocationOperators.cpp), so the injection reaches everything alike.
#pragma once

#include <lumstylemodel/foundation/Memory.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <new>

namespace testalloc {

namespace detail {
inline thread_local std::uint64_t t_countdown = 0; // 0: nothing armed on this thread
inline thread_local bool t_failed = false;

inline bool FailNth(std::size_t) {
    if (t_countdown == 0)
        return false;
    if (--t_countdown != 0)
        return false;
    t_failed = true;
    return true;
}
} // namespace detail

class ScopedAllocationFailure {
public:
    explicit ScopedAllocationFailure(std::uint64_t nth) {
        detail::t_countdown = nth;
        detail::t_failed = false;
        TSetAllocationFailureHook(&detail::FailNth);
    }
    ~ScopedAllocationFailure() {
        TSetAllocationFailureHook(nullptr);
        detail::t_countdown = 0;
    }
    ScopedAllocationFailure(ScopedAllocationFailure const &) = delete;
    ScopedAllocationFailure &operator=(ScopedAllocationFailure const &) = delete;

    // Whether the armed allocation has been reached and refused.
    bool HasFailed() const { return detail::t_failed; }
};

// Runs action again and again, failing its 1st, 2nd, 3rd ... allocation,
// until one run allocates no more than it is allowed to and completes. After
// every run that raised std::bad_alloc it calls afterFailure, which checks
// that the objects are as they were. Returns the number of failed runs; a
// run that raises something else fails the test.
template <class Action, class AfterFailure>
int ForEachAllocationFailure(Action &&action, AfterFailure &&afterFailure) {
    constexpr int maxRuns = 100000;
    for (int nth = 1; nth <= maxRuns; ++nth) {
        bool raised = false;
        {
            ScopedAllocationFailure failure(static_cast<std::uint64_t>(nth));
            try {
                action();
            } catch (std::bad_alloc const &) {
                raised = true;
            }
            if (!failure.HasFailed()) {
                EXPECT_FALSE(raised) << "bad_alloc without an injected failure";
                return nth - 1;
            }
        }
        if (!raised) {
            ADD_FAILURE() << "allocation " << nth << " failed and the action swallowed it";
            return nth;
        }
        afterFailure();
        if (testing::Test::HasFailure())
            return nth;
    }
    ADD_FAILURE() << "the action never completed";
    return maxRuns;
}

} // namespace testalloc
