#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "Pages/FamilyWatch.h"

namespace {

constexpr double kMB = 1024.0 * 1024;

// A family whose use the test sets, on a clock the test moves; checks run when the watch asks for them.
struct Family {
    double now = 1000;
    FamilyWatch::Use use{250 * kMB, 0};
    bool diskChanged = false;
    double diskBytes = 0;
    int diskMeasures = 0;

    FamilyWatch watch(FamilyWatch::Bounds bounds = {}) {
        return FamilyWatch(bounds, {[this] { return now; }, [this] { return use; }, [this] { return diskChanged; },
                                    [this] {
                                        ++diskMeasures;
                                        diskChanged = false;
                                        return diskBytes;
                                    }});
    }
};

// Runs the family for `seconds` at `cores` busy, checking when the watch asks: the seconds after which it was
// found past a bound (negative when it never was) and why.
struct Verdict {
    double after = -1;
    std::string why;
};

Verdict runFor(Family& family, FamilyWatch& watch, double seconds, double cores) {
    const double end = family.now + seconds;
    const double start = family.now;
    while (family.now < end) {
        const double gap = std::min(watch.nextCheckIn(), end - family.now);
        family.now += gap;
        family.use.processorSeconds += gap * cores;
        std::string why = watch.check();
        if (!why.empty()) return {family.now - start, why};
    }
    return {};
}

// The processor bound is a share of the machine over a recent window, not a total over the page's life: a page that
// moves within its share runs for hours, bursts of a load or a big layout pass, a page that keeps more than its
// share busy goes within about a window.
TEST(FamilyWatch, TheProcessorBoundJudgesTheRecentRate) {
    struct Phase {
        double seconds;
        double cores;
    };
    struct Case {
        std::string name;
        std::vector<Phase> phases;
        bool past;
        double within;  // seconds of the last phase by which it is found past
    };
    const std::vector<Case> cases = {
        {"a moving page for three hours", {{3 * 3600, 1.2}}, false, 0},
        {"a moving page at scale 2 for three hours", {{3 * 3600, 2.2}}, false, 0},
        {"a load on four cores, then still", {{9, 4}, {600, 0.01}}, false, 0},
        {"a big layout now and then", {{5, 4}, {60, 1}, {5, 4}, {60, 1}, {5, 4}, {600, 1}}, false, 0},
        {"four spinning workers from the start", {{600, 4}}, true, 30 * 3.0 / 4 + 1},
        {"four spinning workers after a quiet hour", {{3600, 0.2}, {600, 3.8}}, true, 30 + 1},
        {"pop-ups burning six cores after a moving minute", {{60, 2}, {600, 6}}, true, 30},
    };
    for (const Case& c : cases) {
        Family family;
        FamilyWatch watch = family.watch();
        Verdict verdict;
        for (size_t i = 0; i < c.phases.size() && verdict.after < 0; ++i)
            verdict = runFor(family, watch, c.phases[i].seconds, c.phases[i].cores);
        EXPECT_EQ(verdict.after >= 0, c.past) << c.name << " found past after " << verdict.after;
        if (c.past) {
            EXPECT_EQ(verdict.why, "processor") << c.name;
            EXPECT_LE(verdict.after, c.within) << c.name;
        }
    }
}

// Memory is read sooner the nearer the family is to its bound and the faster it grows, so a fast allocation is
// found within a tenth past the bound.
TEST(FamilyWatch, AFastAllocationIsCaughtWithinATenthPastTheMemoryBound) {
    const FamilyWatch::Bounds bounds{.memoryBytes = 1536 * kMB};
    for (const double growth : {0.25, 1.0, 2.0, 3.0}) {  // GB a second, up to the fastest a page reaches
        Family family;
        FamilyWatch watch = family.watch(bounds);
        ASSERT_TRUE(watch.check().empty());
        EXPECT_GE(watch.nextCheckIn(), 0.3) << "a still page is read seldom";
        std::string why;
        while (why.empty()) {
            const double gap = watch.nextCheckIn();
            family.now += gap;
            family.use.residentBytes += growth * 1024 * kMB * gap;
            why = watch.check();
        }
        EXPECT_EQ(why, "memory");
        EXPECT_LE(family.use.residentBytes, bounds.memoryBytes * 1.1) << growth << " GB/s";
    }
}

// The profile is measured only after the kernel said it changed, at most every few tenths of a second, and a profile
// past its bound ends the family.
TEST(FamilyWatch, TheProfileIsMeasuredWhenItChangedAndBoundsTheDisk) {
    Family family;
    FamilyWatch watch = family.watch({.diskBytes = 256 * kMB});
    for (int second = 0; second < 30; ++second) {
        family.now += watch.nextCheckIn();
        ASSERT_TRUE(watch.check().empty());
    }
    EXPECT_EQ(family.diskMeasures, 0) << "a page that writes nothing";

    std::string why;
    const double start = family.now;
    while (why.empty() && family.now - start < 60) {
        const double gap = watch.nextCheckIn();
        family.now += gap;
        family.diskBytes += 500 * kMB * gap;  // half a gigabyte a second
        family.diskChanged = true;
        why = watch.check();
    }
    EXPECT_EQ(why, "disk");
    EXPECT_LT(family.now - start, 1) << "found within a second of writing";
    EXPECT_LE(family.diskMeasures, 1 / FamilyWatch::kDiskGap + 1);
}

}  // namespace
