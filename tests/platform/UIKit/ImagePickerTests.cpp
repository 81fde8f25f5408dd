/*
 * Tests the image picker's hand-over to its delegate. Pictures are built in memory, and the picker
 * is driven either directly through pickImage and cancel or through a TestHost window, by tapping
 * tiles and buttons and by dragging and scrolling the crop frame. Each pick is read back from the
 * recorded info dictionary. Numbered pixels let each assertion trace a crop back to its source
 * coordinates. The picker's source availability, library images and screen size are shared
 * statics, so the fixture resets them around every test.
 */
#include <array>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Testing/TestHost.h"
#include "UIKit/UIButton.h"
#include "UIKit/UIImage.h"
#include "UIKit/UIImageCropView.h"
#include "UIKit/UIImagePickerController.h"
#include "UIKit/UIScreen.h"
#include "UIKit/UITouchTracker.h"
#include "UIKit/UIWindow.h"
#include "support/TestHome.h"

namespace {

// Records what the picker hands over.
class RecordingPickerDelegate : public UIImagePickerControllerDelegate {
public:
    // Dismisses like a real delegate would, so a tile pick leaves nothing presented, while a
    // cancel only counts and leaves the picker up.
    void imagePickerController_didFinishPickingMediaWithInfo(UIImagePickerController& picker,
                                                             const UIImagePickerInfo& info) override {
        picks.push_back(info);
        picker.dismissViewControllerAnimated(false);
    }
    void imagePickerControllerDidCancel(UIImagePickerController&) override { ++cancels; }

    std::vector<UIImagePickerInfo> picks;
    int cancels = 0;
};

// Pixel (x, y) holds x + 1000 y in its low bits, so a crop can be read back.
std::shared_ptr<UIImage> numberedPicture(int width, int height) {
    std::vector<uint32_t> pixels;
    for (int y = 0; y < height; ++y) {
        // The full value is opaque alpha over x + 1000 y. Tests mask with 0xFFFFFF, which holds
        // for the sizes used here: at most 399 + 1000 * 299 = 299399.
        for (int x = 0; x < width; ++x) pixels.push_back(0xFF000000u | static_cast<uint32_t>(x + 1000 * y));
    }
    return std::make_shared<UIImage>(width, height, std::move(pixels));
}

std::shared_ptr<UIImage> imageIn(const UIImagePickerInfo& info, const std::string& key) {
    auto found = info.find(key);
    // An absent key gives nullptr. So does a value that is not a UIImage, through the dynamic
    // cast.
    return found == info.end() ? nullptr : std::dynamic_pointer_cast<UIImage>(found->second);
}

class ImagePickerTest : public CarivoTestCase {
protected:
    void SetUp() override {
        CarivoTestCase::SetUp();
        // Clears availability flags and library images a previous test may have set, before the
        // picker is built.
        UIImagePickerController::resetForTesting();
        host = std::make_unique<TestHost>();
        presenter = std::make_shared<UIViewController>();
        host->makeKeyWindow(presenter);
        picker = std::make_shared<UIImagePickerController>();
        picker->setDelegate(delegate);
    }
    void TearDown() override {
        // Releases the picker and presenter before the host that owns the key window, then resets
        // the statics again.
        picker.reset();
        presenter.reset();
        host.reset();
        UIImagePickerController::resetForTesting();
        // Undoes setSize from the screen-width test, so later tests see the default 375 by 667
        // screen.
        UIScreen::resetForTesting();
        CarivoTestCase::TearDown();
    }

    std::unique_ptr<TestHost> host;
    std::shared_ptr<UIViewController> presenter;
    std::shared_ptr<UIImagePickerController> picker;
    std::shared_ptr<RecordingPickerDelegate> delegate = std::make_shared<RecordingPickerDelegate>();
};

TEST_F(ImagePickerTest, SourcesAreAvailableUnlessATestSaysOtherwise) {
    using Source = UIImagePickerControllerSourceType;
    EXPECT_TRUE(UIImagePickerController::isSourceTypeAvailable(Source::Camera));
    EXPECT_TRUE(UIImagePickerController::isSourceTypeAvailable(Source::PhotoLibrary));
    UIImagePickerController::setSourceTypeAvailable(Source::Camera, false);
    EXPECT_FALSE(UIImagePickerController::isSourceTypeAvailable(Source::Camera));
    EXPECT_TRUE(UIImagePickerController::isSourceTypeAvailable(Source::PhotoLibrary));
}

// The 30 by 20 picture's centred square has a side of 20 and starts at x = (30 - 20) / 2 = 5. So
// its first pixel reads 5 and its last reads 24 + 1000 * 19.
TEST_F(ImagePickerTest, EditingCropsToTheCentredSquareOrTheChosenRectangle) {
    picker->setAllowsEditing(true);
    auto picture = numberedPicture(30, 20);
    picker->pickImage(picture);
    picker->pickImage(picture, CGRectMake(25, -5, 10, 10));  // clipped to x 25..29, y 0..4
    ASSERT_EQ(delegate->picks.size(), 2u);

    // The original is handed over as the same object, not a copy of its pixels.
    EXPECT_EQ(imageIn(delegate->picks[0], UIImagePickerControllerOriginalImage), picture);
    auto square = imageIn(delegate->picks[0], UIImagePickerControllerEditedImage);
    ASSERT_TRUE(square);
    EXPECT_EQ(square->pixelWidth(), 20);
    EXPECT_EQ(square->pixelHeight(), 20);
    EXPECT_EQ(square->pixels().front() & 0xFFFFFF, 5u);
    EXPECT_EQ(square->pixels().back() & 0xFFFFFF, 24u + 1000 * 19);

    auto clipped = imageIn(delegate->picks[1], UIImagePickerControllerEditedImage);
    ASSERT_TRUE(clipped);
    EXPECT_EQ(clipped->pixelWidth(), 5);
    EXPECT_EQ(clipped->pixelHeight(), 5);
    EXPECT_EQ(clipped->pixels().front() & 0xFFFFFF, 25u);
}

// The first pick happens before editing is allowed. A rectangle wholly outside the 30 by 20
// picture yields no edited image. A null pick still reaches the delegate, with empty info.
TEST_F(ImagePickerTest, WithoutEditingOrOutsideThePictureThereIsNoEditedImage) {
    auto picture = numberedPicture(30, 20);
    picker->pickImage(picture);
    picker->setAllowsEditing(true);
    picker->pickImage(picture, CGRectMake(100, 100, 10, 10));
    picker->pickImage(nullptr);
    ASSERT_EQ(delegate->picks.size(), 3u);
    EXPECT_FALSE(imageIn(delegate->picks[0], UIImagePickerControllerEditedImage));
    EXPECT_TRUE(imageIn(delegate->picks[0], UIImagePickerControllerOriginalImage));
    EXPECT_FALSE(imageIn(delegate->picks[1], UIImagePickerControllerEditedImage));
    EXPECT_TRUE(delegate->picks[2].empty());
}

TEST_F(ImagePickerTest, LibraryTilesAndCancelPlayAPersonsChoice) {
    auto first = numberedPicture(40, 30);
    UIImagePickerController::setLibraryImages({first, numberedPicture(10, 10)});
    presenter->presentViewController(picker, false);
    host->settle();
    auto tiles = TestHost::findViews<UIButton>(picker->view());
    // Cancel is tapped first because the recording delegate does not dismiss on cancel. The tiles
    // therefore stay on screen and can still be tapped.
    ASSERT_GE(tiles.size(), 3u);  // "取消" and the two tiles
    ASSERT_TRUE(host->tapButtonWithTitle(picker->view(), "取消"));
    EXPECT_EQ(delegate->cancels, 1);

    // tiles[1] is the tile of the first library picture, as the check on the original image
    // confirms.
    ASSERT_TRUE(host->tap(tiles[1]));
    ASSERT_EQ(delegate->picks.size(), 1u) << "without editing the picture goes at once";
    EXPECT_EQ(imageIn(delegate->picks[0], UIImagePickerControllerOriginalImage), first);
    EXPECT_FALSE(imageIn(delegate->picks[0], UIImagePickerControllerEditedImage));
    EXPECT_FALSE(presenter->presentedViewController());
}

TEST_F(ImagePickerTest, WithEditingThePictureWaitsInTheFrameForChooseOrCancel) {
    auto photo = numberedPicture(400, 300);
    UIImagePickerController::setLibraryImages({photo});
    picker->setAllowsEditing(true);
    presenter->presentViewController(picker, false);
    host->settle();
    auto tiles = TestHost::findViews<UIButton>(picker->view());
    ASSERT_EQ(tiles.size(), 2u);
    const auto tile = tiles[1];

    ASSERT_TRUE(host->tap(tile));
    EXPECT_TRUE(delegate->picks.empty()) << "nothing goes before 选取";
    auto frame = picker->cropView();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->image(), photo);
    // The frame is a square as wide as the 375-point screen, placed at y = (667 - 72 - 375) / 2 =
    // 110.
    EXPECT_EQ(frame->cropFrame(), CGRectMake(0, (667 - 72 - 375) / 2.0, 375, 375));
    // For the 400 by 300 photo the square's side is 300 and x = (400 - 300) / 2 = 50.
    EXPECT_EQ(frame->cropRect(), CGRectMake(50, 0, 300, 300)) << "the centred square at first";
    EXPECT_EQ(TestHost::visibleTexts(picker->view()), (std::vector<std::string>{"取消", "选取"}));

    ASSERT_TRUE(host->tapButtonWithTitle(picker->view(), "取消"));
    EXPECT_FALSE(picker->cropView());
    EXPECT_EQ(delegate->cancels, 0) << "back to the tiles, the picker stays";
    EXPECT_EQ(presenter->presentedViewController(), picker);
    EXPECT_EQ(TestHost::visibleTexts(picker->view()), (std::vector<std::string>{"照片", "取消"}));

    // A drag moves the picture under the frame (1.25 points a pixel); the frame stays inside it.
    ASSERT_TRUE(host->tap(tile));
    frame = picker->cropView();
    ASSERT_TRUE(frame);
    const CGPoint middle{187.5, 300};
    // At 375 / 300 = 1.25 points a pixel, dragging right by 30 points moves the crop left by 24
    // pixels, giving 50 - 24 = 26. The crop already spans the full height, so the vertical 40
    // points change nothing.
    host->drag(*host->window(), middle, {middle.x + 30, middle.y + 40});
    EXPECT_EQ(frame->cropRect(), CGRectMake(26, 0, 300, 300));
    // Dragging left by 300 points asks for 26 + 240 = 266. That is clamped to 400 - 300 = 100,
    // keeping the crop inside the photo.
    host->drag(*host->window(), middle, {middle.x - 300, middle.y});
    EXPECT_EQ(frame->cropRect(), CGRectMake(100, 0, 300, 300));
    // The wheel scales it, from the whole height of the picture to a quarter of it.
    EXPECT_TRUE(frame->scrollFromUser(middle, {0, -20 * UITouchTracker::kWheelNotch}));
    EXPECT_EQ(frame->cropRect().size.width, 75);
    // Scrolling far the other way stops at the full 300-pixel height. The crop stays at x 100, its
    // largest in-bounds origin.
    EXPECT_TRUE(frame->scrollFromUser(middle, {0, 100 * UITouchTracker::kWheelNotch}));
    EXPECT_EQ(frame->cropRect(), CGRectMake(100, 0, 300, 300));

    ASSERT_TRUE(host->tapButtonWithTitle(picker->view(), "选取"));
    ASSERT_EQ(delegate->picks.size(), 1u);
    EXPECT_EQ(imageIn(delegate->picks[0], UIImagePickerControllerOriginalImage), photo);
    auto edited = imageIn(delegate->picks[0], UIImagePickerControllerEditedImage);
    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->pixelWidth(), 300);
    EXPECT_EQ(edited->pixelHeight(), 300);
    // The chosen crop is 300 pixels, below the 750-pixel cap, so it is copied unscaled from x 100.
    EXPECT_EQ(edited->pixels().front() & 0xFFFFFF, 100u);
    EXPECT_EQ(edited->pixels().back() & 0xFFFFFF, 399u + 1000 * 299);
}

// As the phone's picker does, the edited picture is at most as wide as the screen in pixels: a camera
// photo becomes a square small enough to upload.
TEST_F(ImagePickerTest, TheEditedPictureIsAtMostTheScreensWidthInPixels) {
    struct Case {
        CGSize screen;
        int width;
        int height;
        std::optional<CGRect> crop;
        int editedWidth;
        int editedHeight;
    };
    // Each maximum is twice the screen width in points (375 gives 750, 320 gives 640). The 4000 by
    // 3000 photo's 3000 square shrinks to 750. The 1200 by 400 crop scales by 750 / 1200 to 750 by
    // 250. The 200 square stays 200.
    const std::vector<Case> cases = {
        {{375, 667}, 4000, 3000, std::nullopt, 750, 750},
        {{320, 568}, 1600, 1200, std::nullopt, 640, 640},
        {{375, 667}, 1200, 1600, CGRectMake(0, 0, 1200, 400), 750, 250},
        {{375, 667}, 300, 200, std::nullopt, 200, 200},  // never enlarged
    };
    picker->setAllowsEditing(true);
    for (const Case& c : cases) {
        UIScreen::mainScreen()->setSize(c.screen);
        // Red on the left half, blue on the right.
        std::vector<uint32_t> pixels(static_cast<size_t>(c.width) * c.height);
        // index % width is the column, so the left half of each row is red and the right half
        // blue.
        for (size_t index = 0; index < pixels.size(); ++index)
            pixels[index] =
                static_cast<int>(index % static_cast<size_t>(c.width)) < c.width / 2 ? 0xFFFF0000 : 0xFF0000FF;
        delegate->picks.clear();
        picker->pickImage(std::make_shared<UIImage>(c.width, c.height, std::move(pixels)), c.crop);
        ASSERT_EQ(delegate->picks.size(), 1u);
        auto edited = imageIn(delegate->picks[0], UIImagePickerControllerEditedImage);
        ASSERT_TRUE(edited) << c.width << "x" << c.height;
        EXPECT_EQ(edited->pixelWidth(), c.editedWidth) << c.width << "x" << c.height;
        EXPECT_EQ(edited->pixelHeight(), c.editedHeight) << c.width << "x" << c.height;
        const int middleRow = edited->pixelHeight() / 2;
        // Reading two pixels in from each edge shows the whole crop was scaled down, not trimmed:
        // red is still at the left and blue at the right. It also shows that 0xFFFF0000 reads back
        // as RGBA 255, 0, 0, 255.
        EXPECT_EQ(edited->rgbaAt(2, middleRow), (std::array<uint8_t, 4>{255, 0, 0, 255}));
        EXPECT_EQ(edited->rgbaAt(c.editedWidth - 3, middleRow), (std::array<uint8_t, 4>{0, 0, 255, 255}));
    }
}

TEST_F(ImagePickerTest, CancelWithoutADelegateDismissesThePicker) {
    // With the delegate cleared, cancel has nobody to notify, so the picker dismisses itself.
    picker->setDelegate({});
    picker->setSourceType(UIImagePickerControllerSourceType::Camera);
    presenter->presentViewController(picker, false);
    EXPECT_EQ(TestHost::visibleTexts(picker->view()), (std::vector<std::string>{"拍照", "取消", "拍照"}));
    picker->cancel();
    EXPECT_FALSE(presenter->presentedViewController());
}

}  // namespace
