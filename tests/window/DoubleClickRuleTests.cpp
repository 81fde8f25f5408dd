#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Foundation/NSRunLoop.h"
#include "Render/SDLInputTranslator.h"
#include "Testing/TestHost.h"
#include "UIKit/UIActionSheet.h"
#include "UIKit/UIAlertWindow.h"
#include "UIKit/UIButton.h"
#include "UIKit/UINavigationController.h"
#include "UIKit/UIViewController.h"
#include "UIKit/UIViewControllerTransition.h"
#include "UIKit/UIWindow.h"
#include "window/WindowTestCase.h"

namespace {

// Writes down what each click did.
struct ClickLog : UIActionSheetDelegate {
    std::vector<std::string> acted;
    void actionSheet_clickedButtonAtIndex(UIActionSheet& sheet, int64_t index) override {
        acted.push_back(sheet.buttonTitleAtIndex(index));
    }
};

// A click at one of the fixture's places: pressed and released at `madeAt` seconds into the case, handled
// `late` seconds after that.
struct Click {
    const char* place;
    double madeAt;
    double late = 0;
};

struct Case {
    const char* name;
    std::vector<Click> clicks;
    std::vector<std::string> acted;
    bool sheetShows = false;
};

// Two screens in a navigation controller: the first has a row that opens the second, a button where the
// second has its back button, and 分享 (a sheet whose 取消 lies over it); the second has a button where the
// row was. Window input goes through the translator on the virtual clock, stamped with when it was made.
class DoubleClickRuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestHost::setScreenSize({375, 667});
        first = std::make_shared<UIViewController>();
        second = std::make_shared<UIViewController>();
        addButton(first, "row", CGRectMake(0, 100, 375, 60), [this] { navigation->pushViewController(second, true); });
        addButton(first, "back", CGRectMake(0, 300, 375, 60), [] {});
        addButton(first, "share", CGRectMake(0, 600, 375, 60), [this] {
            UIActionSheet::create("", log, "取消", std::nullopt, {"微信"})->showInView(first->view());
        });
        addButton(second, "row", CGRectMake(0, 100, 375, 60), [] {});
        addButton(second, "back", CGRectMake(0, 300, 375, 60), [this] { navigation->popViewControllerAnimated(true); });
        navigation = UINavigationController::createWithRootViewController(first);
        UIViewControllerTransition::resetForTesting();
        host.makeKeyWindow(navigation);
        for (auto& [place, point] : places) point = first->view()->convertPointToView(point, nullptr);
    }
    void TearDown() override { UIViewControllerTransition::resetForTesting(); }

    void addButton(const std::shared_ptr<UIViewController>& screen, const std::string& place, CGRect frame,
                   std::function<void()> action) {
        auto button = UIButton::create(frame);
        const std::string name = (screen == first ? "first " : "second ") + place;
        button->addTarget(
            [this, name, action](UIControl&) {
                log->acted.push_back(name);
                action();
            },
            UIControlEventTouchUpInside);
        screen->view()->addSubview(button);
        places[place] = CGPointMake(CGRectGetMidX(frame), CGRectGetMidY(frame));
    }

    void runCase(const Case& c) {
        SCOPED_TRACE(c.name);
        auto& loop = NSRunLoop::main();
        UIAlertWindow::resetForTesting();
        navigation->setViewControllers({first}, false);
        log->acted.clear();
        host.advance(10);
        host.settle();
        SDLInputTranslator input;
        const double start = loop.now();
        for (const Click& click : c.clicks) {
            host.advance(start + click.madeAt + click.late - loop.now());
            const CGPoint point = places.at(click.place);
            input.handle(mouseButton(0, point, true), start + click.madeAt);
            input.handle(mouseButton(0, point, false), start + click.madeAt);
            host.settle();
        }
        host.advance(1);
        host.settle();
        EXPECT_EQ(log->acted, c.acted);
        EXPECT_EQ(!UIActionSheet::shownSheets().empty(), c.sheetShows);
    }

    TestHost host;
    std::shared_ptr<ClickLog> log = std::make_shared<ClickLog>();
    std::shared_ptr<UIViewController> first, second;
    std::shared_ptr<UINavigationController> navigation;
    // The places' middles in the window.
    std::map<std::string, CGPoint> places;
};

TEST_F(DoubleClickRuleTest, TheSecondPressOfADoubleClickThatChangedTheScreenIsDroppedAndNothingElse) {
    const Case cases[] = {
        {"a double click on the row, its second press after the second screen is in place",
         {{"row", 0}, {"row", 0.38}},
         {"first row"}},
        {"a third press acts", {{"row", 0}, {"row", 0.38}, {"row", 0.76}}, {"first row", "second row"}},
        {"a press made while the screen slid in, handled after, even as a third press",
         {{"row", 0}, {"row", 0.1}, {"back", 0.3, 0.3}},
         {"first row"}},
        {"back 0.55 s after the row", {{"row", 0}, {"back", 0.55}}, {"first row", "second back"}},
        {"back 0.45 s after the row and again 0.40 s later",
         {{"row", 0}, {"back", 0.45}, {"back", 0.85}},
         {"first row", "second back"}},
        {"four back clicks 0.40 s apart after the row",
         {{"row", 0}, {"back", 0.4}, {"back", 0.8}, {"back", 1.2}, {"back", 1.6}},
         {"first row", "second back", "first back", "first back"}},
        {"a double click on 分享 leaves its sheet up", {{"share", 0}, {"share", 0.25}}, {"first share"}, true},
        {"分享, then 取消 0.45 s later", {{"share", 0}, {"share", 0.45}}, {"first share", "取消"}},
        {"a double click on a button that changes nothing acts twice",
         {{"back", 0}, {"back", 0.2}},
         {"first back", "first back"}},
    };
    for (const Case& c : cases) runCase(c);
}

}  // namespace
