/*
 * Checks two groups of views: those whose touch area is the frame grown or shrunk by response
 * insets, and buttons that lay out an image and a title together. The touch tests run one typed
 * suite over five classes and feed it points in superview coordinates. The layout tests install a
 * measurer that makes text sizes predictable, so rectangles can be checked exactly.
 */
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "Common/Views/TouchEdgeButton.h"
#include "Common/Views/XPRightImageButton.h"
#include "Common/Views/XPTouchEdgeButton.h"
#include "Common/Views/XPTouchEdgeLabel.h"
#include "Common/Views/XPTouchEdgeScrollView.h"
#include "Common/Views/XPTouchEdgeView.h"
#include "Common/Views/XPVerticalButton.h"
#include "UIKit/UIFont.h"
#include "UIKit/UIImage.h"
#include "UIKit/UIImageView.h"
#include "UIKit/UILabel.h"
#include "support/TestHome.h"

namespace {

// ---- Touch-enlarged views ------------------------------------------------------------------------

template <class View>
class TouchEdgeTest : public CarivoTestCase {
protected:
    // Whether a point given in the superview's coordinates falls into the view's touch area.
    bool accepts(UIEdgeInsets insets, CGPoint pointInSuperview) {
        auto superview = UIView::create(CGRectMake(0, 0, 320, 480));
        auto view = std::make_shared<View>(CGRectMake(100, 100, 20, 20));
        superview->addSubview(view);
        view->setResponseInsets(insets);
        // The view is added to a superview so the point can be converted into its own coordinates:
        // (95, 95) becomes (−5, −5).
        return view->pointInside(view->convertPointFromSuperview(pointInSuperview));
    }
};

using TouchEdgeClasses =
    ::testing::Types<TouchEdgeButton, XPTouchEdgeView, XPTouchEdgeScrollView, XPTouchEdgeLabel, XPTouchEdgeButton>;
// Every test in the suite runs once for each of the five classes.
TYPED_TEST_SUITE(TouchEdgeTest, TouchEdgeClasses);

TYPED_TEST(TouchEdgeTest, InsetsGrowOrShrinkTheTouchArea) {
    const auto ten = UIEdgeInsetsMake(10, 10, 10, 10);
    // Ten-point insets turn the 100…120 square into 90…130, so (95, 95) and (129, 129) hit, while
    // x 85 is five points left of the enlarged edge.
    EXPECT_TRUE(this->accepts(ten, CGPointMake(95, 95)));
    EXPECT_TRUE(this->accepts(ten, CGPointMake(129, 129)));
    EXPECT_FALSE(this->accepts(ten, CGPointMake(85, 100)));

    // Zero insets give the frame: the max edges are outside.
    EXPECT_TRUE(this->accepts(UIEdgeInsetsZero, CGPointMake(100, 100)));
    // x 120 is origin 100 plus width 20, the excluded edge.
    EXPECT_FALSE(this->accepts(UIEdgeInsetsZero, CGPointMake(120, 110)));
    EXPECT_FALSE(this->accepts(UIEdgeInsetsZero, CGPointMake(110, 120)));

    const auto shrink = UIEdgeInsetsMake(-5, -5, -5, -5);
    // Negative insets shrink the area to 105…115, so x 103 misses while the centre still hits.
    EXPECT_FALSE(this->accepts(shrink, CGPointMake(103, 110)));
    EXPECT_TRUE(this->accepts(shrink, CGPointMake(110, 110)));

    // Insets apply per side.
    EXPECT_TRUE(this->accepts(UIEdgeInsetsMake(0, 0, 15, 0), CGPointMake(110, 134)));
    // Only the bottom grows, so the area spans y 100…135: 134 hits, and 96 lies above the
    // unchanged top.
    EXPECT_FALSE(this->accepts(UIEdgeInsetsMake(0, 0, 15, 0), CGPointMake(110, 96)));
}

// The XPTouchEdge classes read their insets through the overridable getter.
class ComputedInsetsView : public XPTouchEdgeView {
public:
    using XPTouchEdgeView::XPTouchEdgeView;
    // Thirty points on every side without any setResponseInsets call give an area of 70…150 on
    // both axes.
    UIEdgeInsets responseInsets() const override { return UIEdgeInsetsMake(30, 30, 30, 30); }
};

TEST(TouchEdgeViewTest, SubclassesMayComputeTheirInsets) {
    auto superview = UIView::create(CGRectMake(0, 0, 320, 480));
    auto view = std::make_shared<ComputedInsetsView>(CGRectMake(100, 100, 20, 20));
    superview->addSubview(view);
    // (75, 140) is outside the 20-point frame but inside the computed area, and the superview's
    // hitTest returns this view for the same point.
    EXPECT_TRUE(view->pointInside(view->convertPointFromSuperview(CGPointMake(75, 140))));
    EXPECT_EQ(superview->hitTest(CGPointMake(75, 140)), view);
}

// ---- Image-and-title buttons ---------------------------------------------------------------------

// Every character is 10 points wide and every line 15 points high, so "abcd" measures 40 × 15.
class TenByFifteenMeasurer : public TextMeasurer {
public:
    // Counts graphemes rather than bytes, so a multi-byte character still measures 10; the font is
    // ignored.
    double width(const std::string& text, const UIFont&) override {
        return 10.0 * static_cast<double>(splitGraphemes(text).size());
    }
    double lineHeight(const UIFont&) override { return 15; }
};

std::shared_ptr<UIImage> imageOfSize(int width, int height) {
    return std::make_shared<UIImage>(width, height,
                                     std::vector<uint32_t>(static_cast<size_t>(width * height), 0xFF000000u));
}

class ImageTitleButtonTest : public CarivoTestCase {
protected:
    // The measurer is shared process-wide, so it is installed after the base setup and removed
    // before the base teardown, keeping later tests from using it.
    void SetUp() override {
        CarivoTestCase::SetUp();
        TextMeasurer::setShared(std::make_shared<TenByFifteenMeasurer>());
    }
    void TearDown() override {
        TextMeasurer::setShared(nullptr);
        CarivoTestCase::TearDown();
    }
    template <class Button>
    static CGRect imageRect(const Button& button) {
        return button.imageRectForContentRect(button.bounds());
    }
    template <class Button>
    static CGRect titleRect(const Button& button) {
        return button.titleRectForContentRect(button.bounds());
    }
};

TEST_F(ImageTitleButtonTest, VerticalButtonCentresImageAboveTitle) {
    auto button = std::make_shared<XPVerticalButton>(CGRectMake(0, 0, 60, 80));
    button->setTitleFont(UIFont::systemFontOfSize(12));
    button->setImageTextSpace(5);
    button->setImage(imageOfSize(30, 30), UIControlStateNormal);
    button->setTitle(std::string("abcd"), UIControlStateNormal);
    // Image, gap and title stack to 30 + 5 + 15 = 50, centred in 80 from y 15; the title starts at
    // 15 + 30 + 5 = 50, and at x (60 − 40) / 2 = 10.
    EXPECT_EQ(imageRect(*button), CGRectMake(15, 15, 30, 30));
    EXPECT_EQ(titleRect(*button), CGRectMake(10, 50, 40, 15));
    // The content rectangle's origin is not used.
    EXPECT_EQ(button->titleRectForContentRect(CGRectMake(7, 9, 60, 80)), CGRectMake(10, 50, 40, 15));

    // The button's own layout places its image view and title label there.
    button->layoutIfNeeded();
    EXPECT_EQ(button->imageView()->frame(), CGRectMake(15, 15, 30, 30));
    EXPECT_EQ(button->titleLabel()->frame(), CGRectMake(10, 50, 40, 15));
}

TEST_F(ImageTitleButtonTest, RightImageButtonPutsTheImageAfterTheTitle) {
    auto button = std::make_shared<XPRightImageButton>(CGRectMake(0, 0, 100, 40));
    button->setTitleFont(UIFont::systemFontOfSize(12));
    button->setImageTextSpace(3);
    button->setTitle(std::string("abcd"), UIControlStateNormal);
    button->setImage(imageOfSize(10, 6), UIControlStateNormal);
    // Title, gap and image run 40 + 3 + 10 = 53 wide from (100 − 53) / 2 = 23.5; the title takes
    // the full height, the image sits at 23.5 + 43 = 66.5, at y (40 − 6) / 2 = 17.
    EXPECT_EQ(titleRect(*button), CGRectMake(23.5, 0, 40, 40));
    EXPECT_EQ(imageRect(*button), CGRectMake(66.5, 17, 10, 6));
}

TEST_F(ImageTitleButtonTest, WithoutAnImageTheGapStillCounts) {
    auto vertical = std::make_shared<XPVerticalButton>(CGRectMake(0, 0, 60, 80));
    vertical->setTitleFont(UIFont::systemFontOfSize(12));
    vertical->setImageTextSpace(6);
    // With no image the stack is the 6-point gap plus the 15-point title, 21 high, starting at (80
    // − 21) / 2 = 29.5, so the title begins at 35.5.
    vertical->setTitle(std::string("abcd"), UIControlStateNormal);
    EXPECT_EQ(titleRect(*vertical), CGRectMake(10, 35.5, 40, 15));  // centred at 43 = 40 + 6 / 2
    EXPECT_EQ(imageRect(*vertical), CGRectZero);

    auto right = std::make_shared<XPRightImageButton>(CGRectMake(0, 0, 100, 40));
    // No font is set here, yet the title still measures 40 wide; with the gap the row is 46 wide
    // and starts at (100 − 46) / 2 = 27.
    right->setImageTextSpace(6);
    right->setTitle(std::string("abcd"), UIControlStateNormal);
    EXPECT_EQ(titleRect(*right), CGRectMake(27, 0, 40, 40));  // centred at 47 = 50 − 6 / 2
    EXPECT_EQ(imageRect(*right), CGRectZero);
}

TEST_F(ImageTitleButtonTest, VerticalTitleWithoutFontTakesNoRoom) {
    auto button = std::make_shared<XPVerticalButton>(CGRectMake(0, 0, 60, 80));
    button->setImageTextSpace(5);
    button->setImage(imageOfSize(30, 30), UIControlStateNormal);
    button->setTitle(std::string("abcd"), UIControlStateNormal);
    // Without a font the vertical title counts as 0 × 0, so only 30 + 5 = 35 is centred: the image
    // starts at 22.5 and the empty title sits at x 30, y 57.5.
    EXPECT_EQ(imageRect(*button), CGRectMake(15, 22.5, 30, 30));
    EXPECT_EQ(titleRect(*button), CGRectMake(30, 57.5, 0, 0));
}

TEST_F(ImageTitleButtonTest, TheLastImageSetCountsWhateverItsState) {
    auto button = std::make_shared<XPRightImageButton>(CGRectMake(0, 0, 100, 40));
    button->setTitle(std::string("abcd"), UIControlStateNormal);
    button->setImage(imageOfSize(20, 10), UIControlStateHighlighted);
    // The highlighted 20 × 10 image drives the layout: with no gap the row is 60 wide from x 20,
    // so the image is at x 60 and centred at y 15. The normal-state lookup still returns nothing.
    EXPECT_EQ(imageRect(*button), CGRectMake(60, 15, 20, 10));
    EXPECT_EQ(titleRect(*button), CGRectMake(20, 0, 40, 40));
    EXPECT_EQ(button->imageForState(UIControlStateNormal), nullptr);
}

}  // namespace
