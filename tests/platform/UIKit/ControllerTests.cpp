/*
 * Exercises view controllers through their lifecycle: lazy view loading, navigation pushes and
 * pops, tab switching, modal presentation, containment, and loading from storyboards and nibs.
 * LoggingController and AwakeLoggingView write each callback into one shared log, and the tests
 * compare that log's order. ControllerTest fixes text measurement and a 320 by 568 screen and owns
 * a TestHost, which makes key windows, advances time and taps controls. Animated screen changes
 * are checked against the host clock, because touches and the back key are held off until the
 * transition ends.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "Foundation/NSRunLoop.h"
#include "Testing/TestHost.h"
#include "UIKit/FixedTextMeasurer.h"
#include "UIKit/LayoutBuilder.h"
#include "UIKit/UIBarButtonItem.h"
#include "UIKit/UIButton.h"
#include "UIKit/UIKeyboardInput.h"
#include "UIKit/UILabel.h"
#include "UIKit/UINavigationBar.h"
#include "UIKit/UINavigationController.h"
#include "UIKit/UINavigationItem.h"
#include "UIKit/UINib.h"
#include "UIKit/UIStoryboard.h"
#include "UIKit/UITabBar.h"
#include "UIKit/UITabBarController.h"
#include "UIKit/UITabBarItem.h"
#include "UIKit/UITableView.h"
#include "UIKit/UITouchTracker.h"
#include "UIKit/UIViewControllerTransition.h"
#include "UIKit/UIWindow.h"

namespace {

// Writes every lifecycle callback into a shared log as "<name> <callback>".
class LoggingController : public UIViewController {
public:
    // This constructor takes a name and a log and sets the title from the name. The inherited
    // constructors leave the log null, so such controllers log nothing.
    LoggingController(std::string name, std::shared_ptr<std::vector<std::string>> log)
        : name_(std::move(name)), log_(std::move(log)) {
        setTitle(name_);
    }
    using UIViewController::UIViewController;

    void viewDidLoad() override { note("viewDidLoad"); }
    void awakeFromNib() override { note("awakeFromNib"); }
    void viewWillAppear(bool animated) override {
        note(std::string("viewWillAppear ") + (animated ? "animated" : "still"));
    }
    void viewDidAppear(bool) override { note("viewDidAppear"); }
    void viewWillDisappear(bool animated) override {
        note(std::string("viewWillDisappear ") + (animated ? "animated" : "still"));
    }
    void viewDidDisappear(bool) override { note("viewDidDisappear"); }

    std::shared_ptr<UILabel> outlet;

private:
    void note(const std::string& what) {
        // A null log makes every callback a no-op, as in the nib test, where only the view's
        // awakeFromNib is logged.
        if (log_) log_->push_back(name_ + " " + what);
    }
    std::string name_;
    std::shared_ptr<std::vector<std::string>> log_;
};

class AwakeLoggingView : public UIView {
public:
    explicit AwakeLoggingView(std::shared_ptr<std::vector<std::string>> log) : log_(std::move(log)) {}
    // Logs without a check, so every AwakeLoggingView needs a non-null log.
    void awakeFromNib() override { log_->push_back("view awakeFromNib"); }

private:
    std::shared_ptr<std::vector<std::string>> log_;
};

class ControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        TextMeasurer::setShared(std::make_shared<FixedTextMeasurer>());
        // Every controller view loaded in these tests takes this 320 by 568 size unless a
        // container resizes it.
        TestHost::setScreenSize(CGSizeMake(320, 568));
    }
    void TearDown() override { TextMeasurer::setShared(nullptr); }

    // Every controller made here shares the fixture's log, so entries from different screens
    // interleave in call order.
    std::shared_ptr<LoggingController> make(const std::string& name) {
        return std::make_shared<LoggingController>(name, log);
    }
    // Checks presence anywhere in the log, for tests that do not care about order or about other
    // entries.
    bool logged(const std::string& entry) const { return std::find(log->begin(), log->end(), entry) != log->end(); }

    std::shared_ptr<std::vector<std::string>> log = std::make_shared<std::vector<std::string>>();
    TestHost host;
};

TEST_F(ControllerTest, ViewLoadsLazilyOnceAtScreenSize) {
    auto screen = make("A");
    EXPECT_FALSE(screen->isViewLoaded());
    EXPECT_TRUE(log->empty());
    auto view = screen->view();
    // A second view() call returns the same view and does not call viewDidLoad again.
    EXPECT_EQ(screen->view(), view);
    EXPECT_EQ(*log, std::vector<std::string>{"A viewDidLoad"});
    EXPECT_EQ(view->frame(), CGRectMake(0, 0, 320, 568));
    // The view's next responder is its controller, so events the view does not handle go to the
    // controller.
    EXPECT_EQ(view->nextResponder(), screen);
}

TEST_F(ControllerTest, PushAndPopCallAppearanceReleasePoppedScreensAndRecordAnimation) {
    auto root = make("root");
    auto navigation = UINavigationController::initWithRootViewController(root);
    host.makeKeyWindow(navigation);
    // Becoming the key window's root is not animated, so the root sees "still".
    EXPECT_TRUE(logged("root viewWillAppear still"));

    std::weak_ptr<UIViewController> weakDetail;
    {
        auto detail = make("detail");
        weakDetail = detail;
        navigation->pushViewController(detail, true);
        // The temporary from make("deeper") and the scope around detail leave the navigation
        // controller as the only owner of both.
        navigation->pushViewController(make("deeper"), false);
    }
    EXPECT_EQ(TestHost::navigationTitles(navigation), (std::vector<std::string>{"root", "detail", "deeper"}));
    EXPECT_EQ(navigation->topViewController()->view()->superview(), navigation->view());
    EXPECT_EQ(navigation->topViewController()->navigationController(), navigation);

    log->clear();
    navigation->popViewControllerAnimated(true);
    // The outgoing screen's will-disappear comes before the incoming screen's will-appear, and
    // both "will" calls come before either "did" call.
    EXPECT_EQ(*log, (std::vector<std::string>{"deeper viewWillDisappear animated", "detail viewWillAppear animated",
                                              "deeper viewDidDisappear", "detail viewDidAppear"}));
    navigation->popToRootViewControllerAnimated(false);
    // After popping to the root, nothing else holds detail, so it is freed.
    EXPECT_TRUE(weakDetail.expired());
    EXPECT_TRUE(logged("root viewWillAppear still"));
    // A stack holding only its root refuses to pop and returns nullptr. The refusal is not
    // recorded, as the four operations below show.
    EXPECT_EQ(navigation->popViewControllerAnimated(true), nullptr);  // the root stays

    std::vector<std::pair<UINavigationController::OperationKind, bool>> operations;
    for (const auto& op : navigation->recordedOperations()) operations.emplace_back(op.kind, op.animated);
    using Kind = UINavigationController::OperationKind;
    EXPECT_EQ(operations, (std::vector<std::pair<Kind, bool>>{
                              {Kind::Push, true}, {Kind::Push, false}, {Kind::Pop, true}, {Kind::PopToRoot, false}}));
}

TEST_F(ControllerTest, BackButtonTapPopsThroughHitTesting) {
    auto navigation = UINavigationController::initWithRootViewController(make("首页"));
    auto window = host.makeKeyWindow(navigation);
    navigation->pushViewController(make("detail"), false);
    // settle lets the push finish, so the back-button tap lands on a screen in place.
    host.settle();
    // The back button is titled with the previous screen's title, and tapping it pops through hit
    // testing.
    EXPECT_TRUE(host.tapButtonWithTitle(window, "首页"));
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    // A pop from the back button is recorded as animated.
    EXPECT_TRUE(navigation->recordedOperations().back().animated);
}

TEST_F(ControllerTest, TabBarHidesWhileTheStackAboveTheRootAsksForIt) {
    auto tabs = std::make_shared<UITabBarController>();
    auto home = UINavigationController::initWithRootViewController(make("home"));
    auto other = UINavigationController::initWithRootViewController(make("other"));
    tabs->setViewControllers({home, other});
    host.makeKeyWindow(tabs);
    auto bar = tabs->tabBar();
    // The bar sits along the bottom of the 568-high screen: y = 568 - 49 = 519.
    EXPECT_EQ(bar->frame(), CGRectMake(0, 568 - 49, 320, 49));
    EXPECT_FALSE(bar->isHidden());

    auto detail = make("detail");
    detail->setHidesBottomBarWhenPushed(true);
    home->pushViewController(detail, true);
    EXPECT_TRUE(bar->isHidden());
    // The bar stays hidden while any controller above the root asks for it, even when the new top
    // one does not.
    home->pushViewController(make("deeper"), true);  // the flag below keeps it hidden
    EXPECT_TRUE(bar->isHidden());
    // A hidden tab bar gives a bottom layout guide of 0. Once the bar shows again, the guide is
    // its 49-point height.
    EXPECT_EQ(detail->bottomLayoutGuideLength(), 0);
    home->popToRootViewControllerAnimated(true);
    EXPECT_FALSE(bar->isHidden());
    EXPECT_EQ(home->topViewController()->bottomLayoutGuideLength(), 49);
}

TEST_F(ControllerTest, SwitchingTabsCallsAppearanceAndTheDelegate) {
    struct Delegate : NSObject, UITabBarControllerDelegate {
        std::vector<std::string> selected;
        std::optional<bool> shouldSelectViewController(UITabBarController& tabs,
                                                       const std::shared_ptr<UIViewController>& c) override {
            // The delegate refuses only the last tab, and the controller keeps its selection when
            // refused.
            return c != tabs.viewControllers().back();
        }
        void didSelectViewController(UITabBarController&, const std::shared_ptr<UIViewController>& c) override {
            selected.push_back(c->title());
        }
    };
    auto tabs = std::make_shared<UITabBarController>();
    auto delegate = std::make_shared<Delegate>();
    tabs->setDelegate(delegate);
    auto first = make("first");
    auto second = make("second");
    auto refused = make("refused");
    second->setTabBarItem(std::make_shared<UITabBarItem>("项目", nullptr, nullptr));
    tabs->setViewControllers({first, second, refused});
    auto window = host.makeKeyWindow(tabs);
    EXPECT_EQ(tabs->tabBar()->items()[1]->title(), "项目");
    log->clear();

    // Tabs switch by hitting the tab bar button with the item's title. The second view loads only
    // now, on first selection, between the outgoing will-disappear and the incoming will-appear.
    EXPECT_TRUE(host.tapButtonWithTitle(tabs->tabBar(), "项目"));
    EXPECT_EQ(tabs->selectedViewController(), second);
    EXPECT_EQ(*log, (std::vector<std::string>{"first viewWillDisappear still", "second viewDidLoad",
                                              "second viewWillAppear still", "first viewDidDisappear",
                                              "second viewDidAppear"}));
    // Tab 2 is refused by the delegate, so the selection stays at 1 and didSelect is not called
    // for it.
    tabs->tapTab(2);
    EXPECT_EQ(tabs->selectedIndex(), 1u);
    EXPECT_EQ(delegate->selected, std::vector<std::string>{"second"});
    EXPECT_EQ(second->view()->superview(), tabs->view());
    // Only the selected tab's view stays in the container. The previous one is removed from the
    // hierarchy.
    EXPECT_EQ(first->view()->superview(), nullptr);
}

TEST_F(ControllerTest, PresentAndDismissCoverTheWindowAndRelease) {
    auto root = make("root");
    auto navigation = UINavigationController::initWithRootViewController(root);
    auto window = host.makeKeyWindow(navigation);
    std::weak_ptr<UIViewController> weakModal;
    bool presented = false;
    {
        auto modal = make("modal");
        weakModal = modal;
        // Presentation adds the modal's view straight to the window, covering its bounds, and
        // records the presentation on the navigation controller rather than on root. The
        // completion has already run when this call returns.
        root->presentViewController(modal, true, [&] { presented = true; });
        EXPECT_TRUE(presented);
        EXPECT_EQ(modal->view()->superview(), window);
        EXPECT_EQ(modal->view()->frame(), window->bounds());
        EXPECT_EQ(navigation->presentedViewController(), modal);
        EXPECT_EQ(modal->presentingViewController(), navigation);
        // A presented controller is outside the navigation stack, so it has no navigation
        // controller.
        EXPECT_EQ(modal->navigationController(), nullptr);
        EXPECT_TRUE(logged("root viewWillDisappear animated"));
        // Only one presentation at a time.
        root->presentViewController(make("second"), false);
        // A second present while one is showing is ignored, and the first modal stays.
        EXPECT_EQ(navigation->presentedViewController(), modal);
        log->clear();
        bool dismissed = false;
        // Dismissing runs the completion before the call returns, and the presenting side sees an
        // animated will-appear.
        modal->dismissViewControllerAnimated(true, [&] { dismissed = true; });
        EXPECT_TRUE(dismissed);
    }
    // Once the scope's local reference is gone, dismissing has left no other owner, so the modal
    // is freed.
    EXPECT_TRUE(weakModal.expired());
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_TRUE(logged("root viewWillAppear animated"));
}

// A screen with a button at the same place as every other such screen's, counting its taps.
std::shared_ptr<UIViewController> screenCountingTaps(int* taps, std::shared_ptr<UIButton>* button = nullptr) {
    // Every such screen puts its button at (100, 200, 120, 44), so a click at its centre (160,
    // 222) lands on whichever screen is in front. The int behind taps must outlive the screen.
    auto screen = std::make_shared<UIViewController>();
    auto counter = UIButton::create(CGRectMake(100, 200, 120, 44));
    counter->addTarget([taps](UIControl&) { ++*taps; }, UIControlEventTouchUpInside);
    screen->view()->addSubview(counter);
    // The optional out-parameter hands the button to tests that tap it directly.
    if (button) *button = counter;
    return screen;
}

TEST_F(ControllerTest, AnimatedScreenChangesTakeNoClickUntilTheyEnd) {
    using Step = std::function<void(UINavigationController&, const std::shared_ptr<UIViewController>& first,
                                    const std::shared_ptr<UIViewController>& second)>;
    const Step nothing = [](auto&, auto&, auto&) {};
    struct Case {
        const char* name;
        Step before;
        std::function<void(UINavigationController&, const std::shared_ptr<UIViewController>&,
                           const std::shared_ptr<UIViewController>&, bool animated)>
            change;
        bool secondComesIn;
    };
    // Each case has a setup step, the change under test and which screen ends in front. Push and
    // present bring in the second screen, while pop and dismiss return to the first one. Each case
    // runs animated and at once.
    const Case cases[] = {
        {"push", nothing,
         [](auto& navigation, auto&, auto& second, bool animated) { navigation.pushViewController(second, animated); },
         true},
        {"pop", [](auto& navigation, auto&, auto& second) { navigation.pushViewController(second, false); },
         [](auto& navigation, auto&, auto&, bool animated) { navigation.popViewControllerAnimated(animated); }, false},
        {"present", nothing,
         [](auto&, auto& first, auto& second, bool animated) { first->presentViewController(second, animated); }, true},
        {"dismiss", [](auto&, auto& first, auto& second) { first->presentViewController(second, false); },
         [](auto&, auto&, auto& second, bool animated) { second->dismissViewControllerAnimated(animated); }, false},
    };
    const CGPoint buttonCentre{160, 222};
    UITouchTracker finger;
    // A full touch at the shared button centre, followed by settle so the resulting events run.
    const auto click = [&] {
        finger.touch(UITouchPhase::Began, buttonCentre);
        finger.touch(UITouchPhase::Ended, buttonCentre);
        host.settle();
    };
    for (const auto& c : cases) {
        for (bool animated : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (animated ? " animated" : " at once"));
            int firstTaps = 0, secondTaps = 0;
            auto first = screenCountingTaps(&firstTaps);
            auto second = screenCountingTaps(&secondTaps);
            auto navigation = UINavigationController::initWithRootViewController(first);
            host.makeKeyWindow(navigation);
            c.before(*navigation, first, second);
            // The setup change is not animated, and settling here finishes it before the change
            // under test.
            host.settle();

            c.change(*navigation, first, second, animated);
            // The screen expected to receive the click once the change has ended.
            int& incomingTaps = c.secondComesIn ? secondTaps : firstTaps;
            if (animated) {
                // 0.15 seconds into the transition the screen is still moving, so a click then
                // must not reach either button.
                host.advance(0.15);  // the second click of a quick double click
                click();
                EXPECT_EQ(firstTaps + secondTaps, 0) << "a click while the screen slides in is dropped";
                // Advancing by the full transition duration after the 0.15 seconds puts the change
                // safely past its end.
                host.advance(UIViewControllerTransition::kDuration);
            }
            // Without animation the click follows the change at once and must already land on the
            // incoming screen.
            click();
            EXPECT_EQ(incomingTaps, 1) << "a click on the screen in place lands";
            EXPECT_EQ(firstTaps + secondTaps, 1);
        }
    }
}

TEST_F(ControllerTest, AScreenChangeCancelsATouchDownAndHoldsOffTheBackKey) {
    int firstTaps = 0, secondTaps = 0;
    std::shared_ptr<UIButton> secondButton;
    auto first = screenCountingTaps(&firstTaps);
    auto navigation = UINavigationController::initWithRootViewController(first);
    host.makeKeyWindow(navigation);
    UITouchTracker finger;
    finger.touch(UITouchPhase::Began, {160, 222});
    navigation->pushViewController(screenCountingTaps(&secondTaps, &secondButton), true);
    // The touch began on the first screen before the push, and the push cancels it, so lifting the
    // finger taps nothing.
    finger.touch(UITouchPhase::Ended, {160, 222});
    // goBack is refused during the transition, so the stack still holds both screens.
    EXPECT_FALSE(UIKeyboardInput::goBack()) << "the back key waits for the screen too";
    EXPECT_EQ(firstTaps + secondTaps, 0);
    EXPECT_EQ(navigation->viewControllers().size(), 2u);

    // The test host's taps come as a person's: once the screen is in place.
    navigation->popViewControllerAnimated(false);
    double pushedAt = NSRunLoop::main().now();
    navigation->pushViewController(screenCountingTaps(&secondTaps, &secondButton), true);
    // host.tap waits for the transition to end before tapping, which the clock check below
    // confirms.
    EXPECT_TRUE(host.tap(secondButton));
    EXPECT_EQ(secondTaps, 1);
    EXPECT_GE(NSRunLoop::main().now(), pushedAt + UIViewControllerTransition::kDuration);
}

TEST_F(ControllerTest, ContainmentLinksParentAndChild) {
    auto parent = make("parent");
    auto child = make("child");
    parent->addChildViewController(child);
    parent->view()->addSubview(child->view());
    // Linking runs in the order addChild, add the view, then didMove. Unlinking below runs
    // willMove(nullptr), remove the view, then removeFromParent.
    child->didMoveToParentViewController(parent.get());
    EXPECT_EQ(child->parentViewController(), parent);
    EXPECT_EQ(parent->childViewControllers().size(), 1u);
    child->willMoveToParentViewController(nullptr);
    child->view()->removeFromSuperview();
    child->removeFromParentViewController();
    EXPECT_EQ(child->parentViewController(), nullptr);
    EXPECT_TRUE(parent->childViewControllers().empty());
}

TEST_F(ControllerTest, StoryboardScenesConnectOutletsAndAwakeBeforeViewDidLoad) {
    auto sceneLog = log;
    // The scene registers a factory for the controller and a builder for its view. The builder
    // sets the outlet through the owner and returns the root view.
    UIStoryboard::registerScene(
        "ControllerTestBoard", "Detail", [sceneLog] { return std::make_shared<LoggingController>("detail", sceneLog); },
        [sceneLog](const std::shared_ptr<UIViewController>& owner) {
            auto root = std::make_shared<AwakeLoggingView>(sceneLog);
            auto label = UILabel::create();
            root->addSubview(label);
            std::static_pointer_cast<LoggingController>(owner)->outlet = label;
            return std::static_pointer_cast<UIView>(root);
        });
    auto storyboard = UIStoryboard::storyboardWithName("ControllerTestBoard");
    ASSERT_TRUE(storyboard);
    // The board has no scene named "Nope" and no initial scene, and an unknown board name gives
    // nullptr.
    EXPECT_EQ(storyboard->instantiateViewControllerWithIdentifier("Nope"), nullptr);
    EXPECT_EQ(storyboard->instantiateInitialViewController(), nullptr);
    EXPECT_EQ(UIStoryboard::storyboardWithName("NoSuchBoard"), nullptr);

    auto detail =
        std::dynamic_pointer_cast<LoggingController>(storyboard->instantiateViewControllerWithIdentifier("Detail"));
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->storyboard(), storyboard);
    // Instantiating a scene does not load its view. The builder runs on the first view() call.
    EXPECT_FALSE(detail->isViewLoaded());
    detail->view();
    ASSERT_TRUE(detail->outlet);
    EXPECT_EQ(detail->outlet->superview(), detail->view());
    // The controller wakes first, then its view, and both come before viewDidLoad.
    EXPECT_EQ(*log, (std::vector<std::string>{"detail awakeFromNib", "view awakeFromNib", "detail viewDidLoad"}));
}

TEST_F(ControllerTest, NibNamedControllersLoadTheirViewFromTheNib) {
    auto nibLog = log;
    UINib::registerNib("ControllerTestScreen", [nibLog](const std::shared_ptr<NSObject>& owner) {
        auto view = std::make_shared<AwakeLoggingView>(nibLog);
        auto label = UILabel::create();
        view->addSubview(label);
        if (auto screen = std::dynamic_pointer_cast<LoggingController>(owner)) screen->outlet = label;
        // The first object returned becomes the owner's view, and the outlet is set only when the
        // owner is a LoggingController.
        return UINib::Objects{view};
    });
    // This is the inherited UIViewController constructor, so the controller has no log. The only
    // entry comes from the view's awakeFromNib.
    auto screen = std::make_shared<LoggingController>("ControllerTestScreen");
    EXPECT_TRUE(std::dynamic_pointer_cast<AwakeLoggingView>(screen->view()));
    ASSERT_TRUE(screen->outlet);
    EXPECT_EQ(*log, std::vector<std::string>{"view awakeFromNib"});

    auto unknown = std::make_shared<LoggingController>("NoSuchNib");
    // A controller whose nib name is not registered still gets a view, but not one built by a nib
    // builder.
    EXPECT_FALSE(std::dynamic_pointer_cast<AwakeLoggingView>(unknown->view()));
}

TEST_F(ControllerTest, NavigationBarShowsTitleAndItems) {
    auto root = make("root");
    auto navigation = UINavigationController::initWithRootViewController(root);
    auto window = host.makeKeyWindow(navigation);
    int taps = 0;
    root->navigationItem()->setRightBarButtonItem(
        UIBarButtonItem::itemWithTitle("编辑", UIBarButtonItemStyle::Plain, [&](UIBarButtonItem&) { ++taps; }));
    host.settle();
    auto texts = TestHost::visibleTexts(navigation->navigationBar());
    // The visible texts list the right item's title before the screen title.
    EXPECT_EQ(texts, (std::vector<std::string>{"编辑", "root"}));
    EXPECT_TRUE(host.tapButtonWithTitle(window, "编辑"));
    EXPECT_EQ(taps, 1);
    // With the navigation bar shown the top guide is 64. Hiding the bar removes 44 and leaves 20.
    EXPECT_EQ(root->topLayoutGuideLength(), 64);
    navigation->setNavigationBarHidden(true);
    EXPECT_EQ(root->topLayoutGuideLength(), 20);
}

}  // namespace

namespace {

TEST_F(ControllerTest, ScrollViewsUnderTranslucentBarsGetTheGuidesAsInsets) {
    struct Cases {
        bool adjusts;
        UIEdgeInsets expected;
        double offset;
    };
    // With adjustment on, the table gets the 64-point top guide and the 49-point tab-bar guide as
    // insets, and is scrolled to -64 so its content starts below the navigation bar. With
    // adjustment off the insets stay zero and nothing scrolls.
    for (const Cases& c : {Cases{true, UIEdgeInsetsMake(64, 0, 49, 0), -64}, Cases{false, UIEdgeInsetsZero, 0}}) {
        SCOPED_TRACE(c.adjusts);
        auto list = make("list");
        list->setAutomaticallyAdjustsScrollViewInsets(c.adjusts);
        auto table = std::make_shared<UITableView>();
        list->view()->addSubview(table);
        Layout::pinEdgesToSuperview(table);
        auto tabs = std::make_shared<UITabBarController>();
        tabs->setViewControllers({UINavigationController::initWithRootViewController(list)});
        host.makeKeyWindow(tabs);
        // The table fills the whole screen under the translucent bars, and only the insets change
        // with the flag.
        EXPECT_EQ(table->frame(), CGRectMake(0, 0, 320, 568));
        EXPECT_EQ(table->contentInset(), c.expected);
        EXPECT_EQ(table->contentOffset().y, c.offset);
        // A later layout pass leaves the insets as they are rather than adding the guides a second
        // time.
        host.settle();  // a second pass adds nothing
        EXPECT_EQ(table->contentInset(), c.expected);
    }
}

}  // namespace
