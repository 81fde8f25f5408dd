#include <cassert>
#include <gtest/gtest.h>

#include "Foundation/Check.h"

namespace {

TEST(CheckTest, AFailedCheckStopsTheProcessNamingItsPlaceMessageAndCondition) {
    const int rows = 3;
    EXPECT_DEATH(CARIVO_CHECK(rows < 2, "too many rows"),
                 "CheckTests.cpp:[0-9]+: check failed: too many rows \\(rows < 2\\)");
    CARIVO_CHECK(rows == 3, "a check that holds does nothing");
}

// The tests run in the sanitized build, which keeps assert() on whatever the build type.
TEST(CheckTest, AssertIsLiveInTheTestBuild) { EXPECT_DEATH(assert(1 + 1 == 3), "1 \\+ 1 == 3"); }

}  // namespace
