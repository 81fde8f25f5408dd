#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "Testing/TestHost.h"
#include "UIKit/UIButton.h"
#include "UIKit/UIImage.h"
#include "UIKit/UIImagePickerController.h"
#include "UIKit/UIWindow.h"
#include "support/TestHome.h"

namespace {

// Records what the picker hands over.
class RecordingPickerDelegate : public UIImagePickerControllerDelegate {
public:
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
        for (int x = 0; x < width; ++x) pixels.push_back(0xFF000000u | static_cast<uint32_t>(x + 1000 * y));
    }
    return std::make_shared<UIImage>(width, height, std::move(pixels));
}

std::shared_ptr<UIImage> imageIn(const UIImagePickerInfo& info, const std::string& key) {
    auto found = info.find(key);
    return found == info.end() ? nullptr : std::dynamic_pointer_cast<UIImage>(found->second);
}

class ImagePickerTest : public CarivoTestCase {
protected:
    void SetUp() override {
        CarivoTestCase::SetUp();
        UIImagePickerController::resetForTesting();
        host = std::make_unique<TestHost>();
        presenter = std::make_shared<UIViewController>();
        host->makeKeyWindow(presenter);
        picker = std::make_shared<UIImagePickerController>();
        picker->setDelegate(delegate);
    }
    void TearDown() override {
        picker.reset();
        presenter.reset();
        host.reset();
        UIImagePickerController::resetForTesting();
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

TEST_F(ImagePickerTest, EditingCropsToTheCentredSquareOrTheChosenRectangle) {
    picker->setAllowsEditing(true);
    auto picture = numberedPicture(30, 20);
    picker->pickImage(picture);
    picker->pickImage(picture, CGRectMake(25, -5, 10, 10));  // clipped to x 25..29, y 0..4
    ASSERT_EQ(delegate->picks.size(), 2u);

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
    picker->setAllowsEditing(true);
    presenter->presentViewController(picker, false);
    host->settle();
    auto tiles = TestHost::findViews<UIButton>(picker->view());
    ASSERT_GE(tiles.size(), 3u);  // "取消" and the two tiles
    ASSERT_TRUE(host->tapButtonWithTitle(picker->view(), "取消"));
    EXPECT_EQ(delegate->cancels, 1);

    ASSERT_TRUE(host->tap(tiles[1]));
    ASSERT_EQ(delegate->picks.size(), 1u);
    EXPECT_EQ(imageIn(delegate->picks[0], UIImagePickerControllerOriginalImage), first);
    EXPECT_FALSE(presenter->presentedViewController());
}

TEST_F(ImagePickerTest, CancelWithoutADelegateDismissesThePicker) {
    picker->setDelegate({});
    picker->setSourceType(UIImagePickerControllerSourceType::Camera);
    presenter->presentViewController(picker, false);
    EXPECT_EQ(TestHost::visibleTexts(picker->view()), (std::vector<std::string>{"拍照", "取消", "拍照"}));
    picker->cancel();
    EXPECT_FALSE(presenter->presentedViewController());
}

}  // namespace
