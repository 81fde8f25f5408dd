/*
 * Exercises TestHost, which drives a view tree with no real screen: it makes a key window, taps
 * through hit testing, types into fields, reads the text a user could see, advances a virtual
 * clock and scrolls and selects table rows. The fixture installs a fixed text measurer, sets a
 * 320×480 screen at scale 2, makes the controller's view the window's root and puts one titled
 * button on it whose taps are counted. Each test adds views under that root and checks what the
 * host reports. TearDown clears the shared measurer so later tests in the process do not inherit
 * it.
 */
#include <gtest/gtest.h>

#include "Foundation/NSNotificationCenter.h"
#include "Foundation/NSRunLoop.h"
#include "Foundation/NSTimer.h"
#include "Testing/TestHost.h"
#include "UIKit/FixedTextMeasurer.h"
#include "UIKit/UIAlertView.h"
#include "UIKit/UIButton.h"
#include "UIKit/UILabel.h"
#include "UIKit/UIScrollView.h"
#include "UIKit/UITableView.h"
#include "UIKit/UITapGestureRecognizer.h"
#include "UIKit/UITextField.h"
#include "UIKit/UIViewController.h"
#include "UIKit/UIWindow.h"

namespace {

class TestHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The fixed measurer goes in first so that any text sizing done while the button and
        // window are built uses its predictable metrics.
        TextMeasurer::setShared(std::make_shared<FixedTextMeasurer>());
        // The screen size must be set before makeKeyWindow, because the window takes its bounds
        // from it: the first test expects 0,0,320,480.
        TestHost::setScreenSize(CGSizeMake(320, 480), 2);
        window = host.makeKeyWindow(screen);
        button->setTitle(std::string("确定"), UIControlStateNormal);
        // The counter lives in the fixture, so the lambda captures this rather than a local.
        button->addTarget([this](UIControl&) { ++buttonTaps; }, UIControlEventTouchUpInside);
        screen->view()->addSubview(button);
    }
    // Setting the shared measurer back to null keeps the fixed metrics from leaking into other
    // tests run in the same process.
    void TearDown() override { TextMeasurer::setShared(nullptr); }

    TestHost host;
    std::shared_ptr<UIViewController> screen = std::make_shared<UIViewController>();
    std::shared_ptr<UIWindow> window;
    // The frame spans x 20..120 and y 100..140. The cover added in the tap test spans the full
    // width over y 90..190, so it hides the button completely.
    std::shared_ptr<UIButton> button = UIButton::create(CGRectMake(20, 100, 100, 40));
    int buttonTaps = 0;
};

TEST_F(TestHostTest, MakesAKeyWindowOfTheScreenSizeWithTheRootView) {
    EXPECT_TRUE(window->isKeyWindow());
    EXPECT_EQ(window->bounds(), CGRectMake(0, 0, 320, 480));
    EXPECT_EQ(screen->view()->superview(), window);
    EXPECT_EQ(screen->view()->frame(), window->bounds());
}

TEST_F(TestHostTest, TapsGoThroughHitTestingSoCoveringViewsTakeThem) {
    EXPECT_TRUE(host.tap(button));
    EXPECT_EQ(buttonTaps, 1);

    auto cover = UIView::create(CGRectMake(0, 90, 320, 100));
    int coverTaps = 0;
    // The cover carries only a tap recognizer. Because it was added after the button, it lies on
    // top of it in hit testing.
    cover->addGestureRecognizer(std::make_shared<UITapGestureRecognizer>([&](UIGestureRecognizer&) { ++coverTaps; }));
    screen->view()->addSubview(cover);
    // tap still reports true because the touch landed somewhere, but it went to the cover: the
    // button's count stays at 1.
    EXPECT_TRUE(host.tap(button));
    EXPECT_EQ(buttonTaps, 1);
    EXPECT_EQ(coverTaps, 1);

    // With user interaction off, hit testing passes through the cover, so the button found by its
    // title gets the second tap.
    cover->setUserInteractionEnabled(false);
    EXPECT_TRUE(host.tapButtonWithTitle(window, "确定"));
    EXPECT_EQ(buttonTaps, 2);

    // A hidden button can be neither tapped nor found by its title, so both calls return false. A
    // title that no button has also returns false.
    button->setHidden(true);
    EXPECT_FALSE(host.tap(button));
    EXPECT_FALSE(host.tapButtonWithTitle(window, "确定"));
    EXPECT_FALSE(host.tapButtonWithTitle(window, "取消"));
}

TEST_F(TestHostTest, TypesThroughTheUserEntryWithNotifications) {
    auto field = UITextField::create(CGRectMake(0, 200, 200, 30));
    screen->view()->addSubview(field);
    int changes = 0;
    auto token = NSNotificationCenter::defaultCenter().addObserverForName("UITextFieldTextDidChangeNotification", field,
                                                                          [&](const NSNotification&) { ++changes; });
    // Typing sends one change notification per character, the multi-byte one included, so three
    // characters give three notifications. Typing also leaves the field as first responder.
    EXPECT_TRUE(host.typeText(field, "ab中"));
    EXPECT_EQ(field->text(), "ab中");
    EXPECT_EQ(changes, 3);
    EXPECT_TRUE(field->isFirstResponder());
}

TEST_F(TestHostTest, ReadsVisibleTextsInTreeOrderSkippingHiddenViews) {
    auto title = UILabel::create(CGRectMake(0, 0, 100, 20));
    title->setText("标题");
    auto hidden = UILabel::create(CGRectMake(0, 20, 100, 20));
    hidden->setText("hidden");
    hidden->setHidden(true);
    auto field = UITextField::create(CGRectMake(0, 40, 100, 20));
    field->setPlaceholder("手机号");
    // Index 0 puts the title before the button in subview order, so it is read first. The hidden
    // label is skipped, and the empty field contributes its placeholder.
    screen->view()->insertSubviewAtIndex(title, 0);
    screen->view()->addSubview(hidden);
    screen->view()->addSubview(field);
    EXPECT_EQ(TestHost::visibleTexts(window), (std::vector<std::string>{"标题", "确定", "手机号"}));
    // findViews collects views of the requested type below whatever root it is given, whether the
    // window or the controller's view.
    EXPECT_EQ(TestHost::findViews<UITextField>(window), std::vector<std::shared_ptr<UITextField>>{field});
    EXPECT_EQ(TestHost::findViews<UIButton>(screen->view()), std::vector<std::shared_ptr<UIButton>>{button});
}

TEST_F(TestHostTest, VisibleTextsLeaveOutWhatAScrollViewOrTheWindowClipsAway) {
    // The list sits at y 100..300 of the root. At offset 0 it shows content y 0..200 of its
    // 1000-point content.
    auto list = std::make_shared<UIScrollView>(CGRectMake(0, 100, 320, 200));
    list->setContentSize(CGSizeMake(320, 1000));
    screen->view()->addSubview(list);
    auto label = [&](const std::string& text, CGRect frame, const std::shared_ptr<UIView>& parent) {
        auto view = UILabel::create(frame);
        view->setText(text);
        parent->addSubview(view);
    };
    label("下拉刷新", CGRectMake(0, -60, 320, 60), list);  // the pull-to-refresh header above the content
    label("第一行", CGRectMake(0, 0, 320, 80), list);
    label("半行", CGRectMake(0, 190, 320, 80), list);            // partly inside: seen
    label("上拉加载更多", CGRectMake(0, 400, 320, 40), list);    // below the visible part
    label("窗外", CGRectMake(330, 0, 100, 20), screen->view());  // right of the window
    // Traced: the button comes first, since it was added in SetUp. The header at -60..0 lies above
    // 0..200, and 第一行 at 0..80 is in. 半行 at 190..270 overlaps 190..200, so it is in. The label at
    // 400..440 lies below the visible part, and the label at x 330 lies outside the 320-wide
    // window.
    EXPECT_EQ(TestHost::visibleTexts(window), (std::vector<std::string>{"确定", "第一行", "半行"}));

    // At offset 300 the list shows content 300..500, so only the 400..440 label remains. Reading
    // from the list itself leaves out the button.
    list->setContentOffset(CGPointMake(0, 300), false);
    EXPECT_EQ(TestHost::visibleTexts(list), (std::vector<std::string>{"上拉加载更多"}));
}

TEST_F(TestHostTest, VirtualClockFiresTimersOnlyWhenAdvanced) {
    int fired = 0;
    // The timer is set 1.5 seconds ahead on the virtual clock. It fires only when advance covers
    // the full 1.5: 1.0 is not enough, and 1.0 plus 0.5 is.
    NSRunLoop::main().schedule(1.5, [&] { ++fired; });
    host.advance(1.0);
    EXPECT_EQ(fired, 0);
    host.advance(0.5);
    EXPECT_EQ(fired, 1);
    bool flag = false;
    NSRunLoop::main().post([&] { flag = true; });
    // runUntil returns true once the predicate holds. The block posted to the main run loop runs
    // while it waits, so flag becomes true.
    EXPECT_TRUE(host.runUntil([&] { return flag; }, 1));
}

TEST_F(TestHostTest, SelectsRowsAndScrollsWithTheDelegatesCallbacks) {
    // One object serves as both data source and delegate, so selection and scroll callbacks land
    // in the same ordered event list.
    struct Source : NSObject, UITableViewDataSource, UITableViewDelegate {
        std::vector<std::string> events;
        int64_t numberOfRowsInSection(UITableView&, int64_t) override { return 50; }
        std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView&, const NSIndexPath&) override {
            return std::make_shared<UITableViewCell>();
        }
        void didSelectRowAtIndexPath(UITableView&, const NSIndexPath& p) override {
            events.push_back("select " + p.description());
        }
        void scrollViewWillBeginDragging(UIScrollView&) override { events.push_back("begin"); }
        void scrollViewDidScroll(UIScrollView& s) override {
            events.push_back("scroll " + std::to_string(int(s.contentOffset().y)));
        }
        void scrollViewDidEndDragging(UIScrollView&, bool) override { events.push_back("end"); }
        void scrollViewDidEndDecelerating(UIScrollView&) override { events.push_back("stop"); }
    };
    auto table = std::make_shared<UITableView>(CGRectMake(0, 0, 320, 480));
    auto source = std::make_shared<Source>();
    table->setDataSource(source);
    table->setDelegate(source);
    screen->view()->addSubview(table);
    host.settle();
    host.scrollTo(table, CGPointMake(0, 100));
    // A single scrollTo gives one begin, a single didScroll at the target offset 100, then end and
    // stop. There is no didScroll for each intermediate step.
    EXPECT_EQ(source->events, (std::vector<std::string>{"begin", "scroll 100", "end", "stop"}));
    source->events.clear();
    host.selectRow(table, NSIndexPath::indexPathForRow(40, 0));
    ASSERT_FALSE(source->events.empty());
    // The row is described as section then row, hence "{0, 40}". Afterwards the table can hand
    // back a cell for row 40.
    EXPECT_EQ(source->events.back(), "select {0, 40}");
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 40}));
}

TEST_F(TestHostTest, AlertsShownAreReadable) {
    // The alert has a title, a message, no other buttons and a cancel title. Once show is called,
    // TestHost::alerts lists it.
    auto alert = UIAlertView::create("提示", "网络错误", {}, "确定");
    alert->show();
    ASSERT_EQ(TestHost::alerts().size(), 1u);
    EXPECT_EQ(TestHost::alerts()[0]->title(), "提示");
}

}  // namespace
