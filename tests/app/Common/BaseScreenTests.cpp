/*
 * Tests BaseViewController and the text and web screens built on it. It covers the background and
 * back button, notification shortcuts, loading and error overlays with retry, the text screen's
 * layout and scrolling, and the web screen's spinner, title, links, size limit and bad addresses.
 * The fixture turns off ScreenTestCase's navigation root and builds its own stack in the host's
 * key window. It settles the host after each show or push, so layout and animation are done before
 * anything is checked. Web tests use the test server and poll with waitFor for up to kPageLoadWait
 * seconds.
 */
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "Common/AppTheme.h"
#include "Common/BaseViewController.h"
#include "Common/ScreenOverlays.h"
#include "Common/TextViewController.h"
#include "Common/WebViewController.h"
#include "Foundation/NSNotificationCenter.h"
#include "Foundation/TransportPolicy.h"
#include "Testing/TestHost.h"
#include "UIKit/UIActivityIndicatorView.h"
#include "UIKit/UIApplication.h"
#include "UIKit/UIBarButtonItem.h"
#include "UIKit/UIButton.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIControl.h"
#include "UIKit/UIFont.h"
#include "UIKit/UIImageView.h"
#include "UIKit/UINavigationBar.h"
#include "UIKit/UINavigationController.h"
#include "UIKit/UINavigationItem.h"
#include "UIKit/UIScrollView.h"
#include "UIKit/UITextView.h"
#include "UIKit/UIWebView.h"
#include "UIKit/WebPageView.h"
#include "app/ScreenTestCase.h"

namespace {

// Seconds a page may take to load in the browser on a machine whose every core is busy.
constexpr double kPageLoadWait = 120;

// A screen of the app as other screens derive it.
class SampleScreen : public BaseViewController {
public:
    // Counts calls, so the tap-to-retry test can see that the error view reached it.
    void retryRequest() override { ++retries; }
    // Records notification names in the order they arrive.
    void onLogin(const NSNotification& notification) { heard.push_back(notification.name); }

    int retries = 0;
    std::vector<std::string> heard;
};

class BaseScreenTest : public ScreenTestCase {
protected:
    // These tests build their own navigation stack through showInNavigation.
    bool wantsNavigationRoot() const override { return false; }
    // Drops the host first, then resets the shared application, then runs the base teardown.
    void TearDown() override {
        host.reset();
        UIApplication::resetForTesting();
        ScreenTestCase::TearDown();
    }

    // A window showing a navigation stack with the screen at its root.
    std::shared_ptr<UINavigationController> showInNavigation(const std::shared_ptr<UIViewController>& screen) {
        auto stack = UINavigationController::initWithRootViewController(screen);
        host->makeKeyWindow(stack);
        // Runs pending layout and work, so the screen's views exist when the caller looks.
        host->settle();
        return stack;
    }
    void push(const std::shared_ptr<UINavigationController>& navigation,
              const std::shared_ptr<UIViewController>& screen) {
        // The push is animated; settling lets it finish before the navigation bar is read.
        navigation->pushViewController(screen, true);
        host->settle();
    }
};

TEST_F(BaseScreenTest, ScreenHasTheAppBackgroundAndPushedScreensShowAnUntitledBackButton) {
    auto root = std::make_shared<SampleScreen>();
    root->setTitle("首页");
    auto navigation = showInNavigation(root);
    EXPECT_TRUE(UIColor::equal(root->view()->backgroundColor(), AppTheme::defaultViewColor()));
    EXPECT_FALSE(root->shouldAutorotate());

    push(navigation, std::make_shared<SampleScreen>());
    auto backButton = navigation->navigationBar()->backButton();
    ASSERT_TRUE(backButton);
    EXPECT_EQ(backButton->currentTitle().value_or("<none>"), "");
    auto backItem = root->navigationItem()->backBarButtonItem();
    ASSERT_TRUE(backItem);
    EXPECT_EQ(backItem->style(), UIBarButtonItemStyle::Plain);
    // The back item must have no action of its own set.
    EXPECT_FALSE(backItem->hasAction());
}

TEST_F(BaseScreenTest, NotificationShortcutsObserveBySenderUntilRemoved) {
    auto screen = std::make_shared<SampleScreen>();
    auto sender = std::make_shared<NSObject>();
    auto otherSender = std::make_shared<NSObject>();
    auto& center = NSNotificationCenter::defaultCenter();
    screen->addNotification("fromAnyone", &SampleScreen::onLogin);
    // This registration hears only posts whose sender is sender.
    screen->addNotification("fromSender", &SampleScreen::onLogin, sender);

    center.postNotificationName("fromAnyone", otherSender);
    center.postNotificationName("fromSender", otherSender);
    center.postNotificationName("fromSender", sender);
    // The anyone registration heard otherSender's post. The sender registration ignored
    // otherSender and heard sender, so two names arrive.
    EXPECT_EQ(screen->heard, (std::vector<std::string>{"fromAnyone", "fromSender"}));

    screen->removeNotification("fromAnyone");
    // After removal this post is not heard, while the sender-bound registration still hears its
    // post.
    center.postNotificationName("fromAnyone");
    center.postNotificationName("fromSender", sender);
    EXPECT_EQ(screen->heard, (std::vector<std::string>{"fromAnyone", "fromSender", "fromSender"}));
    screen->removeNotification("fromSender", sender);
    // Removing with the same sender leaves no observer at all for that name.
    EXPECT_EQ(center.observerCount("fromSender"), 0u);

    // A screen that is gone is not called and is not kept alive by its registrations.
    screen->addNotification("late", &SampleScreen::onLogin);
    // Registrations must not hold the screen strongly: once the last shared pointer is reset, the
    // weak pointer has expired.
    std::weak_ptr<SampleScreen> weakScreen = screen;
    screen.reset();
    EXPECT_TRUE(weakScreen.expired());
    // Posting after the screen is gone must not call it.
    center.postNotificationName("late");
}

TEST_F(BaseScreenTest, LoadingAndErrorOverlaysAndTapToRetry) {
    auto screen = std::make_shared<SampleScreen>();
    showInNavigation(screen);

    screen->startLoading();
    EXPECT_TRUE(ScreenOverlays::loadingView(*screen));
    screen->stopLoading();
    EXPECT_FALSE(ScreenOverlays::loadingView(*screen));

    // requestError shows an error view; a tap on it calls retryRequest once; requestSuccess
    // removes it.
    screen->requestError();
    auto errorView = ScreenOverlays::requestErrorView(*screen);
    ASSERT_TRUE(errorView);
    // Settles so the error view is laid out before it is hit-tested by the tap.
    host->settle();
    EXPECT_TRUE(host->tap(errorView));
    EXPECT_EQ(screen->retries, 1);
    screen->requestSuccess();
    EXPECT_FALSE(ScreenOverlays::requestErrorView(*screen));
}

TEST_F(BaseScreenTest, TextScreenShowsItsTextReadOnlyInsetByEightPoints) {
    auto screen = std::make_shared<TextViewController>();
    screen->setTitle("条款");
    screen->setText("第一行\n第二行");
    showInNavigation(screen);

    auto textView = screen->textView();
    ASSERT_TRUE(textView);
    EXPECT_EQ(textView->superview(), screen->view());
    EXPECT_EQ(textView->text(), "第一行\n第二行");
    EXPECT_FALSE(textView->isEditable());
    ASSERT_TRUE(textView->font());
    EXPECT_EQ(textView->font()->pointSize(), 14);
    EXPECT_TRUE(UIColor::equal(textView->textColor(), AppTheme::darkTextColor()));
    EXPECT_TRUE(UIColor::equal(textView->backgroundColor(), UIColor::clearColor()));

    // The text view is the screen bounds inset by 8 on every side, so width and height each lose
    // 16; for example, 320 wide gives 304.
    CGRect area = screen->view()->bounds();
    CGRect frame = textView->frame();
    EXPECT_EQ(frame.origin.x, 8);
    EXPECT_EQ(frame.origin.y, 8);
    EXPECT_EQ(frame.size.width, area.size.width - 16);
    EXPECT_EQ(frame.size.height, area.size.height - 16);
}

TEST_F(BaseScreenTest, LongTextScrollsToItsEndAndAShortOneStillBounces) {
    std::string longText;
    // 120 lines, long enough to run past several screens.
    for (int line = 1; line <= 120; ++line) longText += "第" + std::to_string(line) + "条 用户须遵守本条款。\n";
    struct Case {
        const char* name;
        std::string text;
        bool scrolls;
    };
    for (const auto& c : {Case{"several pages", longText, true}, Case{"one line", "一行", false}}) {
        SCOPED_TRACE(c.name);
        auto screen = std::make_shared<TextViewController>();
        screen->setText(c.text);
        showInNavigation(screen);
        auto textView = std::dynamic_pointer_cast<UIScrollView>(screen->textView());
        ASSERT_TRUE(textView);
        EXPECT_TRUE(textView->alwaysBounceVertical());
        EXPECT_TRUE(textView->isScrollEnabled());

        // The text starts below the navigation bar: the screen insets its scroll view's content.
        const UIEdgeInsets inset = textView->contentInset();
        // The top offset is minus the top inset, because the content starts below the navigation
        // bar.
        const double top = -inset.top;
        const double visible = textView->bounds().size.height;
        // The largest offset is content height plus bottom inset minus the visible height. When it
        // is not above the top offset, the text fits and does not scroll.
        const double end = textView->contentSize().height + inset.bottom - visible;
        EXPECT_EQ(end > top, c.scrolls);
        // A drag far past the end comes to rest at the end, or at the top when the text fits.
        textView->dragTo(CGPointMake(0, 1e6));
        EXPECT_EQ(textView->contentOffset().y, c.scrolls ? end : top);
        textView->dragTo(CGPointMake(0, top - 40), true);  // pulled past the top, it bounces back
        EXPECT_EQ(textView->contentOffset().y, top);
    }
}

TEST_F(BaseScreenTest, TextScreenWithoutTextShowsAnEmptyTextView) {
    auto screen = std::make_shared<TextViewController>();
    showInNavigation(screen);
    ASSERT_TRUE(screen->textView());
    EXPECT_EQ(screen->textView()->text(), "");
}

TEST_F(BaseScreenTest, WebScreenShowsSpinnerWhileLoadingThenThePageTitle) {
    // The page is held back, so the spinner can be seen before the load completes.
    auto page = holdAnswers("/help.html");
    auto screen = std::make_shared<WebViewController>();
    screen->setUrlString(server->baseURL() + "/help.html");
    showInNavigation(screen);

    auto webView = screen->webView();
    ASSERT_TRUE(webView);
    EXPECT_EQ(webView->superview(), screen->view());
    EXPECT_EQ(webView->frame().size.width, screen->view()->bounds().size.width);
    EXPECT_EQ(webView->frame().size.height, screen->view()->bounds().size.height);
    EXPECT_FALSE(webView->isOpaque());
    EXPECT_TRUE(UIColor::equal(webView->backgroundColor(), UIColor::whiteColor()));
    EXPECT_TRUE(webView->scalesPageToFit());
    // Any image view inside the web view's scroll view must be hidden.
    for (const auto& shadow : webView->scrollView()->subviews()) {
        if (std::dynamic_pointer_cast<UIImageView>(shadow)) {
            EXPECT_TRUE(shadow->isHidden());
        }
    }
    // The title stays empty until a page has loaded.
    EXPECT_EQ(screen->title(), "");

    // The start reaches the screen through the main queue.
    ASSERT_TRUE(waitFor([&] { return screen->navigationItem()->rightBarButtonItem() != nullptr; }));
    auto spinner = std::dynamic_pointer_cast<UIActivityIndicatorView>(
        screen->navigationItem()->rightBarButtonItem()->customView());
    ASSERT_TRUE(spinner);
    EXPECT_TRUE(spinner->isAnimating());
    EXPECT_EQ(spinner->activityIndicatorViewStyle(), UIActivityIndicatorViewStyle::White);

    page->open();
    // Once loading stops, both titles come from the page, the spinner item is gone, and no overlay
    // was added.
    ASSERT_TRUE(waitFor([&] { return !webView->isLoading(); }, kPageLoadWait));
    EXPECT_EQ(screen->title(), "帮助中心");
    EXPECT_EQ(screen->navigationItem()->title(), "帮助中心");
    EXPECT_FALSE(screen->navigationItem()->rightBarButtonItem());
    EXPECT_FALSE(ScreenOverlays::loadingView(*screen)) << "no full-screen overlay on the web screen";
}

TEST_F(BaseScreenTest, WebScreenShowsThePageBelowTheBarAndATappedLinkOpensItsPage) {
    auto screen = std::make_shared<WebViewController>();
    screen->setUrlString(server->baseURL() + "/help.html");
    showInNavigation(screen);
    auto webView = screen->webView();
    ASSERT_TRUE(waitFor([&] { return !webView->isLoading(); }, kPageLoadWait));
    host->settle();

    const auto window = host->window();
    // Looks up an element by selector and waits up to 60 seconds for the callback. It converts the
    // element's frame to window coordinates; a missing element fails the expectation and gives
    // CGRectZero.
    const auto inWindow = [&](const std::string& selector) {
        // The outer optional means the callback ran; the inner one means the element was found.
        std::optional<std::optional<CGRect>> frame;
        webView->pageView()->findElement(selector, [&](std::optional<CGRect> found) { frame = found; });
        EXPECT_TRUE(host->runUntil([&] { return frame.has_value(); }, 60)) << selector;
        EXPECT_TRUE(frame && *frame) << selector;
        return webView->pageView()->convertRectToView(frame.value_or(std::nullopt).value_or(CGRectZero), window.get());
    };
    EXPECT_GE(inWindow("h1").origin.y, 64) << "the page's heading is not under the navigation bar";
    const CGRect link = inWindow("a");
    ASSERT_GT(link.size.width, 0);
    // The link must lie inside the window's height, so the tap lands on screen.
    ASSERT_LT(CGRectGetMaxY(link), window->bounds().size.height) << "the link is on screen";

    ASSERT_TRUE(host->tapAt(*window, CGPointMake(CGRectGetMidX(link), CGRectGetMidY(link))));
    ASSERT_TRUE(waitFor([&] { return screen->title() == "关于我们"; }, kPageLoadWait));
    EXPECT_EQ(server->requestsTo("/about.html").size(), 1u);
    // The web view's current request is now the linked page.
    EXPECT_EQ(webView->request()->URL()->absoluteString(), server->baseURL() + "/about.html");
}

TEST_F(BaseScreenTest, WebScreenThatFailsRemovesTheSpinnerAndKeepsAnEmptyTitle) {
    auto screen = std::make_shared<WebViewController>();
    // The load of this address is expected to fail.
    screen->setUrlString("http://127.0.0.1:1/help.html");
    showInNavigation(screen);
    ASSERT_TRUE(waitFor([&] { return !screen->webView()->isLoading(); }, kPageLoadWait));
    EXPECT_FALSE(screen->navigationItem()->rightBarButtonItem());
    EXPECT_EQ(screen->title(), "");
    // A failed load shows no alert.
    EXPECT_TRUE(host->alerts().empty());
}

TEST_F(BaseScreenTest, WebScreenShowsAPageOfSeveralMegabytesAndItsFailureForOneAboveTheLargestSize) {
    struct Case {
        size_t size;
        std::string title;  // what the screen's title becomes
    };
    // The body size limit the page's transfer uses.
    const size_t largest = TransportPolicy::kDefaultMaximumBodySize;  // what the page's transfer takes
    // A 6 MiB page is under the limit, loads, and takes the page's title. One byte over the limit
    // fails, leaving an empty title and no page.
    for (const auto& c : {Case{6 * 1024 * 1024, "大页面"}, Case{largest + 1, ""}}) {
        SCOPED_TRACE(c.size);
        const std::string head = "<html><head><title>大页面</title></head><body><p>内容</p><!--";
        const std::string tail = "--></body></html>";
        ScriptedAnswer page =
            ScriptedAnswer::withBody(head + std::string(c.size - head.size() - tail.size(), 'x') + tail);
        page.contentType = "text/html; charset=utf-8";
        server->script("/big.html", page);
        auto screen = std::make_shared<WebViewController>();
        screen->setUrlString(server->baseURL() + "/big.html");
        showInNavigation(screen);
        ASSERT_TRUE(waitFor([&] { return !screen->webView()->isLoading(); }, kPageLoadWait));
        EXPECT_EQ(screen->title(), c.title);
        EXPECT_EQ(screen->webView()->pageView()->hasPage(), !c.title.empty());
        EXPECT_FALSE(screen->navigationItem()->rightBarButtonItem()) << "the spinner is gone";
        EXPECT_TRUE(host->alerts().empty());
    }
}

TEST_F(BaseScreenTest, WebScreenWithoutAUsableAddressLoadsNothing) {
    for (const std::string& address :
         {std::string(""), std::string("not an address"), std::string("http://bad host/help.html")}) {
        SCOPED_TRACE(address);
        auto screen = std::make_shared<WebViewController>();
        screen->setUrlString(address);
        showInNavigation(screen);
        // Advances one second, so any load that did start would show.
        host->advance(1);
        ASSERT_TRUE(screen->webView());
        EXPECT_FALSE(screen->webView()->isLoading());
        EXPECT_FALSE(screen->webView()->request());
        EXPECT_FALSE(screen->navigationItem()->rightBarButtonItem());
        EXPECT_EQ(screen->title(), "");
    }
    // None of the addresses reached the server.
    EXPECT_TRUE(server->requests().empty());
}

}  // namespace
