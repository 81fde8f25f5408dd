/*
 * Tests ScreenOverlays, the helpers that cover a screen's view with a loading spinner or a
 * tappable error overlay. A tap on the error overlay asks a RetryableScreen to retry. The same
 * helpers attach an empty view to a scroll view, sized to leave out the bars, and announce each
 * change to observers. The fixture shows a RetryingScreen in a key window of a 320 by 568 TestHost
 * with a fixed text measurer, and TearDown clears the shared measurer and the application
 * delegate. Tests find overlays among the view's subviews: countSubviews finds error overlays by
 * class, and loadingOverlayCount finds loading overlays by their first subview being a spinner.
 */
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "Common/RetryableScreen.h"
#include "Common/ScreenOverlays.h"
#include "Common/Views/EmptyView.h"
#include "Common/XPMessageManager.h"
#include "Testing/TestHost.h"
#include "UIKit/FixedTextMeasurer.h"
#include "UIKit/UIActivityIndicatorView.h"
#include "UIKit/UIApplication.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIControl.h"
#include "UIKit/UIFont.h"
#include "UIKit/UILabel.h"
#include "UIKit/UIScreen.h"
#include "UIKit/UIScrollView.h"
#include "UIKit/UITabBar.h"
#include "UIKit/UITabBarController.h"
#include "UIKit/UIViewController.h"
#include "UIKit/UIWindow.h"
#include "support/AppDelegateWithWindow.h"
#include "support/TestHome.h"

namespace {

// A screen that resends its first request when the error overlay is tapped.
class RetryingScreen : public UIViewController, public RetryableScreen {
public:
    // Counting calls lets tests check that each tap retries exactly once.
    void retryRequest() override { ++retries; }
    int retries = 0;
};

template <class T>
size_t countSubviews(const std::shared_ptr<UIView>& view) {
    size_t count = 0;
    // The bool from the comparison adds 0 or 1.
    for (const auto& subview : view->subviews()) count += dynamic_cast<T*>(subview.get()) != nullptr;
    return count;
}

// Loading overlays are the plain subviews holding a spinner.
size_t loadingOverlayCount(const std::shared_ptr<UIView>& view) {
    size_t count = 0;
    for (const auto& subview : view->subviews()) {
        // The empty check comes first, so a subview without children is never indexed.
        count += !subview->subviews().empty() &&
                 dynamic_cast<UIActivityIndicatorView*>(subview->subviews()[0].get()) != nullptr;
    }
    return count;
}

class OverlayTest : public CarivoTestCase {
protected:
    void SetUp() override {
        CarivoTestCase::SetUp();
        // The measurer is shared process-wide, so TearDown resets it.
        TextMeasurer::setShared(std::make_shared<FixedTextMeasurer>());
        // Later numbers derive from this size: a spinner centred in 320 by 568 sits at 160, 284.
        TestHost::setScreenSize(CGSizeMake(320, 568));
        host.makeKeyWindow(screen);
    }
    void TearDown() override {
        TextMeasurer::setShared(nullptr);
        // One test installs an application delegate, and clearing it here keeps that delegate from
        // affecting later tests.
        UIApplication::sharedApplication()->setDelegate(nullptr);
        CarivoTestCase::TearDown();
    }

    std::shared_ptr<UIView> view() { return screen->view(); }

    TestHost host;
    std::shared_ptr<RetryingScreen> screen = std::make_shared<RetryingScreen>();
};

TEST_F(OverlayTest, LoadingOverlayCoversTheViewWithACentredSpinnerAndIsNeverDoubled) {
    ScreenOverlays::startLoading(*screen);
    // The second call must find the existing overlay and add none.
    ScreenOverlays::startLoading(*screen);
    EXPECT_EQ(loadingOverlayCount(view()), 1u);

    auto overlay = ScreenOverlays::loadingView(*screen);
    ASSERT_TRUE(overlay);
    EXPECT_EQ(view()->subviews().back(), overlay) << "topmost";
    EXPECT_EQ(overlay->frame(), view()->bounds());
    EXPECT_TRUE(UIColor::equal(overlay->backgroundColor(), UIColor::whiteColor()));
    auto spinner = std::dynamic_pointer_cast<UIActivityIndicatorView>(overlay->subviews()[0]);
    EXPECT_TRUE(spinner->isAnimating());
    EXPECT_EQ(spinner->activityIndicatorViewStyle(), UIActivityIndicatorViewStyle::Gray);
    EXPECT_EQ(spinner->center(), CGPointMake(160, 284));

    // It follows later size changes, the spinner staying centred.
    view()->setFrame(CGRectMake(0, 0, 320, 400));
    // The new frame of 320 by 400 moves the spinner's centre to 160, 200.
    EXPECT_EQ(overlay->frame(), CGRectMake(0, 0, 320, 400));
    EXPECT_EQ(spinner->center(), CGPointMake(160, 200));

    ScreenOverlays::stopLoading(*screen);
    EXPECT_EQ(loadingOverlayCount(view()), 0u);
    // After stopLoading, loadingView gives null, so nothing holds on to the removed overlay.
    EXPECT_FALSE(ScreenOverlays::loadingView(*screen));
}

TEST_F(OverlayTest, StopAndSuccessWithoutOverlaysDoNothing) {
    // A subview that is not an overlay must survive both calls.
    auto other = UIView::create(CGRectMake(0, 0, 10, 10));
    view()->addSubview(other);
    ScreenOverlays::stopLoading(*screen);
    ScreenOverlays::requestSuccess(*screen);
    ASSERT_EQ(view()->subviews().size(), 1u);
    EXPECT_EQ(view()->subviews()[0], other);
}

TEST_F(OverlayTest, ErrorOverlayFillsTheScreenAndEachTapRetriesOnce) {
    ScreenOverlays::requestError(*screen);
    // Calling twice still leaves a single error overlay, which is the view's only UIControl.
    ScreenOverlays::requestError(*screen);
    EXPECT_EQ(countSubviews<UIControl>(view()), 1u);

    auto errorView = ScreenOverlays::requestErrorView(*screen);
    ASSERT_TRUE(errorView);
    host.settle();
    EXPECT_EQ(errorView->frame(), view()->bounds());
    EXPECT_TRUE(UIColor::equal(errorView->backgroundColor(), UIColor::whiteColor()));
    auto label = std::dynamic_pointer_cast<UILabel>(errorView->subviews()[0]);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "网络请求失败\n点击屏幕重新加载");
    EXPECT_EQ(label->frame(), errorView->bounds());
    EXPECT_EQ(label->numberOfLines(), 0);
    EXPECT_EQ(label->textAlignment(), NSTextAlignment::Center);
    EXPECT_EQ(label->font()->pointSize(), 16);
    // The text colour is a grey with equal red, green and blue components of 0x88 out of 255.
    EXPECT_TRUE(UIColor::equal(label->textColor(), UIColor::colorWithRed(0x88 / 255.0, 0x88 / 255.0, 0x88 / 255.0, 1)));

    EXPECT_TRUE(host.tap(label)) << "the label lets taps through to the overlay";
    EXPECT_EQ(screen->retries, 1);
    EXPECT_TRUE(host.tap(errorView));
    // A tap directly on the overlay retries too, and each tap adds exactly one retry.
    EXPECT_EQ(screen->retries, 2);

    ScreenOverlays::requestSuccess(*screen);
    EXPECT_EQ(countSubviews<UIControl>(view()), 0u);
    EXPECT_FALSE(ScreenOverlays::requestErrorView(*screen));
}

TEST_F(OverlayTest, AScreenThatDoesNotRetryKeepsTheErrorOverlay) {
    // A plain UIViewController is not a RetryableScreen, so a tap has nothing to retry and the
    // same overlay stays attached.
    auto plain = std::make_shared<UIViewController>();
    host.makeKeyWindow(plain);
    ScreenOverlays::requestError(*plain);
    host.settle();
    auto errorView = ScreenOverlays::requestErrorView(*plain);
    EXPECT_TRUE(host.tap(errorView));
    EXPECT_EQ(errorView->superview(), plain->view());
    EXPECT_EQ(ScreenOverlays::requestErrorView(*plain), errorView);
}

TEST_F(OverlayTest, TheTwoOverlaysAreIndependent) {
    ScreenOverlays::startLoading(*screen);
    ScreenOverlays::requestError(*screen);
    EXPECT_EQ(loadingOverlayCount(view()), 1u) << "requestError leaves the spinner";

    // The retry pattern: the spinner goes over the still present error overlay.
    ScreenOverlays::stopLoading(*screen);
    // stopLoading followed by startLoading appends a new spinner after the error overlay. The
    // error overlay ends up at index 0 and the spinner on top at index 1.
    ScreenOverlays::startLoading(*screen);
    ASSERT_EQ(view()->subviews().size(), 2u);
    EXPECT_EQ(view()->subviews()[0], ScreenOverlays::requestErrorView(*screen));
    EXPECT_EQ(view()->subviews()[1], ScreenOverlays::loadingView(*screen));

    ScreenOverlays::stopLoading(*screen);
    ScreenOverlays::requestSuccess(*screen);
    // Each overlay is removed only by its own call, and here both are gone.
    EXPECT_TRUE(view()->subviews().empty());
}

TEST_F(OverlayTest, ATapAfterTheScreenIsGoneDoesNothing) {
    auto transient = std::make_shared<RetryingScreen>();
    ScreenOverlays::requestError(*transient);
    auto errorView = ScreenOverlays::requestErrorView(*transient);
    // The weak pointer expiring after reset shows the overlay does not own the screen. The action
    // sent afterwards must find no screen to retry and must not crash.
    std::weak_ptr<RetryingScreen> weakScreen = transient;
    transient.reset();
    EXPECT_TRUE(weakScreen.expired()) << "the overlay does not keep its screen";
    errorView->sendActionsForControlEvents(UIControlEventTouchUpInside);
}

TEST_F(OverlayTest, StartLoadingLoadsTheViewOfAScreenNotYetShown) {
    auto unloaded = std::make_shared<UIViewController>();
    // A screen whose view was never loaded gets it loaded, so the overlay has a view to attach to.
    ScreenOverlays::startLoading(*unloaded);
    EXPECT_TRUE(unloaded->isViewLoaded());
    EXPECT_EQ(ScreenOverlays::loadingView(*unloaded)->superview(), unloaded->view());
}

class EmptyViewTest : public OverlayTest {
protected:
    void SetUp() override {
        OverlayTest::SetUp();
        // Each change calls the observer twice, "will" first and then "did". The token removes the
        // observer in TearDown so the lambda that captures this does not outlive the fixture.
        token = ScreenOverlays::addEmptyViewObserver(
            [this](UIScrollView&, bool willChange) { announcements.push_back(willChange ? "will" : "did"); });
    }
    void TearDown() override {
        ScreenOverlays::removeEmptyViewObserver(token);
        OverlayTest::TearDown();
    }

    // A tab bar controller as the app's root, its tab bar shown or hidden.
    std::shared_ptr<UITabBarController> makeTabBarRoot(bool tabBarHidden) {
        auto tabs = std::make_shared<UITabBarController>();
        tabs->setViewControllers({std::make_shared<UIViewController>()});
        host.makeKeyWindow(tabs);
        tabs->tabBar()->setHidden(tabBarHidden);
        return tabs;
    }

    std::shared_ptr<UIScrollView> list = std::make_shared<UIScrollView>(CGRectMake(0, 0, 320, 568));
    std::vector<std::string> announcements;
    uint64_t token = 0;
};

TEST_F(EmptyViewTest, EmptyViewHeightLeavesOutTheBarsItCannotUse) {
    // The height is the list height minus 64 for the top bars, minus another 49 when a visible tab
    // bar sits at the root. For example 568 - 64 - 49 = 455, and 568 - 64 = 504 with the tab bar
    // hidden or absent. A result below zero is clamped to zero: 80 - 113 and 40 - 64 both give 0.
    const struct {
        const char* name;
        std::optional<bool> tabBarHidden;  // nullopt: no tab bar controller at the root
        double listHeight;
        double expected;
    } cases[] = {
        {"list in a tab", false, 568, 568 - 64 - 49},           {"pushed screen", true, 568, 568 - 64},
        {"no tab bar controller", std::nullopt, 568, 568 - 64}, {"short list clamps at zero", false, 80, 0},
        {"shorter than the bars", std::nullopt, 40, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case installs its own root, replacing the previous key window.
        if (c.tabBarHidden)
            makeTabBarRoot(*c.tabBarHidden);
        else
            host.makeKeyWindow(std::make_shared<UIViewController>());
        auto scroll = std::make_shared<UIScrollView>(CGRectMake(0, 0, 320, c.listHeight));
        auto empty = EmptyView::initWithMessage("没有数据");
        ScreenOverlays::setEmptyView(*scroll, empty);
        // Width and origin follow the scroll view: origin 0, 0 and width 320.
        EXPECT_EQ(empty->frame(), CGRectMake(0, 0, 320, c.expected));
        EXPECT_EQ(empty->superview(), scroll);
        EXPECT_EQ(ScreenOverlays::emptyView(*scroll), empty);
    }
}

TEST_F(EmptyViewTest, TheRootControllerComesFromTheApplicationDelegatesWindow) {
    // The delegate's window holds the tabs while another window is key.
    auto tabs = std::make_shared<UITabBarController>();
    tabs->setViewControllers({std::make_shared<UIViewController>()});
    auto appWindow = UIWindow::create(UIScreen::mainScreen()->bounds());
    appWindow->setRootViewController(tabs);
    // The key window holds a plain controller, yet the tab bar is still left out. So the root is
    // read from the delegate's window and not from the key window.
    UIApplication::sharedApplication()->setDelegate(std::make_shared<AppDelegateWithWindow>(appWindow));
    host.makeKeyWindow(std::make_shared<UIViewController>());

    auto empty = EmptyView::initWithMessage("没有数据");
    ScreenOverlays::setEmptyView(*list, empty);
    EXPECT_EQ(empty->frame().size.height, 568 - 64 - 49);
}

TEST_F(EmptyViewTest, SettingTheSameViewAgainOrNothingOverNothingDoesNothing) {
    // Setting no view over no view sends no announcement.
    ScreenOverlays::setEmptyView(*list, nullptr);
    EXPECT_TRUE(announcements.empty());

    auto empty = EmptyView::initWithMessage("没有数据");
    ScreenOverlays::setEmptyView(*list, empty);
    EXPECT_EQ(announcements, (std::vector<std::string>{"will", "did"}));

    // The frame is shrunk on purpose. Setting the same view again must then leave it alone, with
    // no new layout and no announcement.
    empty->setFrame(CGRectMake(0, 0, 1, 1));
    ScreenOverlays::setEmptyView(*list, empty);
    EXPECT_EQ(empty->frame(), CGRectMake(0, 0, 1, 1)) << "no new layout";
    EXPECT_EQ(announcements.size(), 2u) << "no announcement";
}

TEST_F(EmptyViewTest, ReplacingAndClearingRemoveTheOldView) {
    auto first = EmptyView::initWithMessage("一");
    auto second = EmptyView::initWithMessage("二");
    ScreenOverlays::setEmptyView(*list, first);
    ScreenOverlays::setEmptyView(*list, second);
    EXPECT_FALSE(first->superview());
    EXPECT_EQ(second->superview(), list);
    EXPECT_EQ(ScreenOverlays::emptyView(*list), second);

    ScreenOverlays::setEmptyView(*list, nullptr);
    EXPECT_FALSE(second->superview());
    EXPECT_FALSE(ScreenOverlays::emptyView(*list));
    EXPECT_TRUE(list->subviews().empty());
    // Three changes of two announcements each give 6: nothing to first, first to second, and
    // second to nothing.
    EXPECT_EQ(announcements.size(), 6u);
}

TEST_F(OverlayTest, ScreenHelpersScaleLengthsAndForwardToasts) {
    // At a width of 320, systemPixel returns lengths unchanged. At 375 it scales by 375/320, so 10
    // becomes 11.71875.
    EXPECT_DOUBLE_EQ(ScreenOverlays::systemPixel(10), 10);
    UIScreen::mainScreen()->setSize(CGSizeMake(375, 667));
    EXPECT_DOUBLE_EQ(ScreenOverlays::systemPixel(10), 11.71875);

    auto manager = XPMessageManager::defaultManager();
    manager->resetForTesting();
    // Only the text passed to showMessage appears among the requested messages here. The debug
    // text does not.
    ScreenOverlays::showDebugMessage("支付异常");
    ScreenOverlays::showMessage("关注成功");
    // Advancing by zero runs queued work, so the toast shows without any time passing.
    host.advance(0);
    EXPECT_EQ(XPMessageManager::requestedMessages(), std::vector<std::string>{"关注成功"});
    EXPECT_EQ(manager->currentMessage(), "关注成功");
    host.advance(1.5);
    // The manager is a singleton, so it is reset again after time advances so the next test starts
    // from a clean state.
    manager->resetForTesting();
}

}  // namespace
