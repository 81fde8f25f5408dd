#include <algorithm>
#include <cairo.h>
#include <gtest/gtest.h>
#include <vector>

#include "UIKit/BandMemory.h"
#include "UIKit/WebPageBands.h"
#include "support/TestHome.h"

namespace {

// Bands of 8 MB (8,192 pixels wide, 256 high) on a page of 100 of them, drawn as a page process would answer.
constexpr int kPixelWidth = 8192;
constexpr double kBandHeight = 256;
constexpr size_t kBandBytes = size_t{kPixelWidth} * 256 * 4;

class WebPageBandsTest : public CarivoTestCase {
protected:
    void SetUp() override {
        CarivoTestCase::SetUp();
        BandMemory::forgetKept();
        setLayout(1);
    }
    void TearDown() override {
        cairo_destroy(cr_);
        cairo_surface_destroy(target_);
        BandMemory::forgetKept();
        CarivoTestCase::TearDown();
    }

    void setLayout(uint64_t generation) {
        generation_ = generation;
        bands_.setGeometry({generation, kBandHeight, 1, kPixelWidth, 100 * kBandHeight});
    }
    static CGRect screenAt(int band) { return CGRectMake(0, band * kBandHeight + 10, 375, 2.5 * kBandHeight); }

    // Draws the screen at `band` until every band asked for it has come; the indexes asked.
    std::vector<int> showScreen(int band) {
        std::vector<int> asked;
        for (;;) {
            draw(screenAt(band));
            const auto missing = bands_.missing(screenAt(band), 4);
            if (missing.empty()) return asked;
            for (int index : missing) {
                EXPECT_TRUE(bands_.request(index).has_value());
                asked.push_back(index);
            }
            for (int index : missing) bands_.arrived(generation_, index, true, false);
        }
    }

    // What a screen shows of the bands (a few pixels of it: the bands kept follow what was drawn last).
    void draw(CGRect area) { bands_.draw(cr_, area); }

    WebPageBands bands_;
    uint64_t generation_ = 0;
    cairo_surface_t* target_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
    cairo_t* cr_ = cairo_create(target_);
};

TEST_F(WebPageBandsTest, BandsPastTheBudgetAreLetGoFarthestFirstAndAskedForAgainInView) {
    showScreen(0);
    EXPECT_EQ(bands_.heldBytes(), 4 * kBandBytes) << "three in view and the one below";
    // Scrolled down a band at a time: the memory stays within the budget, what is left behind goes.
    for (int band = 1; band <= 40; ++band) {
        showScreen(band);
        EXPECT_LE(bands_.heldBytes(), WebPageBands::kBudgetBytes) << "at band " << band;
    }
    EXPECT_TRUE(bands_.covers(screenAt(40)));
    EXPECT_EQ(showScreen(38), std::vector<int>{}) << "the nearest ones are kept";
    // Back at the top: the first bands are asked for again, nearest to the screen first.
    const auto asked = showScreen(0);
    EXPECT_EQ(std::vector<int>(asked.begin(), asked.begin() + 3), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(bands_.covers(screenAt(0)));
    EXPECT_LE(bands_.heldBytes(), WebPageBands::kBudgetBytes);

    // A new layout: the bands drawn for the one before count too, and go before the new layout's own.
    setLayout(2);
    showScreen(30);
    EXPECT_LE(bands_.heldBytes(), WebPageBands::kBudgetBytes);
    EXPECT_TRUE(bands_.covers(screenAt(30)));
}

// A screen larger than the budget keeps what it shows (and asks for no band beside it).
TEST_F(WebPageBandsTest, BandsInViewAreKeptPastTheBudget) {
    const CGRect tall = CGRectMake(0, 0, 375, 10.5 * kBandHeight);
    std::vector<int> asked;
    for (auto missing = bands_.missing(tall, 16); !missing.empty(); missing = bands_.missing(tall, 16)) {
        for (int index : missing) ASSERT_TRUE(bands_.request(index).has_value());
        draw(tall);
        for (int index : missing) bands_.arrived(generation_, index, true, false);
        asked.insert(asked.end(), missing.begin(), missing.end());
    }
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(asked, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_TRUE(bands_.covers(tall));
    EXPECT_EQ(bands_.heldBytes(), 11 * kBandBytes);
}

}  // namespace
