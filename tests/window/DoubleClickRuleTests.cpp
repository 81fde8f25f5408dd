/*
 * Checks how the app treats a quick second press at the same window point. It runs the whole app
 * in the window and opens a start screen. Then it holds the run loop's virtual clock and replays a
 * Case's clicks at fixed times. A place's point is fixed by the control found at its first click
 * and reused later. Afterwards it compares the screens that came on top, payment orders, toasts,
 * the share sheet and where the last point lies. It also checks that no alert, URL opening, follow
 * request, platform login or sign-in change took place.
 */
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "Common/PageJumpManager.h"
#include "Common/UserManager.h"
#include "Common/Views/LightRedButton.h"
#include "Common/XPMessageManager.h"
#include "Foundation/NSRunLoop.h"
#include "Modules/Account/LoginViewController.h"
#include "Modules/Account/LoginViewsManager.h"
#include "Modules/Detail/DetailToolBar.h"
#include "Modules/Detail/DetailViewController.h"
#include "Modules/Donate/DonateViewController.h"
#include "Modules/Home/CategoryHomeViewController.h"
#include "Modules/Notice/NoticeDetail/NoticeDetailViewController.h"
#include "Modules/Notice/NoticeList/NoticeListViewController.h"
#include "RootViewController.h"
#include "SDK/ShareService.h"
#include "UIKit/UIAlertView.h"
#include "UIKit/UIApplication.h"
#include "UIKit/UIBarButtonItem.h"
#include "UIKit/UIButton.h"
#include "UIKit/UINavigationBar.h"
#include "UIKit/UINavigationController.h"
#include "UIKit/UITableView.h"
#include "UIKit/UIToolbar.h"
#include "UIKit/UIWindow.h"
#include "window/WindowTestCase.h"

namespace {

// Where a click is made: a control of the screen on top when the first click there is handled. Later
// clicks at the same place go to the same point of the window, whatever lies there by then.
enum class Place { HomeRow, NoticeRow, Support, Follow, Share, Back, Pay, Login };

// The screen the clicks begin on, reached before the clock is held.
enum class Start { Home, Notices, FourDeep, Donation, Login };

// A click (press and release at once) made `madeAt` seconds into the case and handled `late` seconds after.
struct Click {
    Place place;
    // Seconds after the clock is held in makeClicks.
    double madeAt;
    // The loop first reaches madeAt + late, but the click is stamped madeAt, so it is handled
    // later than it was made.
    double late = 0;
};

struct Case {
    const char* name;
    Start start;
    std::vector<Click> clicks;
    // The screens that came on top, in order (home, project, donation, login, notices, notice).
    std::vector<std::string> shown;
    // Payment orders the server got.
    size_t orders = 0;
    // Toast texts the app asked for.
    std::vector<std::string> toasts = {};
    // Whether the share sheet is shown at the end.
    bool sheetShows = false;
    // The control the last click's point lies on at the end, on the screen then on top.
    std::optional<Place> lastPointOn = std::nullopt;
    // Signs in before the start, and is also the sign-in state expected at the end.
    bool signedIn = false;
    // Makes the app's URL opening be refused.
    bool noBrowser = false;
    // Scripts the Alipay order endpoint to answer 500 with an empty body.
    bool ordersFail = false;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// Gives the names used in Case::shown; a controller of another type is "another screen", and null
// is "none".
std::string screenName(const std::shared_ptr<UIViewController>& screen) {
    if (std::dynamic_pointer_cast<CategoryHomeViewController>(screen)) return "home";
    if (std::dynamic_pointer_cast<DetailViewController>(screen)) return "project";
    if (std::dynamic_pointer_cast<DonateViewController>(screen)) return "donation";
    if (std::dynamic_pointer_cast<LoginViewController>(screen)) return "login";
    if (std::dynamic_pointer_cast<NoticeListViewController>(screen)) return "notices";
    if (std::dynamic_pointer_cast<NoticeDetailViewController>(screen)) return "notice";
    return screen ? "another screen" : "none";
}

// The whole app in the window, its input stamped on the loop's clock, which the case holds and moves on
// to each click. Between clicks whatever the app set going (requests, background work) comes back while
// the clock stands still, as it does within a moment on loopback.
class DoubleClickRuleTest : public WindowTestCase, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        WindowTestCase::SetUp();
        // Turns on URL recording, so expectOutcome can require that nothing was opened.
        UIApplication::setOpenURLRecorderForTesting(true);
    }
    void TearDown() override {
        ShareService::resetForTesting();  // its sheet and records outlive the window
        // Both switches are reset so a refused browser does not carry into the next case.
        UIApplication::setOpeningRefusedForTesting(false);
        UIApplication::setOpenURLRecorderForTesting(false);
        WindowTestCase::TearDown();
    }

    // Sign-in, browser refusal and server scripting come before any screen opens. The toast record
    // is reset last, so only toasts from the clicks count.
    void startOn(const Case& c) {
        if (c.signedIn) signIn();
        UIApplication::setOpeningRefusedForTesting(c.noBrowser);
        if (c.ordersFail) server->script("app/aliPay", ScriptedAnswer::withBody("", 500));
        list_ = homeList();
        ASSERT_TRUE(list_);
        switch (c.start) {
            case Start::Home: break;
            case Start::Notices: openNotices(); break;
            // Builds home, notices, project, notices, project, so four back clicks show notices,
            // project, notices, home, as that case expects.
            case Start::FourDeep:
                openNotices();
                ASSERT_TRUE(openRaisingProject());
                openNotices();
                ASSERT_TRUE(openRaisingProject());
                break;
            case Start::Donation: openDonation(); break;
            case Start::Login:
                // Pushed directly, with no click; the step waits until the login screen is on top.
                PageJumpManager::goToLogin(topScreen().get(), false);
                ASSERT_TRUE(pumpUntil([&] { return screenName(topScreen()) == "login"; }));
                break;
        }
        ASSERT_TRUE(settle());
        XPMessageManager::defaultManager()->resetForTesting();
    }

    // Logs the demo account in on the server and hands its token to the user manager, with no
    // screen involved.
    void signIn() {
        auto login = server->users().passwordLogin(UserStore::demoPhone, UserStore::demoPassword);
        ASSERT_TRUE(login.error.empty());
        UserManager::defaultManager()->setAccessToken(login.accessToken);
    }

    void openNotices() {
        PageJumpManager::goToNoticeList(topScreen().get(), "0");
        // Waits for at least one row, since NoticeRow uses the first row.
        ASSERT_TRUE(pumpUntil([&] {
            auto notices = std::dynamic_pointer_cast<NoticeListViewController>(topScreen());
            return notices && notices->tableView() && notices->tableView()->numberOfRowsInSection(0) > 0;
        }));
        ASSERT_TRUE(settle());
    }

    void openDonation() {
        auto detail = openRaisingProject();
        ASSERT_TRUE(detail);
        // Reaches donation by a real click at the support button's visible centre, then waits
        // until the pay control exists.
        click(visibleCenter(*detail->toolBar.lock()->supportButton()));
        ASSERT_TRUE(pumpUntil([&] { return control(Place::Pay) != nullptr; }));
    }

    // The place's control on the screen now on top, if it has one.
    std::shared_ptr<UIView> control(Place place) {
        auto top = topScreen();
        auto detail = std::dynamic_pointer_cast<DetailViewController>(top);
        auto bar = detail ? detail->toolBar.lock() : nullptr;
        switch (place) {
            // Always the home list's first row, kept from startOn, even when another screen is on
            // top.
            case Place::HomeRow: return list_->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0));
            case Place::NoticeRow: {
                auto notices = std::dynamic_pointer_cast<NoticeListViewController>(top);
                auto table = notices ? notices->tableView() : nullptr;
                return table ? table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0)) : nullptr;
            }
            case Place::Support: return bar ? bar->supportButton() : nullptr;
            case Place::Follow: return bar ? bar->subscribeButton() : nullptr;
            case Place::Share: return bar ? bar->shareButton() : nullptr;
            // The navigation bar's back button, whatever screen is on top.
            case Place::Back: return homeNavigation()->navigationBar()->backButton();
            case Place::Pay: {
                auto donation = std::dynamic_pointer_cast<DonateViewController>(top);
                auto payBar = donation ? donation->toolBar.lock() : nullptr;
                // The custom view of the donation toolbar's first item; an empty toolbar gives
                // null.
                return payBar && !payBar->items().empty() ? payBar->items().front()->customView() : nullptr;
            }
            case Place::Login: {
                auto login = std::dynamic_pointer_cast<LoginViewController>(top);
                return login ? login->viewsManager()->loginBtn() : nullptr;
            }
        }
        return nullptr;
    }

    CGPoint pointOf(Place place) {
        // Points are cached per place for the whole case, so the second Back click hits the point
        // the first one found.
        if (auto known = points_.find(place); known != points_.end()) return known->second;
        auto view = control(place);
        // A missing control is a non-fatal failure, and the click goes to (0, 0).
        EXPECT_TRUE(view) << "no place " << static_cast<int>(place) << " on " << screenName(topScreen());
        return points_[place] = view ? visibleCenter(*view) : CGPointZero;
    }

    // Makes the clicks on the held clock; the screens that came on top, in order.
    std::vector<std::string> makeClicks(const std::vector<Click>& clicks) {
        auto& loop = NSRunLoop::main();
        // Holds the virtual clock at the current time; click times count from here.
        loop.useVirtualClock(loop.now());
        const double start = loop.now();
        std::vector<std::string> shown;
        auto top = topScreen();
        const auto noteTop = [&] {
            if (topScreen() == top) return;
            top = topScreen();
            shown.push_back(screenName(top));
        };
        for (const Click& click : clicks) {
            // A handling time already passed is not moved back to: max with 0 keeps the advance
            // from being negative.
            loop.advance(std::max(0.0, start + click.madeAt + click.late - loop.now()));
            finishWork();
            // Stamped with madeAt rather than the loop's time, so a late click still looks as
            // early as it was made.
            clickMadeAt(pointOf(click.place), start + click.madeAt);
            // Work the click set going is finished before the top screen is noted.
            finishWork();
            noteTop();
        }
        // One more second lets transitions and replies finish before the final top screen is
        // noted.
        loop.advance(1);
        finishWork();
        noteTop();
        loop.useRealClock();
        return shown;
    }

    void expectOutcome(const Case& c, const std::vector<std::string>& shown) {
        EXPECT_EQ(shown, c.shown);
        // Orders to both payment endpoints are counted together.
        EXPECT_EQ(server->requestsTo("app/aliPay").size() + server->requestsTo("app/weixinPay").size(), c.orders);
        EXPECT_EQ(XPMessageManager::requestedMessages(), c.toasts);
        EXPECT_EQ(ShareService::isShareSheetShown(), c.sheetShows);
        if (c.lastPointOn) {
            auto expected = control(*c.lastPointOn);
            EXPECT_TRUE(expected);
            // Hit-tests the last click's cached point on the final screen.
            EXPECT_EQ(window->controlForTouchAtPoint(pointOf(c.clicks.back().place)), expected)
                << "the last click fell on another control";
        }
        // No click of the table may do any of these.
        EXPECT_TRUE(UIAlertView::shownAlerts().empty()) << "no question about a payment";
        EXPECT_TRUE(UIApplication::openedURLs().empty());
        EXPECT_TRUE(server->requestsTo("app/followCharityProject").empty());
        for (const auto& call : ShareService::recordedCalls()) EXPECT_NE(call.name, "loginWithPlatform");
        EXPECT_EQ(UserManager::defaultManager()->isLogin(), c.signedIn);
    }

    std::shared_ptr<UITableView> list_;
    std::map<Place, CGPoint> points_;
};

// An ASSERT in startOn's helpers returns only from the helper, so the test checks for a fatal
// failure and stops here.
TEST_P(DoubleClickRuleTest, APressSoonAfterATakenPressThatChangedTheScreenIsDroppedAndForgotten) {
    const Case& c = GetParam();
    SCOPED_TRACE(c.name);
    startOn(c);
    if (HasFatalFailure()) return;
    expectOutcome(c, makeClicks(c.clicks));
}

// Quick double clicks have their presses 0.15 s apart, slow ones 0.38 s; the next double click comes 0.30 s
// after the one before.
const Case kCases[] = {
    {.name = "a row double click, then a 我要支持 double click",
     .start = Start::Home,
     .clicks = {{Place::HomeRow, 0}, {Place::HomeRow, 0.15}, {Place::Support, 0.45}, {Place::Support, 0.83}},
     .shown = {"project", "donation"},
     .lastPointOn = Place::Pay,
     .signedIn = true},
    {.name = "a guest's row double click, then a 关 注 double click",
     .start = Start::Home,
     .clicks = {{Place::HomeRow, 0}, {Place::HomeRow, 0.15}, {Place::Follow, 0.45}, {Place::Follow, 0.83}},
     .shown = {"project", "login"}},
    {.name = "a row double click, then a 分 享 double click",
     .start = Start::Home,
     .clicks = {{Place::HomeRow, 0}, {Place::HomeRow, 0.15}, {Place::Share, 0.45}, {Place::Share, 0.83}},
     .shown = {"project"},
     .sheetShows = true},
    {.name = "a notice-row double click, then a back double click",
     .start = Start::Notices,
     .clicks = {{Place::NoticeRow, 0}, {Place::NoticeRow, 0.15}, {Place::Back, 0.45}, {Place::Back, 0.83}},
     .shown = {"notice", "notices"},
     .lastPointOn = Place::Back},
    {.name = "a triple click on a row",
     .start = Start::Home,
     .clicks = {{Place::HomeRow, 0}, {Place::HomeRow, 0.15}, {Place::HomeRow, 0.30}},
     .shown = {"project"}},
    {.name = "four back clicks 0.45 s apart",
     .start = Start::FourDeep,
     .clicks = {{Place::Back, 0}, {Place::Back, 0.45}, {Place::Back, 0.90}, {Place::Back, 1.35}},
     .shown = {"notices", "project", "notices", "home"}},
    {.name = "a row, then back 0.45 s later",
     .start = Start::Home,
     .clicks = {{Place::HomeRow, 0}, {Place::Back, 0.45}},
     .shown = {"project", "home"}},
    {.name = "a back click made while the project slid in, 0.5 s after the row, handled once it is in place",
     .start = Start::Home,
     .clicks = {{Place::HomeRow, 0, 0.3}, {Place::Back, 0.5, 0.2}},
     .shown = {"project"}},
    {.name = "a 去支付 (Alipay) double click with no browser: a loading box, then a toast",
     .start = Start::Donation,
     .clicks = {{Place::Pay, 0}, {Place::Pay, 0.38}},
     .shown = {},
     .orders = 1,
     .toasts = {"您的设备不支持打开浏览器"},
     .signedIn = true,
     .noBrowser = true},
    {.name = "a 去支付 double click whose order fails: a loading box only",
     .start = Start::Donation,
     .clicks = {{Place::Pay, 0}, {Place::Pay, 0.15}},
     .shown = {},
     .orders = 1,
     .signedIn = true,
     .ordersFail = true},
    {.name = "a 登录 double click with nothing typed: a toast only",
     .start = Start::Login,
     .clicks = {{Place::Login, 0}, {Place::Login, 0.15}},
     .shown = {},
     .toasts = {"请输入手机号"}},
};

// Names cases by index, case0 to case10, because their names contain spaces and Chinese text.
std::string clickCaseName(const ::testing::TestParamInfo<Case>& info) { return "case" + std::to_string(info.index); }

INSTANTIATE_TEST_SUITE_P(Table, DoubleClickRuleTest, ::testing::ValuesIn(kCases), clickCaseName);

}  // namespace
