/*
 * Checks that WebPageImages::fittedToWidth shrinks a bitmap wider than the pixel limit to that
 * width, keeps its proportions and size in points, and leaves narrower bitmaps as they are. Also
 * checks that a WebPageImages collection decodes each address once, refuses what is not a raster
 * picture, and stops taking pictures once their decoded bytes would pass its budget.
 */
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "Pages/WebPageImages.h"
#include "PictureFactory.h"
#include "UIKit/UIImage.h"

namespace {

TEST(WebPageImages, AWiderPictureIsDecodedSmallerAndKeepsItsWidthInPoints) {
    struct Case {
        std::string name;
        int width, height;
        double scale;
        int maxPixelWidth;
        int expectedPixelWidth, expectedPixelHeight;
    };
    // The height follows the width ratio, rounded: 3000 × 1001 fitted to 750 wide gives 1001 ×
    // 0.25 = 250.25, kept as 250. The 5000 × 1 strip would give 0.15, yet keeps one row.
    const std::vector<Case> cases = {
        {"narrower: as it is", 80, 40, 1, 100, 80, 40},
        {"at the width: as it is", 100, 50, 1, 100, 100, 50},
        {"wider", 400, 200, 1, 100, 100, 50},
        {"wider, of scale 2", 400, 200, 2, 100, 100, 50},
        {"a height that does not divide", 3000, 1001, 1, 750, 750, 250},
        {"a thin strip", 5000, 1, 1, 750, 750, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every pixel is the same colour, so the centre pixel of the fitted bitmap must match the
        // source's first pixel whatever the resampling.
        auto picture = std::make_shared<UIImage>(
            c.width, c.height, std::vector<uint32_t>(size_t(c.width) * c.height, 0xFF336699u), c.scale);
        auto fitted = WebPageImages::fittedToWidth(picture, c.maxPixelWidth);
        ASSERT_TRUE(fitted);
        EXPECT_EQ(fitted->pixelWidth(), c.expectedPixelWidth);
        EXPECT_EQ(fitted->pixelHeight(), c.expectedPixelHeight);
        EXPECT_DOUBLE_EQ(fitted->size().width, picture->size().width) << "its width in points stays";
        // The allowed error is one fitted pixel in points: for the 400-point-wide case fitted to
        // 100 pixels, 4 points.
        EXPECT_NEAR(fitted->size().height, picture->size().height, picture->size().width / c.expectedPixelWidth)
            << "its height within a pixel of the smaller bitmap";
        EXPECT_EQ(fitted->rgbaAt(c.expectedPixelWidth / 2, c.expectedPixelHeight / 2), picture->rgbaAt(0, 0));
    }
}

TEST(WebPageImages, APagesPicturesShareOneBudgetOfDecodedMemory) {
    // Fitted to 100 pixels wide, each takes 100 × 50 × 4 = 20,000 bytes: two fit in the budget, not three.
    WebPageImages images(50'000);
    // Renders a 400 × 200 PNG, which the collection fits to 100 × 50 pixels on decoding.
    const std::string png = PictureFactory::renderPNG(3, {400, 200});
    EXPECT_TRUE(images.add("a", png, 100));
    EXPECT_FALSE(images.add("a", png, 100)) << "once per address";
    EXPECT_FALSE(images.add("svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>", 100)) << "not a picture";
    EXPECT_TRUE(images.add("b", png, 100));
    EXPECT_FALSE(images.add("c", png, 100));
    // a and b use 40,000 of the 50,000 bytes, so a 2 × 2 picture would still fit. Its refusal
    // shows that once a picture was turned away for the budget, no later one is taken.
    EXPECT_FALSE(images.add("tiny", PictureFactory::renderPNG(3, {2, 2}), 100)) << "the budget is spent";
    ASSERT_EQ(images.all().size(), 2u);
    EXPECT_EQ(images.all().at("a")->pixelWidth(), 100);
    // The stored bitmap is 100 pixels wide but keeps the source's 400-point width.
    EXPECT_EQ(images.all().at("a")->size().width, 400);
}

}  // namespace
