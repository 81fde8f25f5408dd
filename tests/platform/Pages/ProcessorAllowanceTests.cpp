#include <gtest/gtest.h>
#include <vector>

#include "Pages/ProcessorAllowance.h"

namespace {

using Work = ProcessorAllowance::Work;

// A page's layouts share their time while every band or PDF page drawn has its own: a page scrolled for long
// goes on being drawn past the layouts' time.
TEST(ProcessorAllowance, LayoutsShareTheirTimeAndEveryOtherRequestHasItsOwn) {
    double used = 0.25;  // the process's start
    std::vector<double> limits;
    ProcessorAllowance allowance({[&] { return used; }, [&](double seconds) { limits.push_back(seconds); }});
    const auto run = [&](Work work, double seconds) {
        limits.clear();
        allowance.run(work, [&] { used += seconds; });
        return limits;
    };
    EXPECT_EQ(run(Work::Layout, 4), (std::vector<double>{11, 15})) << "the load: 10 s, then the wait for the next";
    EXPECT_DOUBLE_EQ(allowance.layoutSecondsLeft(), 6);
    for (int band = 0; band < 30; ++band) run(Work::Request, 0.5);  // 15 s of bands drawn
    EXPECT_EQ(run(Work::Request, 3), (std::vector<double>{30, 33})) << "a band has 10 s of its own";
    EXPECT_EQ(run(Work::Layout, 5.5), (std::vector<double>{29, 38})) << "a resize: the 6 s left";
    EXPECT_EQ(run(Work::Layout, 1), (std::vector<double>{29, 39})) << "half a second left, rounded up";
    EXPECT_EQ(run(Work::Layout, 0), (std::vector<double>{29, 39})) << "nothing left: the next whole second";
}

}  // namespace
