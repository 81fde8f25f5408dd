#include <cairo.h>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "Pages/BandMappings.h"
#include "UIKit/SharedPixels.h"

namespace {

// A buffer the app keeps handing out is mapped once in the process; another buffer, or the same one asked at
// another size, is not taken for it.
TEST(BandMappings, ABufferHandedOutAgainIsDrawnIntoThroughTheSameMapping) {
    BandMappings mappings;
    auto buffer = SharedPixels::create(32, 16);
    auto other = SharedPixels::create(32, 16);
    ASSERT_TRUE(buffer && other);
    ASSERT_TRUE(mappings.prepare(buffer->descriptor(), 32, 16));
    const auto* pixels = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(buffer->surface()));
    EXPECT_EQ(pixels[0], 0xFFFFFFFFu) << "made ready: painted white";
    EXPECT_EQ(pixels[32 * 16 - 1], 0xFFFFFFFFu);

    SharedPixels* first = mappings.open(buffer->descriptor(), 32, 16);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(mappings.open(buffer->descriptor(), 32, 16), first);
    EXPECT_NE(mappings.open(other->descriptor(), 32, 16), first);
    EXPECT_EQ(mappings.open(buffer->descriptor(), 32, 64), nullptr) << "larger than the buffer";
    EXPECT_EQ(mappings.count(), 2u);

    std::vector<std::unique_ptr<SharedPixels>> more;
    for (size_t i = 0; i < BandMappings::kKept + 2; ++i) {
        more.push_back(SharedPixels::create(8, 8));
        ASSERT_NE(mappings.open(more.back()->descriptor(), 8, 8), nullptr);
    }
    EXPECT_EQ(mappings.count(), BandMappings::kKept) << "only the latest are kept";

    const int side = 2048;  // 16 MB buffers: as many as the kept memory holds
    for (int i = 0; i < 6; ++i) {
        more.push_back(SharedPixels::create(side, side));
        ASSERT_NE(mappings.open(more.back()->descriptor(), side, side), nullptr);
    }
    EXPECT_EQ(mappings.count(), BandMappings::kKeptBytes / (size_t{side} * side * 4));
}

}  // namespace
