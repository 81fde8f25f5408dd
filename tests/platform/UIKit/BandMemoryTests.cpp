/*
 * Checks when BandMemory keeps a released buffer for reuse: only after answered() was called, only
 * for a later take of the same width and height, and only up to kKeptBuffers buffers and
 * kKeptBytes bytes. The kept pool is static state, so the fixture empties it before and after each
 * test.
 */
#include <gtest/gtest.h>
#include <vector>

#include "UIKit/BandMemory.h"
#include "support/TestHome.h"

namespace {

class BandMemoryTest : public CarivoTestCase {
protected:
    void SetUp() override {
        CarivoTestCase::SetUp();
        BandMemory::forgetKept();
    }
    void TearDown() override {
        BandMemory::forgetKept();
        CarivoTestCase::TearDown();
    }
};

TEST_F(BandMemoryTest, OnlyMemoryAnsweredForIsHandedToTheNextBandOfItsSize) {
    const void* unanswered = nullptr;
    {
        BandMemory memory = BandMemory::take(64, 32);
        ASSERT_TRUE(memory);
        unanswered = memory->surface();
    }
    // The first buffer went out of scope without answered(), so nothing is kept.
    EXPECT_EQ(BandMemory::keptCount(), 0u) << "its process may still draw into it";

    const void* answered = nullptr;
    {
        BandMemory memory = BandMemory::take(64, 32);
        answered = memory->surface();
        memory.answered();
        BandMemory moved = std::move(memory);  // goes once, with its band
    }
    EXPECT_EQ(BandMemory::keptCount(), 1u);
    // The 64×16 buffer is a temporary dropped unanswered, so the pool still holds only the
    // answered 64×32 buffer.
    EXPECT_NE(BandMemory::take(64, 16)->surface(), answered) << "another size gets new memory";
    BandMemory again = BandMemory::take(64, 32);
    EXPECT_EQ(again->surface(), answered);
    // Handing out the kept buffer removes it from the pool.
    EXPECT_EQ(BandMemory::keptCount(), 0u);
    (void)unanswered;
}

TEST_F(BandMemoryTest, OnlyTheLatestFewBuffersAreKept) {
    std::vector<BandMemory> bands;
    // kKeptBuffers + 3 answered buffers of one size are released together by clear(), and the pool
    // stops at kKeptBuffers.
    for (size_t i = 0; i < BandMemory::kKeptBuffers + 3; ++i) {
        bands.push_back(BandMemory::take(16, 16));
        bands.back().answered();
    }
    bands.clear();
    EXPECT_EQ(BandMemory::keptCount(), BandMemory::kKeptBuffers);

    // Large buffers: only as many as fit the kept memory (8 MB each).
    BandMemory::forgetKept();
    for (int i = 0; i < 3; ++i) {
        bands.push_back(BandMemory::take(2048, 1024));
        bands.back().answered();
    }
    bands.clear();
    // Each 2048×1024 buffer is 2048 × 1024 × 4 = 8,388,608 bytes, so the count kept is how many
    // whole buffers of that size fit in kKeptBytes.
    EXPECT_EQ(BandMemory::keptCount(), BandMemory::kKeptBytes / (size_t{2048} * 1024 * 4));
}

}  // namespace
