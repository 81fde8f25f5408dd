/*
 * Tests the image cache and the path and bundle helpers it uses. Pictures are saved as JPEG files
 * named by the MD5 hex of their address under the caches folder. They are read back after a
 * simulated restart, optionally shrunk with maxImage, and loaded asynchronously with the answer
 * delivered on the main run loop. Damaged files are moved aside and logged, and addresses with no
 * cache path are answered at once with nothing. The remaining tests cover colour images, the app's
 * folders, Info.plist values, the skip-backup mark and reaching the root controller through the
 * delegate's window.
 */
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <string>

#include "Common/ApplicationPaths.h"
#include "Common/ImageCache.h"
#include "Foundation/NSDigest.h"
#include "Foundation/NSFileManager.h"
#include "Foundation/NSPathUtilities.h"
#include "Foundation/NSRunLoop.h"
#include "UIKit/NSBundle.h"
#include "UIKit/UIApplication.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIImage.h"
#include "UIKit/UIViewController.h"
#include "UIKit/UIWindow.h"
#include "support/AppResources.h"
#include "support/CapturedLog.h"
#include "support/TestHome.h"

namespace {

// Builds a uniformly coloured image of the given size for the tests to scale, save and load.
std::shared_ptr<UIImage> solidImage(double width, double height, std::shared_ptr<UIColor> color) {
    return UIImage::imageWithColor(std::move(color), {width, height});
}

// Requires the top byte of every 32-bit pixel to be 0xFF; a single pixel below that makes the
// image count as not opaque.
bool isOpaque(const UIImage& image) {
    for (uint32_t pixel : image.pixels())
        if ((pixel >> 24) != 0xFF) return false;
    return true;
}

class ImageCacheTest : public CarivoTestCase {
protected:
    // Clears the main bundle path and the shared application state that some tests set, before the
    // base fixture's own teardown.
    void TearDown() override {
        NSBundle::setMainBundlePath("");
        UIApplication::resetForTesting();
        CarivoTestCase::TearDown();
    }

    std::string imageFolder() const { return NSCachesDirectory() + "/ImageCache"; }
    // Switching to the same home again stands in for an app restart in the save test, so the later
    // load must find the written file.
    void restart() { switchHome(testHome()); }

    NSFileManager& files = NSFileManager::defaultManager();
    const std::string address = "http://127.0.0.1:8080/images/project-1001.png";
};

TEST_F(ImageCacheTest, MaxImageLimitsOnlyTheSideThatDecides) {
    // A bound as large as a float can hold must still leave the image as it is.
    const double largestFloat = std::numeric_limits<float>::max();
    struct Case {
        CGSize image;
        CGSize bound;
        CGSize expected;
        bool unchanged;
    };
    // The longer side decides which bound applies, and a square uses the height. Example: 400x200
    // in width 100 scales by 100/400 = 0.25 to 100x50, while the height bound of 10 in the second
    // row is ignored.
    const Case cases[] = {
        {{400, 200}, {100, 1000}, {100, 50}, false},   // wide: width bound applies
        {{400, 200}, {1000, 10}, {400, 200}, true},    // wide: height bound ignored
        {{200, 400}, {10, 100}, {50, 100}, false},     // tall: height bound applies, width ignored
        {{300, 300}, {100, 100}, {100, 100}, false},   // square counts as tall
        {{300, 300}, {1000, 1000}, {300, 300}, true},  // already fits
        {{400, 200}, {400, 400}, {400, 200}, true},    // equal to the bound: fits
        {{400, 200}, {largestFloat, largestFloat}, {400, 200}, true},
        {{200, 400}, {0, 0}, {200, 400}, true},  // bounds that are not positive numbers change nothing
        {{400, 200}, {-5, 100}, {400, 200}, true},
        {{400, 200}, {std::nan(""), 100}, {400, 200}, true},
    };
    for (const auto& c : cases) {
        auto image = solidImage(c.image.width, c.image.height, UIColor::redColor());
        auto limited = ImageCache::maxImage(image, c.bound);
        ASSERT_TRUE(limited);
        EXPECT_EQ(limited->size(), c.expected)
            << c.image.width << "x" << c.image.height << " in " << c.bound.width << "x" << c.bound.height;
        // An image that already fits comes back as the very same object, not a new one.
        EXPECT_EQ(limited == image, c.unchanged);
    }
}

TEST_F(ImageCacheTest, MaxImageRedrawsInPointsAtScaleOneKeepingTheColour) {
    // The image is 400x200 pixels at scale 2. It is redrawn at scale 1 for a bound 50 wide, giving
    // 50x25, and its centre pixel must keep the original colour.
    auto retina = std::make_shared<UIImage>(400, 200, std::vector<uint32_t>(400 * 200, 0xFF0000FF), 2);
    auto limited = ImageCache::maxImage(retina, {50, 1000});
    ASSERT_TRUE(limited);
    EXPECT_EQ(limited->size(), (CGSize{50, 25}));
    EXPECT_EQ(limited->scale(), 1);
    EXPECT_EQ(limited->rgbaAt(25, 12), (std::array<uint8_t, 4>{0, 0, 255, 255}));
}

TEST_F(ImageCacheTest, SavedImageIsAJPEGUnderTheAddressMD5AndSurvivesARestart) {
    auto translucent = solidImage(20, 10, UIColor::create(1, 0, 0, 0.5));
    // Half-transparent red shows that the saved file drops alpha: the image loaded back is fully
    // opaque.
    ASSERT_FALSE(isOpaque(*translucent));
    ImageCache::save(translucent, address);

    const std::string file = imageFolder() + "/" + md5Hex(address);
    auto bytes = files.contentsAtPath(file);
    ASSERT_TRUE(bytes);
    // The file must begin with the two bytes that open a JPEG.
    EXPECT_EQ(bytes->substr(0, 2), "\xFF\xD8");
    EXPECT_EQ(ApplicationPaths::imageCachePath(address), file);
    // The GIF path is the same MD5 name with ".gif" added.
    EXPECT_EQ(ApplicationPaths::gifImageCachePath(address), file + ".gif");

    // After the restart, both the existence check and the load must find the file written before
    // it.
    restart();
    EXPECT_TRUE(ApplicationPaths::imageCacheExists(address));
    auto loaded = ImageCache::loadImageFromLocalCache(address);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->size(), (CGSize{20, 10}));
    EXPECT_TRUE(isOpaque(*loaded));

    // With a 10x10 bound, the 20x10 picture is wide, so the width decides and the result is 10x5.
    auto small = ImageCache::loadImageFromLocalCache(address, {10, 10});
    ASSERT_TRUE(small);
    EXPECT_EQ(small->size(), (CGSize{10, 5}));
}

TEST_F(ImageCacheTest, SecondSaveUnderOneAddressWins) {
    ImageCache::save(solidImage(8, 8, UIColor::redColor()), address);
    ImageCache::save(solidImage(8, 8, UIColor::blueColor()), address);
    auto loaded = ImageCache::loadImageFromLocalCache(address);
    ASSERT_TRUE(loaded);
    auto pixel = loaded->rgbaAt(4, 4);
    // JPEG compression shifts colours slightly, so the pixel is checked against thresholds rather
    // than exact values.
    EXPECT_LT(pixel[0], 20);
    EXPECT_GT(pixel[2], 235);
}

TEST_F(ImageCacheTest, UnknownOrUnreadableFilesAreMisses) {
    EXPECT_FALSE(ApplicationPaths::imageCacheExists(address));
    // The image folder already exists before anything is saved.
    EXPECT_TRUE(files.fileExistsAtPath(imageFolder()));
    EXPECT_FALSE(ImageCache::loadImageFromLocalCache(address));

    const std::string path = *ApplicationPaths::imageCachePath(address);
    // A file with the right name and a JPEG's opening bytes but no real image counts as existing
    // until it is loaded.
    ASSERT_TRUE(files.createFileAtPath(path, "\xFF\xD8 not really a jpeg"));
    EXPECT_TRUE(ApplicationPaths::imageCacheExists(address));
    CapturedLog log;
    EXPECT_FALSE(ImageCache::loadImageFromLocalCache(address));
    // Moved aside, with one line in the log: the next download can be stored.
    EXPECT_FALSE(ApplicationPaths::imageCacheExists(address));
    EXPECT_EQ(files.contentsAtPath(path + ".damaged"), "\xFF\xD8 not really a jpeg");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.text().find(path), std::string::npos);

    bool called = false;
    // Starts non-null so the final check proves the callback set it to nothing.
    std::shared_ptr<UIImage> result = solidImage(1, 1, UIColor::redColor());
    ImageCache::asyncLoadImageFromLocalCache(address, [&](std::shared_ptr<UIImage> image) {
        called = true;
        result = std::move(image);
    });
    // The answer comes through the main run loop, which runs until the callback fires or the limit
    // of 60 is reached.
    EXPECT_TRUE(NSRunLoop::main().runUntil([&] { return called; }, 60));
    EXPECT_FALSE(result);
}

TEST_F(ImageCacheTest, APictureThatCannotBeStoredIsLogged) {
    const std::string path = *ApplicationPaths::imageCachePath(address);
    // A non-empty folder at the file's path stops the save from writing the picture there.
    ASSERT_TRUE(files.createDirectoryAtPath(path + "/inside", true));
    CapturedLog log;
    ImageCache::save(solidImage(4, 4, UIColor::redColor()), address);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.text().find("could not be stored in the image cache at " + path), std::string::npos) << log.text();
    EXPECT_EQ(log.text().find(address), std::string::npos);  // the address may carry a token
}

TEST_F(ImageCacheTest, AsyncLoadAnswersOnTheMainQueue) {
    ImageCache::save(solidImage(40, 20, UIColor::greenColor()), address);
    bool called = false;
    bool onMain = false;
    std::shared_ptr<UIImage> result;
    ImageCache::asyncLoadImageFromLocalCache(address, {10, 1000}, [&](std::shared_ptr<UIImage> image) {
        called = true;
        onMain = NSRunLoop::main().isMainThread();
        result = std::move(image);
    });
    // Still false right after the call: the answer is delivered later from the main run loop, not
    // inside the call.
    EXPECT_FALSE(called);
    ASSERT_TRUE(NSRunLoop::main().runUntil([&] { return called; }, 60));
    EXPECT_TRUE(onMain);
    ASSERT_TRUE(result);
    // A 40x20 picture in a bound 10 wide is wide, so it shrinks to 10x5.
    EXPECT_EQ(result->size(), (CGSize{10, 5}));
}

TEST_F(ImageCacheTest, AddressWithoutACachePathAnswersAtOnceWithNothing) {
    const std::string notUTF8 = "http://x/\xFF.png";
    // An address that is not valid UTF-8 gets no cache path, so neither the check nor the load can
    // find a file.
    EXPECT_FALSE(ApplicationPaths::imageCachePath(notUTF8));
    EXPECT_FALSE(ApplicationPaths::imageCacheExists(notUTF8));
    bool called = false;
    ImageCache::asyncLoadImageFromLocalCache(notUTF8, [&](std::shared_ptr<UIImage> image) {
        called = true;
        EXPECT_FALSE(image);
    });
    // The callback has already run without any turn of the run loop, and the save below writes
    // nothing into the folder.
    EXPECT_TRUE(called);
    ImageCache::save(solidImage(2, 2, UIColor::redColor()), notUTF8);
    EXPECT_TRUE(files.contentsOfDirectoryAtPath(imageFolder()).empty());
}

TEST_F(ImageCacheTest, ColourImagesHaveTheRectangleSizeAndNoAlpha) {
    // Only the rectangle's size is used, not its origin. The colour's 0.3 alpha is not kept, as
    // the opaque check shows.
    auto image = ImageCache::imageWithColor(UIColor::create(0, 0, 1, 0.3), CGRect{{5, 5}, {3, 2}});
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), (CGSize{3, 2}));
    EXPECT_TRUE(isOpaque(*image));

    // With no rectangle given, the image is a single pixel.
    auto dot = ImageCache::imageWithColor(UIColor::whiteColor());
    ASSERT_TRUE(dot);
    EXPECT_EQ(dot->size(), (CGSize{1, 1}));
    EXPECT_GT(dot->rgbaAt(0, 0)[0], 245);

    // An empty rectangle still gives an image object, of size 0x0.
    auto empty = ImageCache::imageWithColor(UIColor::whiteColor(), CGRect{{0, 0}, {0, 0}});
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->size(), (CGSize{0, 0}));
}

TEST_F(ImageCacheTest, FoldersLieInTheAppHome) {
    EXPECT_EQ(ApplicationPaths::documentDirectory(), NSHomeDirectory() + "/Documents");
    EXPECT_EQ(ApplicationPaths::libraryDirectory(), NSHomeDirectory() + "/Library");
    EXPECT_EQ(ApplicationPaths::cacheDirectory(), NSHomeDirectory() + "/Library/Caches");
    EXPECT_EQ(ApplicationPaths::imageCacheDirectory(), NSHomeDirectory() + "/Library/Caches/ImageCache");
    // rfind from position 0 can only match at 0, so this checks that the app home starts with the
    // test home.
    EXPECT_EQ(NSHomeDirectory().rfind(testHome(), 0), 0u);
}

TEST_F(ImageCacheTest, InfoValuesComeFromTheBundleAndAreEmptyWhenMissing) {
    NSBundle::setMainBundlePath(appResourcesFolder());
    // appResourcesFolder() supplies a bundle whose Info.plist gives these values.
    EXPECT_EQ(ApplicationPaths::appVersion(), "1.0.0");
    EXPECT_EQ(ApplicationPaths::appDisplayName(), "Carivo");
    EXPECT_EQ(ApplicationPaths::appBundleId(), "com.carivo.app");
    EXPECT_EQ(ApplicationPaths::appBundleName(), "Carivo");

    const std::string bundle = testHome() + "/OtherBundle";
    ASSERT_TRUE(files.createDirectoryAtPath(bundle, true));
    NSBundle::setMainBundlePath(bundle);
    // A bundle folder with no Info.plist yields empty strings.
    EXPECT_EQ(ApplicationPaths::appVersion(), "");

    PlistValue::Dictionary info;
    // A number where a string is expected reads as empty, while the non-ASCII display name comes
    // through unchanged.
    info.set("CFBundleName", PlistValue(int64_t{7}));
    info.set("CFBundleDisplayName", "善款");
    ASSERT_TRUE(PlistValue(info).writeToFile(bundle + "/Info.plist"));
    EXPECT_EQ(ApplicationPaths::appVersion(), "");
    EXPECT_EQ(ApplicationPaths::appBundleName(), "");
    EXPECT_EQ(ApplicationPaths::appDisplayName(), "善款");
}

TEST_F(ImageCacheTest, SkipBackupMarkNeedsAFileAndLeavesItAsItWas) {
    const std::string file = NSDocumentDirectory() + "/report.pdf";
    // Marking a missing file fails and does not create it.
    EXPECT_FALSE(ApplicationPaths::addSkipBackupAttribute(file));
    EXPECT_FALSE(files.fileExistsAtPath(file));
    ASSERT_TRUE(files.createFileAtPath(file, "pdf"));
    // Only the file's contents are checked here, not the result of the call.
    ApplicationPaths::addSkipBackupAttribute(file);
    EXPECT_EQ(files.contentsAtPath(file), "pdf");
}

// Minimal delegate whose window exists from construction but has no root controller until a test
// sets one.
class WindowedDelegate : public UIApplicationDelegate {
public:
    std::shared_ptr<UIWindow> window() const override { return window_; }
    std::shared_ptr<UIWindow> window_ = UIWindow::create({{0, 0}, {375, 667}});
};

TEST_F(ImageCacheTest, RootControllerIsReachedThroughTheDelegateWindow) {
    // With no delegate set, all three lookups give nothing.
    EXPECT_FALSE(ApplicationPaths::appDelegate());
    EXPECT_FALSE(ApplicationPaths::appWindow());
    EXPECT_FALSE(ApplicationPaths::appRootController());

    auto delegate = std::make_shared<WindowedDelegate>();
    UIApplication::sharedApplication()->setDelegate(delegate);
    EXPECT_EQ(ApplicationPaths::appWindow(), delegate->window_);
    // A window without a root controller still gives no controller.
    EXPECT_FALSE(ApplicationPaths::appRootController());

    auto root = std::make_shared<UIViewController>();
    delegate->window_->setRootViewController(root);
    EXPECT_EQ(ApplicationPaths::appRootController(), root);
}

}  // namespace
