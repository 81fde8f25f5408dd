/*
 * Tests how alerts and action sheets are presented through UIAlertWindow: where they are placed,
 * how their buttons are laid out, which taps still reach the screen, the back key, stacked alerts
 * and the rendered picture. The fixture fixes a 320 by 480 screen at scale 1 with a
 * FixedTextMeasurer, so frames can be compared exactly. It puts one tappable button on a white
 * screen in the key window. Helpers find a presented button by title in the current UIAlertWindow
 * and convert its frame to screen points, which the tests then tap through TestHost.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "Render/ViewRenderer.h"
#include "Testing/TestHost.h"
#include "UIKit/FixedTextMeasurer.h"
#include "UIKit/UIActionSheet.h"
#include "UIKit/UIAlertView.h"
#include "UIKit/UIAlertWindow.h"
#include "UIKit/UIApplication.h"
#include "UIKit/UIButton.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIKeyboardInput.h"
#include "UIKit/UILabel.h"
#include "UIKit/UINavigationController.h"
#include "UIKit/UIViewController.h"
#include "UIKit/UIWindow.h"

namespace {

// One delegate for both alerts and sheets, recording the index of each click in order, whichever
// kind of panel it came from.
struct Choices : UIAlertViewDelegate, UIActionSheetDelegate {
    std::vector<int64_t> clicked;
    void alertView_clickedButtonAtIndex(UIAlertView&, int64_t index) override { clicked.push_back(index); }
    void actionSheet_clickedButtonAtIndex(UIActionSheet&, int64_t index) override { clicked.push_back(index); }
};

class AlertWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The fixed measurer and a 320 by 480 screen at scale 1 give the exact frame numbers the
        // tests compare.
        TextMeasurer::setShared(std::make_shared<FixedTextMeasurer>());
        TestHost::setScreenSize(CGSizeMake(320, 480), 1);
        screen->view()->setBackgroundColor(UIColor::whiteColor());
        window = host.makeKeyWindow(screen);
        button->setTitle(std::string("关注"), UIControlStateNormal);
        // screenTaps counts taps that reach the screen's own button. Tests use it to prove that a
        // presented alert or sheet took the touch instead.
        button->addTarget([this](UIControl&) { ++screenTaps; }, UIControlEventTouchUpInside);
        screen->view()->addSubview(button);
        host.settle();
    }
    // Clears the shared measurer so later tests do not inherit it.
    void TearDown() override { TextMeasurer::setShared(nullptr); }

    // The centre of the presented button with the title, in screen points.
    CGPoint centreOfPresentedButton(const std::string& title) {
        // Takes the first button with this title that is visible on screen, so a hidden one is
        // skipped, and converts its centre to screen points. A missing button fails the test and
        // returns (-1, -1), which lies off the screen.
        for (const auto& found : TestHost::findViews<UIButton>(UIAlertWindow::current())) {
            if (found->currentTitle() == title && TestHost::isVisibleOnScreen(*found))
                return found->convertPointToView({found->bounds().size.width / 2, found->bounds().size.height / 2},
                                                 nullptr);
        }
        ADD_FAILURE() << "no button " << title;
        return {-1, -1};
    }
    // Unlike the centre helper, this ignores visibility and quietly returns CGRectZero when no
    // button has the title.
    CGRect frameOfPresentedButton(const std::string& title) {
        for (const auto& found : TestHost::findViews<UIButton>(UIAlertWindow::current()))
            if (found->currentTitle() == title) return found->convertRectToView(found->bounds(), nullptr);
        return CGRectZero;
    }

    TestHost host;
    std::shared_ptr<UIViewController> screen = std::make_shared<UIViewController>();
    std::shared_ptr<UIWindow> window;
    // Centred on the screen: 110 + 100/2 = 160 and 220 + 40/2 = 240, exactly where a centred alert
    // sits.
    std::shared_ptr<UIButton> button = UIButton::create(CGRectMake(110, 220, 100, 40));
    std::shared_ptr<Choices> choices = std::make_shared<Choices>();
    int screenTaps = 0;
};

TEST_F(AlertWindowTest, ASheetButtonTappedOnTheScreenCallsTheDelegateWithItsIndex) {
    struct Case {
        std::string tapped;
        int64_t index;
    };
    // Sheet buttons are ordered destructive, then others, then cancel, so 删除 is index 0, 确定 is 1
    // and 取消 is 2.
    for (const Case& c : std::vector<Case>{{"删除", 0}, {"确定", 1}, {"取消", 2}}) {
        SCOPED_TRACE(c.tapped);
        choices->clicked.clear();
        auto sheet = UIActionSheet::create("确定退出登录？", choices, "取消", "删除", {"确定"});
        sheet->showInView(screen->view());
        host.settle();
        auto presentation = UIAlertWindow::current();
        ASSERT_TRUE(presentation);
        // The presentation is its own window, added after the key window, so it comes last in
        // windows().
        EXPECT_EQ(UIApplication::sharedApplication()->windows().back(), presentation) << "above the key window";
        // The sheet spans the full 320 width and its bottom meets the screen's bottom at 480.
        EXPECT_EQ(sheet->frame(), CGRectMake(0, 480 - sheet->frame().size.height, 320, sheet->frame().size.height));

        CGPoint point = centreOfPresentedButton(c.tapped);
        EXPECT_TRUE(host.tapAt(*presentation, point));
        EXPECT_EQ(choices->clicked, std::vector<int64_t>{c.index});
        EXPECT_FALSE(sheet->isVisible());
        EXPECT_FALSE(UIAlertWindow::current()) << "the presentation window goes with its last sheet";
    }
    // No tap on a sheet button reached the screen button below.
    EXPECT_EQ(screenTaps, 0);
}

TEST_F(AlertWindowTest, TheSheetsCancelButtonSitsApartUnderTheOthers) {
    auto sheet = UIActionSheet::create("请选择", choices, "取消", std::nullopt, {"男", "女"});
    sheet->showInView(screen->view());
    host.settle();
    CGRect male = frameOfPresentedButton("男"), female = frameOfPresentedButton("女"),
           cancel = frameOfPresentedButton("取消");
    // The other buttons stack downward, the cancel button sits at least 8 below them and still
    // inside the screen, and all buttons share one width.
    EXPECT_LT(CGRectGetMaxY(male), female.origin.y);
    EXPECT_GE(cancel.origin.y - CGRectGetMaxY(female), 8) << "a gap between the group and the cancel button";
    EXPECT_LT(CGRectGetMaxY(cancel), 480);
    EXPECT_EQ(male.size.width, cancel.size.width);

    // Without a cancel button nothing sits apart: the last button ends the one group.
    sheet->dismissWithClickedButtonIndex(0);
    auto noCancel = UIActionSheet::create("请选择", choices, std::nullopt, std::nullopt, {"男", "女"});
    noCancel->showInView(screen->view());
    host.settle();
    // With no cancel button, the last button ends 10 above the screen's bottom edge, at 470.
    EXPECT_EQ(CGRectGetMaxY(frameOfPresentedButton("女")), 480 - 10);
}

TEST_F(AlertWindowTest, TheScreenUnderAnAlertTakesNoTapUntilItIsDismissed) {
    // Before any alert, a tap reaches the button once.
    ASSERT_TRUE(host.tap(button));
    ASSERT_EQ(screenTaps, 1);

    auto alert = UIAlertView::create("提示", "网络错误", choices, "确定");
    alert->show();
    host.settle();
    // While the alert shows, a tap on the button and a tap at (10, 10) of the window both return
    // false.
    EXPECT_FALSE(host.tap(button)) << "the dimmed screen takes the touch";
    EXPECT_FALSE(host.tapAt(*window, {10, 10}));
    EXPECT_EQ(screenTaps, 1);
    EXPECT_TRUE(alert->isVisible()) << "a tap beside the alert leaves it";

    // The alert's only button is its cancel button, so its index is 0. After it is tapped, taps
    // reach the screen again.
    ASSERT_TRUE(host.tapPresentedButton("确定"));
    EXPECT_EQ(choices->clicked, std::vector<int64_t>{0});
    EXPECT_TRUE(host.tap(button));
    EXPECT_EQ(screenTaps, 2);
}

TEST_F(AlertWindowTest, TheBackKeyLeavesTheScreenUnderASheet) {
    auto navigation = UINavigationController::initWithRootViewController(std::make_shared<UIViewController>());
    navigation->pushViewController(std::make_shared<UIViewController>(), false);
    window->setRootViewController(navigation);
    host.settle();
    auto sheet = UIActionSheet::create("确定退出登录？", choices, "取消", std::nullopt, {"确定"});
    sheet->showInView(navigation->topViewController()->view());
    // While a sheet shows, goBack declines and both controllers stay. Once the sheet is dismissed,
    // the same key pops one controller.
    EXPECT_FALSE(UIKeyboardInput::goBack());
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
    ASSERT_TRUE(host.tapPresentedButton("取消"));
    EXPECT_TRUE(UIKeyboardInput::goBack());
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

TEST_F(AlertWindowTest, TheNewestAlertShowsAndTheOlderOneReturnsAfterIt) {
    auto first = UIAlertView::create("", "第一个", choices, "好");
    auto second = UIAlertView::create("", "第二个", choices, "好");
    first->show();
    second->show();
    host.settle();
    // Only the newest alert's texts show, after the screen button's title. Dismissing it brings
    // back the first alert, which is still listed in TestHost::alerts.
    EXPECT_EQ(TestHost::screenTexts(), (std::vector<std::string>{"关注", "第二个", "好"}));
    ASSERT_TRUE(host.tapPresentedButton("好"));
    EXPECT_EQ(TestHost::alerts(), std::vector<std::shared_ptr<UIAlertView>>{first});
    EXPECT_EQ(TestHost::screenTexts(), (std::vector<std::string>{"关注", "第一个", "好"}));
}

TEST_F(AlertWindowTest, AlertButtonsSitSideBySideForTwoAndOneUnderAnotherOtherwise) {
    auto two = UIAlertView::create("支付", "您是否完成了支付？", choices, "已支付", {"未支付"});
    two->show();
    host.settle();
    CGRect paid = frameOfPresentedButton("已支付"), unpaid = frameOfPresentedButton("未支付");
    // Two buttons share a row, with the cancel button on the left. The alert is centred at (160,
    // 240) on the 320 by 480 screen.
    EXPECT_EQ(paid.origin.y, unpaid.origin.y);
    EXPECT_LT(CGRectGetMaxX(paid), unpaid.origin.x) << "the cancel button on the left";
    EXPECT_EQ(CGRectGetMidX(two->frame()), 160);
    EXPECT_EQ(CGRectGetMidY(two->frame()), 240);
    two->dismissWithClickedButtonIndex(0);

    // Three buttons stack in one column: the other buttons in order, then cancel. 稍后 is the second
    // other button, so it has index 2 after cancel's 0.
    auto three = UIAlertView::create("提示", "", choices, "取消", {"重新支付", "稍后"});
    three->show();
    host.settle();
    CGRect retry = frameOfPresentedButton("重新支付"), later = frameOfPresentedButton("稍后"),
           cancel = frameOfPresentedButton("取消");
    EXPECT_LT(retry.origin.y, later.origin.y);
    EXPECT_LT(later.origin.y, cancel.origin.y) << "the cancel button last";
    ASSERT_TRUE(host.tapPresentedButton("稍后"));
    EXPECT_EQ(choices->clicked, std::vector<int64_t>{2});
}

TEST_F(AlertWindowTest, TheAlertIsAsTallAsItsTextsAndButton) {
    struct Case {
        std::string title, message;
    };
    const Case cases[] = {{"提示", "网络错误"}, {"提示", ""}, {"", "网络错误"}, {"", ""}};
    // Stays negative until the first case with any text sets the reference gap. Every later case
    // with text must match it.
    double textToButton = -1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title + "|" + c.message);
        auto alert = UIAlertView::create(c.title, c.message, choices, "确定");
        alert->show();
        host.settle();
        // The panel's frame in screen points, to be compared with its button's.
        CGRect panel = alert->convertRectToView(alert->bounds(), nullptr);
        CGRect ok = frameOfPresentedButton("确定");
        EXPECT_EQ(CGRectGetMaxY(ok), CGRectGetMaxY(panel)) << "the panel ends with its button";
        std::vector<CGRect> texts;
        for (const auto& label : TestHost::findViews<UILabel>(alert)) {
            // Collects the visible, non-empty labels other than the button's title, which are the
            // title and message that are shown.
            if (!label->text().empty() && label->text() != "确定" && TestHost::isVisibleOnScreen(*label))
                texts.push_back(label->convertRectToView(label->bounds(), nullptr));
        }
        // One label for each non-empty text, so an empty title or message takes no room.
        ASSERT_EQ(texts.size(), static_cast<size_t>(!c.title.empty()) + static_cast<size_t>(!c.message.empty()));
        if (texts.empty()) {
            EXPECT_EQ(ok.origin.y, panel.origin.y) << "without texts the button is the whole panel";
        } else {
            double textBottom = CGRectGetMaxY(texts.back());
            EXPECT_GT(texts.front().origin.y, panel.origin.y);
            if (textToButton < 0) textToButton = ok.origin.y - textBottom;
            EXPECT_EQ(ok.origin.y - textBottom, textToButton) << "the same room under the texts whichever show";
        }
        if (texts.size() == 2) {
            EXPECT_GT(texts[1].origin.y, CGRectGetMaxY(texts[0])) << "the message under the title";
        }
        // Dismissed and settled before the next case, so only one alert is ever presented at a
        // time.
        alert->dismissWithClickedButtonIndex(0);
        host.settle();
    }
}

TEST_F(AlertWindowTest, TheScreenPictureShowsTheAlertOverTheDimmedScreen) {
    auto before = renderScreen(1);
    ASSERT_TRUE(before);
    UIAlertView::create("提示", "网络错误", choices, "确定")->show();
    host.settle();
    auto after = renderScreen(1);
    ASSERT_TRUE(after);
    // Pixels are packed as RGBA with red in the top byte.
    auto red = [](uint32_t rgba) { return static_cast<int>(rgba >> 24); };
    EXPECT_EQ(red(before->at(5, 5)), 255);
    // Point (5, 5) is white before the alert, red 255, and about 153 after it, because the overlay
    // dims the screen.
    EXPECT_NEAR(red(after->at(5, 5)), 153, 3) << "the screen under the alert is dimmed";
    // (160, 225) lies inside the centred panel, which stays light.
    EXPECT_GT(red(after->at(160, 225)), 240) << "the alert's own light panel in the middle";
}

}  // namespace
