/*
 * Checks small form widgets: the empty-result message view, a table footer, the padded text field
 * and the red submit button, some of them built both by a factory and through the frame
 * constructor an archive uses. Bundle images are looked up by name in a folder in the test's home,
 * which SetUp creates and points UIImage at. The named-image cache is cleared at both ends so one
 * test's files never serve another. A test that writes no image shows how a widget behaves without
 * it.
 */
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "Common/AppTheme.h"
#include "Common/UIKitHelpers.h"
#include "Common/Views/CommonTableFooterView.h"
#include "Common/Views/CommonTextField.h"
#include "Common/Views/EmptyView.h"
#include "Common/Views/LightRedButton.h"
#include "Testing/TestHost.h"
#include "UIKit/FixedTextMeasurer.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIFont.h"
#include "UIKit/UIImage.h"
#include "UIKit/UIImageView.h"
#include "UIKit/UILabel.h"
#include "UIKit/UIScreen.h"
#include "support/TestHome.h"

namespace {

// The widgets' bundle images, written into a resource folder of the test's own home.
class FormWidgetTest : public CarivoTestCase {
protected:
    void SetUp() override {
        CarivoTestCase::SetUp();
        TextMeasurer::setShared(std::make_shared<FixedTextMeasurer>());
        // Saved so TearDown can restore the folder for other tests.
        previousResources = UIImage::resourceDirectory();
        resources = testHome() + "/Images";
        std::filesystem::create_directories(resources);
        UIImage::setResourceDirectory(resources);
        UIImage::clearNamedImageCache();
    }
    void TearDown() override {
        UIImage::setResourceDirectory(previousResources);
        UIImage::clearNamedImageCache();
        TextMeasurer::setShared(nullptr);
        CarivoTestCase::TearDown();
    }

    // Writes a grey PNG of the given size under the name a widget looks up, so the loaded size can
    // be checked.
    void writeImage(const std::string& name, CGSize size) {
        auto png = UIImage::imageWithColor(UIColor::grayColor(), size)->pngData();
        // A failed ASSERT here leaves only this helper, not the calling test.
        ASSERT_TRUE(png);
        std::ofstream(resources + "/" + name, std::ios::binary) << *png;
    }

    // The pixel colour of a one-point background image, within JPEG's rounding.
    static void expectPixel(const std::shared_ptr<UIImage>& image, long rgb) {
        ASSERT_TRUE(image);
        auto pixel = image->rgbaAt(0, 0);
        // The packed value holds red in bits 16–23, green in 8–15 and blue in 0–7; each channel
        // may be off by up to 3.
        EXPECT_NEAR(pixel[0], (rgb >> 16) & 0xFF, 3);
        EXPECT_NEAR(pixel[1], (rgb >> 8) & 0xFF, 3);
        EXPECT_NEAR(pixel[2], rgb & 0xFF, 3);
    }

    TestHost host;
    std::string resources;
    std::string previousResources;
};

TEST_F(FormWidgetTest, EmptyViewShowsItsMessageOnOneTruncatedLineInsideTenPoints) {
    const std::string message = "没有找到“一个非常非常非常非常长的搜索词”的相关结果";
    auto empty = EmptyView::initWithMessage(message);
    EXPECT_EQ(empty->frame(), CGRectZero) << "the owner sizes it";
    empty->setFrame(CGRectMake(0, 0, 200, 100));
    empty->layoutIfNeeded();

    auto label = empty->messageL();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->superview(), empty);
    // On a 200 × 100 view the label is inset 10 on each side: 180 × 80 at (10, 10).
    EXPECT_EQ(label->frame(), CGRectMake(10, 10, 180, 80));
    EXPECT_EQ(label->text(), message);
    EXPECT_EQ(label->numberOfLines(), 1);
    EXPECT_EQ(label->textAlignment(), NSTextAlignment::Center);
    EXPECT_EQ(label->textColor(), AppTheme::lightTextColor());
    EXPECT_EQ(label->font()->pointSize(), 15);
    EXPECT_TRUE(UIColor::equal(empty->backgroundColor(), UIColor::clearColor()));
    // Held to one line, the long message is cut off rather than wrapped.
    EXPECT_EQ(label->displayedText().find('\n'), std::string::npos);
    EXPECT_TRUE(label->currentLayout().truncated);

    auto bare = std::make_shared<EmptyView>(CGRectMake(0, 0, 10, 10));
    EXPECT_FALSE(bare->messageL()) << "a view from an archive has no label";
    EXPECT_TRUE(bare->subviews().empty());
}

TEST_F(FormWidgetTest, FooterIsTheScreenWidthAndTwentyTallerThanItsCentredImage) {
    writeImage("footer.png", CGSizeMake(300, 44));
    UIScreen::mainScreen()->setSize(CGSizeMake(320, 568));
    auto footer = CommonTableFooterView::newInstance();
    // The screen is 320 wide and the 44-point image plus 20 gives a height of 64.
    EXPECT_EQ(footer->frame(), CGRectMake(0, 0, 320, 64));
    ASSERT_EQ(footer->subviews().size(), 1u);
    auto imageView = std::dynamic_pointer_cast<UIImageView>(footer->subviews()[0]);
    ASSERT_TRUE(imageView && imageView->image());
    EXPECT_EQ(imageView->frame(), footer->bounds());
    // Centred, not scaled, the image keeps its 300 × 44 size inside the 320 × 64 view.
    EXPECT_EQ(imageView->contentMode(), UIViewContentMode::Center);
    EXPECT_EQ(imageView->image()->size(), CGSizeMake(300, 44));
}

TEST_F(FormWidgetTest, TextFieldDrawsAndEditsTenPointsInFromTheLeft) {
    auto field = CommonTextField::newInstance();
    const CGRect bounds = CGRectMake(0, 0, 280, 40);
    // The base class returns the bounds unchanged, so the 10-point shift below belongs to the
    // override alone.
    ASSERT_EQ(field->UITextField::textRectForBounds(bounds), bounds);
    // Ten points come off the left only: 280 − 10 = 270 wide, at the same height.
    EXPECT_EQ(field->textRectForBounds(bounds), CGRectMake(10, 0, 270, 40));
    EXPECT_EQ(field->editingRectForBounds(bounds), CGRectMake(10, 0, 270, 40));
    EXPECT_EQ(field->placeholderRectForBounds(bounds), CGRectMake(10, 0, 270, 40));

    // Offsets carry over from the base rectangle (bounds not at the origin).
    EXPECT_EQ(field->textRectForBounds(CGRectMake(5, 3, 100, 30)), CGRectMake(15, 3, 90, 30));
}

TEST_F(FormWidgetTest, TextFieldGetsTheStretchedBorderAndAClearButtonWhileEditing) {
    writeImage("content_border.png", CGSizeMake(20, 30));
    auto field = CommonTextField::newInstance();
    EXPECT_EQ(field->frame(), CGRectZero);
    EXPECT_FALSE(field->translatesAutoresizingMaskIntoConstraints());
    EXPECT_EQ(field->clearButtonMode(), UITextFieldViewMode::WhileEditing);
    ASSERT_TRUE(field->background());
    EXPECT_TRUE(field->background()->isResizable());
    // The 20 × 30 border image is made resizable with 10-point caps on every side, so it stretches
    // to any field size.
    EXPECT_EQ(field->background()->capInsets(), UIEdgeInsetsMake(10, 10, 10, 10));

    auto fromNib = std::make_shared<CommonTextField>(CGRectMake(0, 0, 280, 40));
    fromNib->setBorderStyle(UITextBorderStyle::RoundedRect);
    // Waking from a nib replaces the rounded-rect border with none, adds the same clear-button
    // mode and background, and keeps the 10-point text inset.
    fromNib->awakeFromNib();
    EXPECT_EQ(fromNib->borderStyle(), UITextBorderStyle::None);
    EXPECT_EQ(fromNib->clearButtonMode(), UITextFieldViewMode::WhileEditing);
    EXPECT_TRUE(fromNib->background());
    EXPECT_EQ(fromNib->textRectForBounds(fromNib->bounds()), CGRectMake(10, 0, 270, 40));
}

TEST_F(FormWidgetTest, TextFieldWithoutTheBorderImageHasNoBackground) {
    auto field = CommonTextField::newInstance();
    // This test writes no content_border.png, so no background image loads.
    EXPECT_FALSE(field->background());
    EXPECT_EQ(field->clearButtonMode(), UITextFieldViewMode::WhileEditing);
}

TEST_F(FormWidgetTest, SubmitButtonIsWhiteOnRedInCodeAndWhiteOnGreyFromANib) {
    auto button = LightRedButton::newInstance("登录", boldFont(17));
    EXPECT_EQ(button->buttonType(), UIButtonType::Custom);
    EXPECT_EQ(button->titleForState(UIControlStateNormal), "登录");
    EXPECT_TRUE(UIColor::equal(button->titleColorForState(UIControlStateNormal), UIColor::whiteColor()));
    EXPECT_TRUE(UIFont::equal(button->titleLabel()->font(), boldFont(17)));
    auto red = button->backgroundImageForState(UIControlStateNormal);
    // Built in code, the background is a one-point red image, and the highlighted state returns
    // that same image object.
    expectPixel(red, 0xDD2727);
    EXPECT_EQ(red->size(), CGSizeMake(1, 1));
    EXPECT_EQ(button->backgroundImageForState(UIControlStateHighlighted), red) << "normal state fallback";

    auto fromNib = std::make_shared<LightRedButton>(CGRectMake(0, 0, 280, 44));
    fromNib->setTitle(std::string("提交"), UIControlStateNormal);
    // Waking from a nib keeps the title set beforehand and uses a grey one-point background
    // instead of red.
    fromNib->awakeFromNib();
    EXPECT_TRUE(UIColor::equal(fromNib->titleColorForState(UIControlStateNormal), UIColor::whiteColor()));
    expectPixel(fromNib->backgroundImageForState(UIControlStateNormal), 0x888888);
    EXPECT_EQ(fromNib->titleForState(UIControlStateNormal), "提交");
}

}  // namespace
