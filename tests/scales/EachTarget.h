// A fixture that runs a check once per instruction set the column kernels
// were built for and this processor runs, with the kernels forced onto it.
#pragma once

#include <lumstylemodel/Scales.h>

#include "support/SessionPreferences.h"

#include <gtest/gtest.h>
#include <hwy/targets.h>

#include <cstdint>
#include <vector>

class EachTarget : public SessionPreferencesTest {
protected:
    ~EachTarget() override { hwy::SetSupportedTargetsForTest(0); }

    // This program is built with the library's compiler and Highway's default
    // target list, so its list of targets is the library's.
    template <class Check>
    void ForEachTarget(Check check) {
        std::vector<std::int64_t> const targets = hwy::SupportedAndGeneratedTargets();
        ASSERT_FALSE(targets.empty());
        for (std::int64_t target : targets) {
            hwy::SetSupportedTargetsForTest(target);
            SCOPED_TRACE(hwy::TargetName(target));
            ASSERT_STREQ(lumstylemodel::scales::ColumnInstructionSet(), hwy::TargetName(target));
            check();
        }
        hwy::SetSupportedTargetsForTest(0);
    }
};
