/*
 * Checks the toast messages. Text passed to showMessage reaches the shared manager only when the
 * main queue runs, and each text is shown for 1.5 seconds in a clear, alert-level window that
 * never becomes key. Texts wait in a queue that holds each text once. The fixture installs the
 * fixed text measurer, resets the manager and makes an app key window; the test host's advance
 * moves the clock and runs whatever is due. The last tests check XPQueue directly: first in, first
 * out, copies that keep their own elements, and string lookups.
 */
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Common/AppStringHelpers.h"
#include "Common/XPMessageManager.h"
#include "Common/XPMessageWindow.h"
#include "Common/XPQueue.h"
#include "Foundation/NSRunLoop.h"
#include "Testing/TestHost.h"
#include "UIKit/FixedTextMeasurer.h"
#include "UIKit/UIApplication.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIFont.h"
#include "UIKit/UILabel.h"
#include "UIKit/UIScreen.h"
#include "UIKit/UIViewController.h"
#include "support/TestHome.h"

namespace {

using Texts = std::vector<std::string>;

class ToastTest : public CarivoTestCase {
protected:
    void SetUp() override {
        CarivoTestCase::SetUp();
        // Toast sizes are measured, so a fixed measurer makes them exact; TearDown clears it
        // again.
        TextMeasurer::setShared(std::make_shared<FixedTextMeasurer>());
        // The manager is a process-wide singleton, so its queue and records from earlier tests are
        // cleared first.
        manager->resetForTesting();
        appWindow = host.makeKeyWindow(std::make_shared<UIViewController>());
    }
    void TearDown() override {
        manager->resetForTesting();
        TextMeasurer::setShared(nullptr);
        CarivoTestCase::TearDown();
    }

    // Runs the main queue at the current time (arrivals are posted there).
    void deliver() { host.advance(0); }

    std::shared_ptr<XPMessageWindow> toastWindow() const { return manager->messageWindow(); }

    // The toast window must never take key status from the app window, whether or not a toast
    // window exists yet.
    void expectAppWindowStillKey() const {
        EXPECT_TRUE(appWindow->isKeyWindow());
        if (toastWindow()) {
            EXPECT_FALSE(toastWindow()->isKeyWindow());
        }
    }

    TestHost host;
    std::shared_ptr<UIWindow> appWindow;
    std::shared_ptr<XPMessageManager> manager = XPMessageManager::defaultManager();
};

TEST_F(ToastTest, TextsShowOneAfterAnotherForOneAndAHalfSecondsEach) {
    manager->showMessage("网络请求失败，请重试");
    manager->showMessage("关注成功");
    manager->showMessage("已取消关注");
    EXPECT_FALSE(manager->isShowing()) << "arrivals wait for the main queue";
    deliver();

    const Texts order = {"网络请求失败，请重试", "关注成功", "已取消关注"};
    // Each text stays 1.5 s: it is still current after 1.0 s and is replaced by the next one after
    // a further 0.5 s.
    for (size_t i = 0; i < order.size(); ++i) {
        SCOPED_TRACE(order[i]);
        ASSERT_TRUE(toastWindow());
        EXPECT_EQ(manager->currentMessage(), order[i]);
        EXPECT_FALSE(toastWindow()->isHidden());
        expectAppWindowStillKey();
        host.advance(1.0);
        EXPECT_EQ(manager->currentMessage(), order[i]) << "still shown after 1 s";
        host.advance(0.5);
    }
    EXPECT_FALSE(manager->isShowing());
    EXPECT_TRUE(toastWindow()->isHidden()) << "hidden 4.5 s after the first appeared";
    EXPECT_EQ(XPMessageManager::displayedMessages(), order);
    expectAppWindowStillKey();
}

TEST_F(ToastTest, WindowIsAnAlertLevelClearWindowWithARoundedDarkBox) {
    manager->showMessage("好");
    deliver();
    auto window = toastWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowLevel(), UIWindowLevelAlert);
    EXPECT_TRUE(UIColor::equal(window->backgroundColor(), UIColor::clearColor()));
    ASSERT_EQ(window->subviews().size(), 1u);
    EXPECT_EQ(window->subviews()[0], window->contentView());
    // The content box is black at 0.8 alpha with 10-point rounded corners, behind a white,
    // centered, 14-point label that may wrap.
    EXPECT_TRUE(UIColor::equal(window->contentView()->backgroundColor(), UIColor::colorWithRed(0, 0, 0, 0.8)));
    EXPECT_EQ(window->contentView()->cornerRadius(), 10);
    auto label = window->msgLabel();
    EXPECT_TRUE(UIColor::equal(label->textColor(), UIColor::whiteColor()));
    EXPECT_EQ(label->font()->pointSize(), 14);
    EXPECT_EQ(label->textAlignment(), NSTextAlignment::Center);
    EXPECT_EQ(label->numberOfLines(), 0);

    // Lets the first toast run out so the next one shows in the existing window.
    host.advance(1.5);
    manager->showMessage("再来");
    deliver();
    EXPECT_EQ(toastWindow(), window) << "one window for the life of the process";
    EXPECT_FALSE(window->isKeyWindow());
}

TEST_F(ToastTest, AWaitingTextIsQueuedOnce) {
    manager->showMessage("A");
    deliver();
    // The first text is on screen, not in the queue. Two requests for the same waiting text leave
    // only one entry.
    manager->showMessage("B");
    manager->showMessage("B");
    deliver();
    EXPECT_EQ(manager->waitingMessages(), Texts{"B"});

    // Canonically equivalent texts count as the same text: é precomposed and e + combining acute.
    manager->showMessage("caf\u00e9");
    // Texts are compared after canonical normalisation, so the decomposed form is dropped. The
    // queue keeps the precomposed spelling that arrived first.
    manager->showMessage("cafe\u0301");
    deliver();
    EXPECT_EQ(manager->waitingMessages(), (Texts{"B", "caf\u00e9"}));

    // Ten seconds is enough for every queued text to run its 1.5 s.
    host.advance(10);
    EXPECT_EQ(XPMessageManager::displayedMessages(), (Texts{"A", "B", "caf\u00e9"}));
}

TEST_F(ToastTest, TheTextOnScreenIsNoLongerWaitingSoItIsShownAgain) {
    manager->showMessage("A");
    deliver();
    // The shown text is not in the waiting queue, so asking again queues it and it appears a
    // second time.
    manager->showMessage("A");
    deliver();
    EXPECT_EQ(manager->waitingMessages(), Texts{"A"});
    host.advance(1.5);
    EXPECT_EQ(manager->currentMessage(), "A");
    EXPECT_TRUE(manager->waitingMessages().empty());
    host.advance(1.5);
    EXPECT_EQ(XPMessageManager::displayedMessages(), (Texts{"A", "A"}));
    EXPECT_TRUE(toastWindow()->isHidden());
}

TEST_F(ToastTest, ANewTextAfterTheWindowHidShowsAtOnceForItsFullTime) {
    manager->showMessage("A");
    deliver();
    // After 2 s the 1.5 s toast is over and the window is hidden, so a new text starts at once and
    // gets a full 1.5 s.
    host.advance(2);
    ASSERT_TRUE(toastWindow()->isHidden());
    manager->showMessage("B");
    deliver();
    EXPECT_EQ(manager->currentMessage(), "B");
    host.advance(1.0);
    EXPECT_EQ(manager->currentMessage(), "B");
    host.advance(0.5);
    EXPECT_FALSE(manager->isShowing());
}

TEST_F(ToastTest, ShortTextBoxIsFiftyWiderAndTwentyTallerTwoThirdsDown) {
    // The box is the single-line text size plus 50 wide and 20 tall, with the label inset 25 and
    // 10. It is centered horizontally (375 / 2 = 187.5), with its center two thirds of the way
    // down (667 × 0.6666667).
    UIScreen::mainScreen()->setSize(CGSizeMake(375, 667));
    manager->showMessage("Hello");
    deliver();
    auto window = toastWindow();
    const CGSize text = AppStringHelpers::singleLineSizeWithFont("Hello", window->msgLabel()->font());
    ASSERT_GT(text.width, 0);
    EXPECT_EQ(window->bounds(), CGRectMake(0, 0, text.width + 50, text.height + 20));
    EXPECT_EQ(window->contentView()->frame(), window->bounds());
    const CGRect labelFrame = window->msgLabel()->frame();
    EXPECT_DOUBLE_EQ(labelFrame.origin.x, 25);
    EXPECT_DOUBLE_EQ(labelFrame.origin.y, 10);
    EXPECT_DOUBLE_EQ(labelFrame.size.width, text.width);
    EXPECT_DOUBLE_EQ(labelFrame.size.height, text.height);
    EXPECT_DOUBLE_EQ(window->center().x, 187.5);
    EXPECT_DOUBLE_EQ(window->center().y, 667 * 0.6666667);
}

// On a 320-wide screen the text wraps at 320 − 130 = 190, so the box is at most 190 + 50 = 240
// wide, which is the 320 − 80 bound checked below.
TEST_F(ToastTest, LongTextWrapsAtTheScreenWidthLessOneHundredThirty) {
    UIScreen::mainScreen()->setSize(CGSizeMake(320, 568));
    const std::string text = "您的网络连接似乎出现了问题，请检查网络设置后再重新尝试一次";
    manager->showMessage(text);
    deliver();
    auto window = toastWindow();
    auto font = window->msgLabel()->font();
    ASSERT_GT(AppStringHelpers::singleLineSizeWithFont(text, font).width, 190);
    const CGSize wrapped = AppStringHelpers::multiLineSizeWithFont(text, font, 190);
    EXPECT_EQ(window->bounds().size, CGSizeMake(wrapped.width + 50, wrapped.height + 20));
    EXPECT_LE(window->bounds().size.width, 320 - 80);
    EXPECT_GT(wrapped.height, font->pointSize() * 2) << "more than one line";
    EXPECT_DOUBLE_EQ(window->center().x, 160);
}

TEST_F(ToastTest, ATextFromABackgroundThreadShowsAsFromTheMainThread) {
    // The request is recorded on the calling thread at once, but the toast shows only after the
    // main queue runs.
    std::thread worker([this] { manager->showMessage("后台"); });
    worker.join();
    EXPECT_EQ(XPMessageManager::requestedMessages(), Texts{"后台"});
    deliver();
    EXPECT_EQ(manager->currentMessage(), "后台");
    expectAppWindowStillKey();
}

TEST(XPQueueTest, EmptyQueueGivesNothingAndStaysEmpty) {
    XPQueue<std::string> queue;
    // On an empty queue, dequeue and peek give empty optionals instead of failing.
    EXPECT_FALSE(queue.dequeue());
    EXPECT_FALSE(queue.peek());
    EXPECT_FALSE(queue.containsString(""));
    EXPECT_TRUE(queue.isEmpty());
}

TEST(XPQueueTest, FirstInFirstOutWithValueSemantics) {
    XPQueue<std::string> queue;
    queue.enqueue("a");
    queue.enqueue("b");
    // Copying takes the elements by value, so emptying the original leaves the copy holding a and
    // b.
    XPQueue<std::string> copy = queue;
    EXPECT_EQ(queue.peek(), "a");
    EXPECT_EQ(queue.dequeue(), "a");
    EXPECT_EQ(queue.dequeue(), "b");
    EXPECT_TRUE(queue.isEmpty());
    EXPECT_EQ(copy.array, (Texts{"a", "b"})) << "the copy keeps its elements";
    EXPECT_TRUE(copy.containsString("b"));
    EXPECT_FALSE(copy.containsString("c"));

    XPQueue<int> numbers;
    numbers.enqueue(1);
    // A queue of numbers reports no string match, even for the same digits.
    EXPECT_FALSE(numbers.containsString("1")) << "no strings in a queue of numbers";
}

}  // namespace
