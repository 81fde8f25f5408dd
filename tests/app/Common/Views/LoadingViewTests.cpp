/*
 * Exercises CustomLoadingView's static show and hide calls on a host view in a test window: where
 * the 90-point box lands, that a host holds at most one box, how the optional cover swallows taps,
 * and how a custom caption gets reset. Each test shows a box on hostView and finds it again
 * through box(), while the button beneath counts the taps that reach it. TearDown hides with a
 * null host, which clears any caption set by setLoadingText so that it cannot leak into the next
 * test.
 */
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "Common/Views/CustomLoadingView.h"
#include "Testing/TestHost.h"
#include "UIKit/UIActivityIndicatorView.h"
#include "UIKit/UIButton.h"
#include "UIKit/UILabel.h"
#include "UIKit/UIScreen.h"
#include "UIKit/UIWindow.h"
#include "support/TestHome.h"

namespace {

class LoadingViewTest : public CarivoTestCase {
protected:
    void SetUp() override {
        CarivoTestCase::SetUp();
        // Fixes the screen at 320 by 568 so that the centring numbers below come out exact.
        TestHost::setScreenSize(CGSizeMake(320, 568));
        window = host.makeKeyWindow();
        hostView = UIView::create(CGRectMake(0, 0, 320, 568));
        window->addSubview(hostView);
        button = UIButton::create(CGRectMake(10, 500, 100, 40));
        button->addTarget([this](UIControl&) { ++taps; }, UIControlEventTouchUpInside);
        hostView->addSubview(button);
    }
    void TearDown() override {
        CustomLoadingView::hideLoadingViewForView(nullptr);
        UIScreen::resetForTesting();
        CarivoTestCase::TearDown();
    }

    std::shared_ptr<CustomLoadingView> box() const {
        auto found = TestHost::findViews<CustomLoadingView>(hostView);
        // More than one box under a host fails the test here, whichever test called it.
        EXPECT_LE(found.size(), 1u);
        return found.empty() ? nullptr : found.front();
    }

    TestHost host;
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UIView> hostView;
    std::shared_ptr<UIButton> button;
    int taps = 0;
};

TEST_F(LoadingViewTest, TheBoxIsCentredInTheHostUnlessACompleteCentreIsGiven) {
    struct Case {
        CGPoint center;
        CGRect frame;
    };
    // The box is 90x90, so a zero centre or one with a zero coordinate places it at ((320-90)/2,
    // (568-90)/2) = (115, 239). The full centre (100.7, 200.2) gives origin (55.7, 155.2), which
    // rounds down to (55, 155).
    for (const auto& c : std::vector<Case>{{CGPointZero, CGRectMake(115, 239, 90, 90)},
                                           {CGPointMake(100, 0), CGRectMake(115, 239, 90, 90)},
                                           {CGPointMake(100.7, 200.2), CGRectMake(55, 155, 90, 90)}}) {
        CustomLoadingView::showLoadingViewAddToView(hostView, c.center);
        auto shown = box();
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->frame(), c.frame);
        EXPECT_EQ(shown->tag(), CustomLoadingView::kHostedViewTag);
        EXPECT_TRUE(shown->indicator()->isAnimating());
        EXPECT_EQ(shown->label()->text(), "加载中...");
        EXPECT_EQ(shown->label()->frame().origin, CGPointMake(0, 60));
        EXPECT_EQ(shown->label()->frame().size.width, 90);
        CustomLoadingView::hideLoadingViewForView(hostView);
        EXPECT_FALSE(box());
    }
}

TEST_F(LoadingViewTest, OnlyOneBoxPerHostAndTheFirstHideRemovesIt) {
    CustomLoadingView::showLoadingViewAddToView(hostView);
    // The second show, with the cover requested, adds no second box: the host ends up with the
    // button plus one hosted view.
    CustomLoadingView::showLoadingViewAddToView(hostView, true);
    EXPECT_EQ(TestHost::findViews<CustomLoadingView>(hostView).size(), 1u);
    EXPECT_EQ(hostView->subviews().size(), 2u);
    CustomLoadingView::hideLoadingViewForView(hostView);
    EXPECT_EQ(TestHost::findViews<CustomLoadingView>(hostView).size(), 0u);
    CustomLoadingView::showLoadingViewAddToView(nullptr, true);  // no host: nothing
}

TEST_F(LoadingViewTest, TheCoverTakesEveryTouchOnTheHostUntilHidden) {
    CustomLoadingView::showLoadingViewAddToView(hostView, true);
    auto cover = hostView->viewWithTag(CustomLoadingView::kHostedViewTag);
    ASSERT_TRUE(cover);
    EXPECT_EQ(cover->frame(), hostView->bounds());
    EXPECT_EQ(box()->tag(), CustomLoadingView::kBoxTag);
    // The tap's return value is not checked; the count staying at 0 is what shows the tap was
    // blocked.
    host.tap(button);
    EXPECT_EQ(taps, 0);

    CustomLoadingView::hideLoadingViewForView(hostView);
    EXPECT_TRUE(host.tap(button));
    EXPECT_EQ(taps, 1);

    // Without the cover only the box's own area is covered.
    CustomLoadingView::showLoadingViewAddToView(hostView);
    // The button at y 500 lies outside the box, which spans y 239 to 329, so the tap gets through.
    EXPECT_TRUE(host.tap(button));
    EXPECT_EQ(taps, 2);
}

TEST_F(LoadingViewTest, ACustomCaptionLastsUntilTheNextHideOfAnyHost) {
    CustomLoadingView::setLoadingText("支付中...");
    CustomLoadingView::showLoadingViewAddToView(hostView);
    EXPECT_EQ(box()->label()->text(), "支付中...");
    EXPECT_EQ(TestHost::visibleTexts(hostView), std::vector<std::string>{"支付中..."});

    auto otherHost = UIView::create(CGRectMake(0, 0, 100, 100));
    // The other host has no box, yet hiding on it still clears the caption.
    CustomLoadingView::hideLoadingViewForView(otherHost);  // shows nothing: only resets the caption
    EXPECT_TRUE(box());
    CustomLoadingView::hideLoadingViewForView(hostView);
    CustomLoadingView::showLoadingViewAddToView(hostView);
    EXPECT_EQ(box()->label()->text(), "加载中...");
}

}  // namespace
