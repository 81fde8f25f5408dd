/*
 * Checks the bundled images against a fixed manifest. Each listed file must decode at its listed
 * pixel size and contain an opaque pixel, and the Images folder must hold no file that is not
 * listed. Tab icon pairs must be drawn in one grey and one red ink, and two stretchable
 * backgrounds must keep their edge lines at given pixels. Helpers resolve names under
 * appResourcesFolder()/Images and pack pixels into 0xRRGGBB values for comparison.
 */
#include <array>
#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

#include "UIKit/UIImage.h"
#include "support/AppResources.h"

namespace {

struct ExpectedImage {
    const char* name;
    int width;
    int height;
};

const std::vector<ExpectedImage>& expectedImages() {
    // Built once as a function-local static. A file added to Images needs an entry here, or
    // DirectoryHoldsNoUnlistedPictures fails.
    static const std::vector<ExpectedImage> images = {
        {"home@2x.png", 50, 50},
        {"home_h@2x.png", 50, 50},
        {"project@2x.png", 50, 50},
        {"project_h@2x.png", 50, 50},
        {"carivo@2x.png", 50, 50},
        {"carivo_h@2x.png", 50, 50},
        {"my@2x.png", 50, 50},
        {"my_h@2x.png", 50, 50},
        {"home_logo@2x.png", 160, 44},
        {"share_logo.png", 120, 120},
        {"share_icon@2x.png", 44, 44},
        {"like@2x.png", 44, 44},
        {"like_h@2x.png", 44, 44},
        {"face.png", 120, 120},
        {"footer.png", 750, 40},
        {"content_border.png", 40, 40},
        {"class_bar_bg.png", 20, 80},
        {"sort_down_arrow_gray.png", 20, 12},
        {"sort_down_arrow_red.png", 20, 12},
        {"check_box@2x.png", 40, 40},
        {"check_box_selected@2x.png", 40, 40},
        {"qq_login@2x.png", 100, 100},
        {"wx_login@2x.png", 100, 100},
        {"wb_login@2x.png", 100, 100},
        {"login_sep.png", 500, 2},
        {"alipay_icon.png", 60, 60},
        {"wx_pay_icon.png", 60, 60},
        {"carivo1.png", 60, 60},
        {"carivo2.png", 60, 60},
        {"carivo3.png", 60, 60},
        {"carivo4.png", 60, 60},
        {"carivo5.png", 60, 60},
        {"my1.png", 44, 44},
        {"my2.png", 44, 44},
        {"my4.png", 44, 44},
        {"my5.png", 44, 44},
        {"placeholder.png", 300, 200},
        {"img48.png", 48, 48},
        {"acces48.png", 48, 48},
    };
    return images;
}

std::filesystem::path imagesDirectory() { return std::filesystem::path(appResourcesFolder()) / "Images"; }

std::shared_ptr<UIImage> loadImage(const std::string& name) {
    return UIImage::imageWithContentsOfFile((imagesDirectory() / name).string());
}

uint32_t rgbAt(const UIImage& image, int x, int y) {
    auto p = image.rgbaAt(x, y);
    // Drops alpha and packs RGB: r=0xDD, g=0x27, b=0x27 gives 0xDD2727.
    return (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
}

// The colour of the fully opaque pixels; fails when they are missing or not all of one colour.
uint32_t solidInkColor(const UIImage& image) {
    // Only pixels with alpha 255 are counted, so semi-transparent edge pixels never count as a
    // second colour.
    std::set<uint32_t> colors;
    for (int y = 0; y < image.pixelHeight(); ++y)
        for (int x = 0; x < image.pixelWidth(); ++x)
            if (image.rgbaAt(x, y)[3] == 255) colors.insert(rgbAt(image, x, y));
    EXPECT_EQ(colors.size(), 1u);
    // Returns 0 when no pixel is opaque, so the caller's comparison fails. With several colours it
    // returns the smallest packed value.
    return colors.empty() ? 0 : *colors.begin();
}

}  // namespace

TEST(ResourceImages, EveryImageDecodesAtItsPixelSizeAndShowsSomething) {
    for (const auto& expected : expectedImages()) {
        SCOPED_TRACE(expected.name);
        auto image = loadImage(expected.name);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->pixelWidth(), expected.width);
        EXPECT_EQ(image->pixelHeight(), expected.height);
        bool anyOpaque = false;
        // Both loops stop at the first fully opaque pixel.
        for (int y = 0; y < image->pixelHeight() && !anyOpaque; ++y)
            for (int x = 0; x < image->pixelWidth() && !anyOpaque; ++x) anyOpaque = image->rgbaAt(x, y)[3] == 255;
        EXPECT_TRUE(anyOpaque);
    }
}

TEST(ResourceImages, DirectoryHoldsNoUnlistedPictures) {
    std::set<std::string> expected;
    for (const auto& image : expectedImages()) expected.insert(image.name);
    // Compares bare filenames, so any directory entry, including a subfolder, must be listed by
    // name.
    for (const auto& entry : std::filesystem::directory_iterator(imagesDirectory()))
        EXPECT_TRUE(expected.count(entry.path().filename().string())) << entry.path().filename();
}

TEST(ResourceImages, TabIconsAreGreyWhenInactiveAndRedWhenSelected) {
    for (const std::string tab : {"home", "project", "carivo", "my"}) {
        SCOPED_TRACE(tab);
        auto normal = loadImage(tab + "@2x.png");
        auto selected = loadImage(tab + "_h@2x.png");
        ASSERT_TRUE(normal && selected);
        // 0x6C7A81 is the grey ink of an inactive icon and 0xDD2727 the red ink of a selected one,
        // as the test name states.
        EXPECT_EQ(solidInkColor(*normal), 0x6C7A81u);
        EXPECT_EQ(solidInkColor(*selected), 0xDD2727u);
    }
}

TEST(ResourceImages, StretchableBackgroundsKeepTheirLinesAtTheEdges) {
    auto border = loadImage("content_border.png");
    ASSERT_TRUE(border);
    // In the 40×40 border, the centre pixel (20,20) is opaque white, while the left edge (x=0) and
    // the bottom row (y=39) are 0xCDCDCD.
    EXPECT_EQ(rgbAt(*border, 20, 20), 0xFFFFFFu);
    EXPECT_EQ(border->rgbaAt(20, 20)[3], 255);
    EXPECT_EQ(rgbAt(*border, 0, 20), 0xCDCDCDu);
    EXPECT_EQ(rgbAt(*border, 20, 39), 0xCDCDCDu);

    auto classBar = loadImage("class_bar_bg.png");
    ASSERT_TRUE(classBar);
    // The 20×80 bar is checked at both its outer columns: rows 0 through 77 at the sampled points
    // are white, and the last two rows, 78 and 79, are opaque 0xCDCDCD.
    for (int x : {0, 19}) {
        EXPECT_EQ(rgbAt(*classBar, x, 0), 0xFFFFFFu);
        EXPECT_EQ(rgbAt(*classBar, x, 77), 0xFFFFFFu);
        EXPECT_EQ(rgbAt(*classBar, x, 78), 0xCDCDCDu);
        EXPECT_EQ(rgbAt(*classBar, x, 79), 0xCDCDCDu);
        EXPECT_EQ(classBar->rgbaAt(x, 79)[3], 255);
    }
}
