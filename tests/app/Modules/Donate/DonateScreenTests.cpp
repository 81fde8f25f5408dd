/*
 * Drives the whole donation screen from the app's main storyboard against the test server. It
 * opens the screen from PageJumpManager or the project detail, loads the payment configuration,
 * changes the amount and the pay type, and pays through WeChat or the Alipay web page. SetUp
 * registers the storyboard, resets the SDK state, registers the WeChat app and installs an
 * AppDelegate before any screen opens. TearDown removes the delegate and clears the URL opening
 * failures some tests switch on. The helpers reach cells by index path, so they depend on the
 * screen's four sections: project, amount, pay types under a title row, and total.
 */
#include <any>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "Common/AppConst.h"
#include "Common/AppNotifications.h"
#include "Common/PageJumpManager.h"
#include "Common/Request/ProjectItem.h"
#include "Common/ScreenOverlays.h"
#include "Common/TextViewController.h"
#include "Common/UserManager.h"
#include "Common/Views/CustomLoadingView.h"
#include "Common/XPMessageManager.h"
#include "Foundation/NSNotificationCenter.h"
#include "MainStoryboard.h"
#include "Modules/Account/LoginViewController.h"
#include "Modules/Detail/DetailCountCellModel.h"
#include "Modules/Detail/DetailToolBar.h"
#include "Modules/Detail/DetailViewController.h"
#include "Modules/Detail/DetailViewModel.h"
#include "Modules/Donate/DonateCountCell.h"
#include "Modules/Donate/DonateTotalAmountCell.h"
#include "Modules/Donate/DonateTotalAmountCellModel.h"
#include "Modules/Donate/DonateViewController.h"
#include "Modules/Donate/DonateViewModel.h"
#include "Modules/Donate/PayTypeCell.h"
#include "Modules/Donate/PayTypeCellModel.h"
#include "SDK/PayReq.h"
#include "SDK/PayResp.h"
#include "SDK/RefreshHeader.h"
#include "SDK/RefreshSlots.h"
#include "SDK/SDKStandIns.h"
#include "SDK/WXApi.h"
#include "UIKit/UIAlertView.h"
#include "UIKit/UIApplication.h"
#include "UIKit/UIBarButtonItem.h"
#include "UIKit/UIButton.h"
#include "UIKit/UIImage.h"
#include "UIKit/UIImageView.h"
#include "UIKit/UILabel.h"
#include "UIKit/UITableView.h"
#include "UIKit/UITextField.h"
#include "UIKit/UIToolbar.h"
#include "app/ScreenTestCase.h"

namespace {

// Server paths whose requests the tests count, hold or script.
const char* const configEndpoint = "app/getPaymentConfig";
const char* const weixinEndpoint = "app/weixinPay";
const char* const alipayEndpoint = "app/aliPay";

// Section 2 starts with a title row, so the first pay type is row 1. These two paths match only
// while both types are offered with Alipay first.
const NSIndexPath alipayRow = NSIndexPath::indexPathForRow(1, 2);
const NSIndexPath weixinRow = NSIndexPath::indexPathForRow(2, 2);

class DonateScreenTest : public ScreenTestCase {
protected:
    void SetUp() override {
        ScreenTestCase::SetUp();
        registerMainStoryboard();
        SDKStandIns::resetAllForTesting();
        WXApi::registerApp(AppConst::weixinAppsid(), "Carivo");
        UIApplication::sharedApplication()->setDelegate(std::make_shared<AppDelegate>());
    }
    void TearDown() override {
        UIApplication::sharedApplication()->setDelegate(nullptr);
        UIApplication::setOpeningRefusedForTesting(false);
        UIApplication::setLaunchFailsForTesting(false);
        ScreenTestCase::TearDown();
    }

    // Picks the first project still raising money, or else the first project; front() assumes the
    // catalog is not empty.
    const CharityProject& raisingProject() {
        for (const auto& project : server->catalog().projects())
            if (project.status == "RAISING") return project;
        return server->catalog().projects().front();
    }
    // Copies only id, title and summary, as a list row would, so the item carries no attachments.
    std::shared_ptr<ProjectItem> projectItem() {
        const CharityProject& project = raisingProject();
        auto item = std::make_shared<ProjectItem>();
        item->id = project.id;
        item->title = project.title;
        item->summary = project.summary;
        return item;
    }
    // Logs the demo user in on the server directly and stores the token, without the login screen.
    // Returns the user id so donations can be checked for that user.
    std::string logIn() {
        auto outcome = server->users().passwordLogin(UserStore::demoPhone, UserStore::demoPassword);
        EXPECT_TRUE(outcome.error.empty());
        UserManager::defaultManager()->setAccessToken(outcome.accessToken);
        return outcome.user.id;
    }

    std::shared_ptr<DonateViewController> topDonate() const {
        return std::dynamic_pointer_cast<DonateViewController>(navigation->topViewController());
    }
    // Opens the donation screen as the project detail does; waits for the configuration when asked.
    std::shared_ptr<DonateViewController> open(std::shared_ptr<ProjectItem> item, bool waitForAnswer = true) {
        // goToDonate pushes the screen from the root; settle lets the push finish before the top
        // controller is read.
        PageJumpManager::goToDonate(root.get(), item);
        host->settle();
        auto screen = topDonate();
        EXPECT_TRUE(screen);
        // The loading overlay disappearing means the configuration answer was handled; waiting for
        // network idle also lets any follow-up requests finish.
        if (screen && waitForAnswer) {
            EXPECT_TRUE(waitFor([&] { return !ScreenOverlays::loadingView(*screen); }));
            waitForNetworkIdle();
        }
        return screen;
    }

    // The screen holds its table and toolbar weakly, so these may come back null.
    static std::shared_ptr<UITableView> table(const DonateViewController& screen) { return screen.tableView.lock(); }
    static std::shared_ptr<UIButton> payButton(const DonateViewController& screen) {
        auto bar = screen.toolBar.lock();
        // Gives null when there is no bar or it has no items; tests read that as the pay bar not
        // being shown.
        if (!bar || bar->items().empty()) return nullptr;
        return std::dynamic_pointer_cast<UIButton>(bar->items().front()->customView());
    }
    template <class Cell>
    static std::shared_ptr<Cell> cellAt(const DonateViewController& screen, const NSIndexPath& indexPath) {
        auto tableView = table(screen);
        // Lays the table out first so the cell at that path exists; cellForRowAtIndexPath gives
        // only cells that are on screen.
        tableView->layoutIfNeeded();
        return std::dynamic_pointer_cast<Cell>(tableView->cellForRowAtIndexPath(indexPath));
    }
    static std::string totalShown(const DonateViewController& screen) {
        auto cell = cellAt<DonateTotalAmountCell>(screen, NSIndexPath::indexPathForRow(0, 3));
        // An empty string means the total cell is not shown.
        return cell ? cell->priceL->text() : "";
    }
    static std::shared_ptr<UITextField> amountField(const DonateViewController& screen) {
        auto cell = cellAt<DonateCountCell>(screen, NSIndexPath::indexPathForRow(0, 1));
        return cell ? std::dynamic_pointer_cast<UITextField>(cell->countTf->shared_from_this()) : nullptr;
    }
    static bool showsLoadingBox(DonateViewController& screen) {
        // The loading box is found by its tag in the screen's view rather than through
        // ScreenOverlays.
        return screen.view()->viewWithTag(CustomLoadingView::kHostedViewTag) != nullptr;
    }

    void choose(DonateViewController& screen, const NSIndexPath& row) { host->selectRow(table(screen), row); }
    // Taps "去支付" and waits for the order's answer (and WeChat's, when it comes back).
    void payAndWait(DonateViewController& screen) {
        // Fails the test at once if there is no pay button to tap.
        ASSERT_TRUE(host->tap(payButton(screen)));
        waitForNetworkIdle();
    }
    static void postWeixinResult(int errCode) {
        // The response is stored in the std::any as shared_ptr<BaseResp>, because std::any yields
        // its value only under the exact type it holds.
        auto resp = std::make_shared<PayResp>();
        resp->errCode = errCode;
        std::shared_ptr<BaseResp> delivered = resp;
        NSNotificationCenter::defaultCenter().postNotificationName(weiXinPayFeedBackNotification, nullptr,
                                                                   {{"resp", std::any(delivered)}});
    }
};

}  // namespace

TEST_F(DonateScreenTest, OpensWithTheProjectTheAmountTheOfferedTypesAndTheTotalOfTheAmount) {
    auto item = projectItem();
    auto screen = open(item);
    ASSERT_TRUE(screen);
    EXPECT_EQ(TestHost::navigationTitles(navigation).back(), "我要支持");
    // Opening fetches the configuration exactly once.
    EXPECT_EQ(server->requestsTo(configEndpoint).size(), 1u);

    auto tableView = table(*screen);
    EXPECT_EQ(tableView->numberOfSections(), 4);
    // Rows per section: one project row, one amount row, the title row plus Alipay and WeChat, and
    // one total row.
    EXPECT_EQ(std::vector<int64_t>({tableView->numberOfRowsInSection(0), tableView->numberOfRowsInSection(1),
                                    tableView->numberOfRowsInSection(2), tableView->numberOfRowsInSection(3)}),
              std::vector<int64_t>({1, 1, 3, 1}));
    EXPECT_EQ(tableView->contentInset().bottom, 50);
    const auto texts = TestHost::visibleTexts(tableView);
    for (const std::string& text : {item->title, std::string("支付方式"), std::string("支付宝"),
                                    std::string("微信支付"), std::string("支付总额")})
        EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end()) << text;
    EXPECT_EQ(amountField(*screen)->text(), "5");
    EXPECT_EQ(totalShown(*screen), "5元") << "the total follows the amount row once it is shown";
    // The first offered type, Alipay, is chosen on opening, and only its box is ticked.
    EXPECT_EQ(cellAt<PayTypeCell>(*screen, alipayRow)->checkBoxV->image(),
              UIImage::imageNamed("check_box_selected.png"));
    EXPECT_EQ(cellAt<PayTypeCell>(*screen, weixinRow)->checkBoxV->image(), UIImage::imageNamed("check_box.png"));
    ASSERT_TRUE(payButton(*screen));
    EXPECT_EQ(payButton(*screen)->currentTitle(), "去支付");
}

TEST_F(DonateScreenTest, ChoosingTheOtherTypeMovesTheMarkAndReloadsOnlyItsSection) {
    auto screen = open(projectItem());
    ASSERT_TRUE(screen);
    auto tableView = table(*screen);
    // Counts only reloads of exactly section 2, so reloads of other sections or of several
    // sections are not counted.
    auto payTypeReloads = [&] {
        size_t count = 0;
        for (const auto& reload : tableView->recordedSectionReloads())
            if (reload.sections == std::vector<int64_t>{2}) ++count;
        return count;
    };
    // Taps the chosen type again, the pay type title row, the project row and the total row; none
    // of them should reload the pay types.
    for (const auto& row : {alipayRow, NSIndexPath::indexPathForRow(0, 2), NSIndexPath::indexPathForRow(0, 0),
                            NSIndexPath::indexPathForRow(0, 3)})
        choose(*screen, row);
    EXPECT_EQ(payTypeReloads(), 0u) << "the chosen type, the title and the other rows change nothing";
    EXPECT_EQ(screen->viewModel()->currentPayType->title, "支付宝");

    // Choosing the other type reloads section 2 once, moves the selected flag and the ticked box,
    // and leaves no table row selected.
    choose(*screen, weixinRow);
    EXPECT_EQ(payTypeReloads(), 1u);
    EXPECT_EQ(screen->viewModel()->currentPayType->title, "微信支付");
    EXPECT_FALSE(screen->viewModel()->payTypes[0]->selected);
    EXPECT_EQ(cellAt<PayTypeCell>(*screen, weixinRow)->checkBoxV->image(),
              UIImage::imageNamed("check_box_selected.png"));
    EXPECT_EQ(cellAt<PayTypeCell>(*screen, alipayRow)->checkBoxV->image(), UIImage::imageNamed("check_box.png"));
    EXPECT_FALSE(tableView->indexPathForSelectedRow());
}

TEST_F(DonateScreenTest, TheTotalFollowsEveryChangeOfTheAmount) {
    auto screen = open(projectItem());
    ASSERT_TRUE(screen);
    auto amountRow = cellAt<DonateCountCell>(*screen, NSIndexPath::indexPathForRow(0, 1));
    // Plus raises 5 to 10, and the total row follows.
    ASSERT_TRUE(host->tapButtonWithTitle(amountRow, "+"));
    EXPECT_EQ(totalShown(*screen), "10元");
    auto field = amountField(*screen);
    field->becomeFirstResponder();
    field->clearFromUser();
    EXPECT_EQ(totalShown(*screen), "0元");
    // The cleared field shows "0", so typing goes "08", then 8, then "88", and the total and the
    // view model both end at 88.
    ASSERT_TRUE(host->typeText(field, "88"));
    EXPECT_EQ(totalShown(*screen), "88元");
    EXPECT_EQ(screen->viewModel()->amountModel->amount, 88);
}

TEST_F(DonateScreenTest, AnAmountBelowOneIsRefusedWhileTheKeyboardIsStillUp) {
    logIn();
    auto screen = open(projectItem());
    ASSERT_TRUE(screen);
    auto field = amountField(*screen);
    // Editing is not ended, so the floor of 1 never applies and the amount stays 0 when pay is
    // tapped.
    field->becomeFirstResponder();
    field->clearFromUser();
    ASSERT_TRUE(field->isFirstResponder());
    payAndWait(*screen);
    // The pay tap checks the amount as it stands: 0 gives a toast, no loading box and no order
    // request of either type.
    EXPECT_EQ(toasts(), std::vector<std::string>{"支持金额不能为0"});
    EXPECT_FALSE(showsLoadingBox(*screen));
    EXPECT_TRUE(server->requestsTo(alipayEndpoint).empty());
    EXPECT_TRUE(server->requestsTo(weixinEndpoint).empty());
}

TEST_F(DonateScreenTest, AGuestLogsInAndThePaymentGoesOnWithTheTypeOfTheFirstTap) {
    auto screen = open(projectItem());
    ASSERT_TRUE(screen);
    // Tapping pay as a guest pushes the login screen, with no animation on its way back, and sends
    // no order.
    choose(*screen, weixinRow);
    ASSERT_TRUE(host->tap(payButton(*screen)));
    auto login = std::dynamic_pointer_cast<LoginViewController>(navigation->topViewController());
    ASSERT_TRUE(login);
    EXPECT_FALSE(login->backAnimated());
    EXPECT_TRUE(server->requestsTo(weixinEndpoint).empty());

    // A later change of the choice does not change the payment that waits for the login.
    screen->didSelectRowAtIndexPath(*table(*screen), alipayRow);
    const std::string userId = logIn();
    // Pops the login screen before running its success callback, as a finished login would.
    navigation->popViewControllerAnimated(false);
    login->loginSuccessCallBack()();
    // The WeChat result and its toast arrive later, so the test waits for the toast before
    // checking.
    ASSERT_TRUE(waitFor([&] { return !toasts().empty(); }));
    host->settle();

    // The order uses WeChat, the type chosen at the first tap, and carries the token of the login
    // that followed.
    ASSERT_EQ(server->requestsTo(weixinEndpoint).size(), 1u);
    EXPECT_TRUE(server->requestsTo(alipayEndpoint).empty());
    EXPECT_EQ(JSON::parse(server->requestsTo(weixinEndpoint)[0].body)["accessToken"],
              UserManager::defaultManager()->accessToken());
    EXPECT_EQ(toasts(), std::vector<std::string>{"支付成功"});
    EXPECT_EQ(server->donations().paidTotalsForUser(userId).size(), 1u);
}

TEST_F(DonateScreenTest, AWeChatDonationFromTheProjectShowsUpOnThePlatformAndBackOnTheProject) {
    const std::string userId = logIn();
    const CharityProject& project = raisingProject();
    PageJumpManager::goToProjectDetail(root.get(), project.id);
    host->settle();
    auto detail = std::dynamic_pointer_cast<DetailViewController>(navigation->topViewController());
    ASSERT_TRUE(detail);
    ASSERT_TRUE(waitFor([&] { return !ScreenOverlays::loadingView(*detail); }));
    waitForNetworkIdle();
    // The support button of the detail's toolbar opens the donation screen with the full project
    // item from the detail, including its pictures.
    ASSERT_TRUE(host->tap(detail->toolBar.lock()->supportButton()));
    auto screen = topDonate();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(screen->projectItem());
    EXPECT_EQ(screen->projectItem()->id, project.id);
    EXPECT_EQ(screen->projectItem()->title, project.title);
    EXPECT_EQ(screen->projectItem()->attachments.size(), static_cast<size_t>(project.pictureCount));
    ASSERT_TRUE(waitFor([&] { return !ScreenOverlays::loadingView(*screen); }));
    waitForNetworkIdle();

    choose(*screen, weixinRow);
    // Plus takes the amount from 5 to 10, which the order must carry.
    ASSERT_TRUE(host->tapButtonWithTitle(cellAt<DonateCountCell>(*screen, NSIndexPath::indexPathForRow(0, 1)), "+"));
    // Holding the order's answer until open() keeps the payment pending, so the loading box can be
    // seen.
    auto order = holdAnswers(weixinEndpoint);
    ASSERT_TRUE(host->tap(payButton(*screen)));
    EXPECT_TRUE(showsLoadingBox(*screen));
    order->open();
    ASSERT_TRUE(waitFor([&] { return !toasts().empty(); }));
    host->settle();

    const auto orders = server->requestsTo(weixinEndpoint);
    ASSERT_EQ(orders.size(), 1u);
    const JSON body = JSON::parse(orders[0].body);
    EXPECT_EQ(body["projectId"], project.id);
    // The project title is sent in the projectSummary field, and the amount is sent as text with
    // one decimal, such as "10.0".
    EXPECT_EQ(body["projectSummary"], project.title);
    EXPECT_EQ(body["amount"], "10.0");
    // Exactly one request reaches WeChat, and it is a PayReq built from the order answer, with a
    // nonzero time stamp.
    ASSERT_EQ(WXApi::sentRequests().size(), 1u);
    auto sent = std::dynamic_pointer_cast<PayReq>(WXApi::sentRequests().front());
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->partnerId, "1900000109");
    EXPECT_NE(sent->timeStamp, 0u);

    EXPECT_EQ(toasts(), std::vector<std::string>{"支付成功"});
    // A successful payment pops the donation screen back to the project detail.
    EXPECT_EQ(navigation->topViewController(), detail) << "back to the project";
    const auto totals = server->donations().paidTotalsForUser(userId);
    ASSERT_EQ(totals.size(), 1u);
    EXPECT_EQ(totals[0].projectId, project.id);
    EXPECT_DOUBLE_EQ(totals[0].amount, 10);

    // Pulling to refresh on the detail fetches the project again, and the supporter count rises by
    // one for the new donation.
    TestHost::pullToRefresh(*detail->tableView.lock());
    ASSERT_TRUE(waitFor([&] { return !refreshHeader(*detail->tableView.lock())->isRefreshing(); }));
    EXPECT_EQ(detail->viewModel()->countModol->supportCount, std::to_string(project.totalDonationCount + 1));
}

TEST_F(DonateScreenTest, AFailedWeChatPaymentKeepsTheScreenAndResultsNobodyWaitsForChangeNothing) {
    logIn();
    auto screen = open(projectItem());
    ASSERT_TRUE(screen);
    choose(*screen, weixinRow);

    // A WeChat result posted while this screen has no pending payment changes nothing: no toast,
    // and the screen stays.
    postWeixinResult(WXSuccess);
    EXPECT_TRUE(toasts().empty()) << "no payment of this screen is pending";
    EXPECT_EQ(topDonate(), screen);

    // The WeChat answer is set to a user cancel, so the payment fails with a toast, the screen
    // stays, nothing is pending and no order is paid.
    WXApi::setPayAnswer(WXErrCodeUserCancel);
    ASSERT_TRUE(host->tap(payButton(*screen)));
    ASSERT_TRUE(waitFor([&] { return !toasts().empty(); }));
    host->settle();
    EXPECT_EQ(toasts(), std::vector<std::string>{"支付失败，请重试"});
    EXPECT_EQ(topDonate(), screen);
    EXPECT_FALSE(screen->isWeixinPaymentPending());
    EXPECT_TRUE(server->donations().paidOrders().empty());

    postWeixinResult(WXSuccess);
    // After the failure, a late success result and a notification with another name both leave the
    // toast count at one.
    NSNotification other{"SomeOtherNotification", nullptr, {}};
    screen->handleNotif(other);
    host->settle();
    EXPECT_EQ(toasts().size(), 1u);
    EXPECT_EQ(topDonate(), screen);

    // WeChat never comes back: the screen waits; a result without a pay response is only a debug note.
    WXApi::setPayAnswer(std::nullopt);
    payAndWait(*screen);
    EXPECT_TRUE(screen->isWeixinPaymentPending());
    NSNotificationCenter::defaultCenter().postNotificationName(weiXinPayFeedBackNotification, nullptr, {});
    EXPECT_TRUE(screen->isWeixinPaymentPending());
    EXPECT_EQ(toasts().size(), 1u);
}

TEST_F(DonateScreenTest, WeChatIsNotOfferedWhenItIsNotInstalled) {
    WXApi::setWXAppInstalled(false);
    auto screen = open(projectItem());
    ASSERT_TRUE(screen);
    // Without WeChat installed, section 2 holds only the title row and Alipay.
    EXPECT_EQ(table(*screen)->numberOfRowsInSection(2), 2);
    ASSERT_EQ(screen->viewModel()->payTypes.size(), 1u);
    EXPECT_EQ(screen->viewModel()->payTypes[0]->title, "支付宝");
}

TEST_F(DonateScreenTest, UnusablePaymentAnswersEndInTheirMessages) {
    logIn();
    auto screen = open(projectItem());
    ASSERT_TRUE(screen);
    struct Case {
        NSIndexPath row;
        const char* endpoint;
        ScriptedAnswer answer;
        std::vector<std::string> toasts;
    };
    // Order answers that cannot be used. For both types, a body that is not an object gives a
    // parse failure toast, and success false gives a status failure toast. A dropped WeChat order
    // gives a network failure toast, but a dropped Alipay order gives no toast at all. An Alipay
    // URL is refused with a toast when it fails to parse, uses http, uses another scheme or is
    // missing.
    const std::vector<Case> cases = {
        {weixinRow, weixinEndpoint, ScriptedAnswer::withBody("[1]"), {"解析服务器数据结构失败"}},
        {weixinRow, weixinEndpoint, ScriptedAnswer::withBody(R"({"success": false, "error": "E"})"), {"接口状态失败"}},
        {weixinRow, weixinEndpoint, ScriptedAnswer::dropped(), {"网络请求失败，请重试"}},
        {alipayRow, alipayEndpoint, ScriptedAnswer::withBody("[1]"), {"解析服务器数据结构失败"}},
        {alipayRow, alipayEndpoint, ScriptedAnswer::withBody(R"({"success": false, "error": "E"})"), {"接口状态失败"}},
        {alipayRow, alipayEndpoint, ScriptedAnswer::dropped(), {}},
        {alipayRow,
         alipayEndpoint,
         ScriptedAnswer::withBody(R"({"success": true, "url": "https://pay example/o"})"),
         {"捐款url不正确"}},
        {alipayRow,
         alipayEndpoint,
         ScriptedAnswer::withBody(R"({"success": true, "url": "http://pay.example/o"})"),
         {"捐款url不正确"}},
        {alipayRow,
         alipayEndpoint,
         ScriptedAnswer::withBody(R"js({"success": true, "url": "javascript:alert(1)"})js"),
         {"捐款url不正确"}},
        {alipayRow, alipayEndpoint, ScriptedAnswer::withBody(R"({"success": true})"), {"捐款url不正确"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.endpoint) + " " + testing::PrintToString(c.toasts));
        // The same screen serves every case, so toasts are cleared and the row is chosen again
        // each time.
        XPMessageManager::defaultManager()->resetForTesting();
        server->script(c.endpoint, c.answer);
        choose(*screen, c.row);
        payAndWait(*screen);
        EXPECT_EQ(toasts(), c.toasts);
        EXPECT_FALSE(showsLoadingBox(*screen));
        // Whatever the failure, no alert, browser page or WeChat request follows, and the screen
        // stays.
        EXPECT_TRUE(TestHost::alerts().empty());
        EXPECT_TRUE(TestHost::openedURLs().empty());
        EXPECT_TRUE(WXApi::sentRequests().empty());
        EXPECT_EQ(topDonate(), screen);
    }
}

TEST_F(DonateScreenTest, TheAlipayPageOpensInTheBrowserWhileAnAlertAsksWhetherItWasPaid) {
    logIn();
    auto screen = open(projectItem());
    ASSERT_TRUE(screen);
    // Alipay is chosen by default, so paying goes to the Alipay order.
    payAndWait(*screen);
    ASSERT_EQ(server->requestsTo(alipayEndpoint).size(), 1u);
    EXPECT_EQ(JSON::parse(server->requestsTo(alipayEndpoint)[0].body)["projectTitle"], projectItem()->title);
    ASSERT_EQ(TestHost::openedURLs().size(), 1u);
    const std::string page = TestHost::openedURLs().front();
    // rfind from position 0 is a prefix check: the opened page must begin with the server's Alipay
    // page address and an order id.
    EXPECT_EQ(page.rfind(server->baseURL() + "/pay/alipay?orderId=", 0), 0u) << page;
    ASSERT_EQ(TestHost::alerts().size(), 1u);
    auto alert = TestHost::alerts().front();
    EXPECT_EQ(alert->title(), "支付");
    EXPECT_EQ(alert->message(), "您是否完成了支付？");
    EXPECT_EQ(alert->buttonTitles(), (std::vector<std::string>{"已支付", "未支付"}));
    // "Not paid" keeps the screen and records no paid order; paying again shows a new alert.
    ASSERT_TRUE(host->tapPresentedButton("未支付"));
    EXPECT_EQ(topDonate(), screen) << "not paid: the screen stays";
    EXPECT_TRUE(server->donations().paidOrders().empty());

    payAndWait(*screen);
    ASSERT_EQ(TestHost::alerts().size(), 1u);
    ASSERT_TRUE(host->tapPresentedButton("已支付"));
    // The screen was opened from the root here, so "paid" pops back to the root.
    EXPECT_EQ(navigation->topViewController(), root) << "paid: back to the project";
}

TEST_F(DonateScreenTest, AnAmountAboveThePlatformsMaximumIsRefusedAsAnyRefusedOrder) {
    logIn();
    auto screen = open(projectItem());
    ASSERT_TRUE(screen);
    auto field = amountField(*screen);
    field->becomeFirstResponder();
    field->clearFromUser();
    // The cleared field shows "0", so typing gives 100001, which the server refuses for both
    // types.
    ASSERT_TRUE(host->typeText(field, "100001"));
    for (const auto& row : {weixinRow, alipayRow}) {
        XPMessageManager::defaultManager()->resetForTesting();
        choose(*screen, row);
        payAndWait(*screen);
        // The refused amount ends in the same status failure toast as any other refused order.
        EXPECT_EQ(toasts(), std::vector<std::string>{"接口状态失败"});
        EXPECT_FALSE(showsLoadingBox(*screen));
        EXPECT_TRUE(TestHost::alerts().empty());
        EXPECT_TRUE(TestHost::openedURLs().empty());
        EXPECT_TRUE(WXApi::sentRequests().empty());
        EXPECT_EQ(topDonate(), screen);
    }
    ASSERT_EQ(server->requestsTo(weixinEndpoint).size(), 1u);
    // The single WeChat request carries the amount written with one decimal.
    EXPECT_EQ(JSON::parse(server->requestsTo(weixinEndpoint)[0].body)["amount"], "100001.0");
    // The server has no order under this id, so nothing was stored for the refused amount.
    EXPECT_FALSE(server->donations().order("order-1")) << "no order was placed";
}

TEST_F(DonateScreenTest, ADeviceWithoutABrowserIsToldSo) {
    logIn();
    // With opening refused, the device reports that it cannot open the page, so the toast appears
    // and no page or alert follows.
    UIApplication::setOpeningRefusedForTesting(true);
    auto screen = open(projectItem());
    ASSERT_TRUE(screen);
    payAndWait(*screen);
    EXPECT_EQ(toasts(), std::vector<std::string>{"您的设备不支持打开浏览器"});
    EXPECT_TRUE(TestHost::alerts().empty());
    EXPECT_TRUE(TestHost::openedURLs().empty());
}

TEST_F(DonateScreenTest, APageNoBrowserTookEndsTheQuestionWithTheMessage) {
    logIn();
    // Opening is allowed but the launch fails: the URL is tried, the toast follows, and no alert
    // asks about a payment.
    UIApplication::setLaunchFailsForTesting(true);
    auto screen = open(projectItem());
    ASSERT_TRUE(screen);
    payAndWait(*screen);
    host->settle();
    EXPECT_EQ(TestHost::openedURLs().size(), 1u) << "the opening was tried";
    EXPECT_EQ(toasts(), std::vector<std::string>{"您的设备不支持打开浏览器"});
    EXPECT_TRUE(TestHost::alerts().empty()) << "no payment to ask about";
    EXPECT_EQ(topDonate(), screen);
    EXPECT_TRUE(server->donations().paidOrders().empty());
}

TEST_F(DonateScreenTest, AFailedConfigurationShowsTheErrorOverlayAndATapLoadsAgain) {
    // A dropped configuration shows the error overlay, and without a configuration there is no pay
    // bar.
    server->script(configEndpoint, ScriptedAnswer::dropped());
    auto screen = open(projectItem());
    ASSERT_TRUE(screen);
    auto errorView = ScreenOverlays::requestErrorView(*screen);
    ASSERT_TRUE(errorView);
    EXPECT_FALSE(payButton(*screen));

    // Holding the reload's answer shows the loading overlay while the second request is pending.
    auto answer = holdAnswers(configEndpoint);
    ASSERT_TRUE(host->tap(errorView));
    EXPECT_TRUE(ScreenOverlays::loadingView(*screen));
    answer->open();
    ASSERT_TRUE(waitFor([&] { return !ScreenOverlays::loadingView(*screen); }));
    host->settle();
    EXPECT_FALSE(ScreenOverlays::requestErrorView(*screen));
    // After the reload, the rows and the pay bar appear, and the server has seen two configuration
    // requests.
    EXPECT_EQ(table(*screen)->numberOfRowsInSection(2), 3);
    EXPECT_TRUE(payButton(*screen));
    EXPECT_EQ(server->requestsTo(configEndpoint).size(), 2u);
}

TEST_F(DonateScreenTest, UnusableConfigurationsShowNoRowsOrNoPaymentType) {
    struct Case {
        std::string answer;
        std::vector<std::string> toasts;
        int64_t payTypeRows;
        bool payBar;
    };
    // Configuration answers that cannot be used. Success false gives its own error toast,
    // different from the order's. A body that is not an object gives a parse failure toast, and
    // neither shows rows or a pay bar. A configuration offering nothing keeps the title row and
    // the pay bar, with no toast.
    const std::vector<Case> cases = {
        {R"({"success": false, "error": "E"})", {"接口出错"}, 0, false},
        {"[1]", {"解析服务器数据结构失败"}, 0, false},
        {R"({"success": true, "list": [{"key": "WEIXIN_PAY_SUPPORTED", "value": "0"}]})", {}, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        XPMessageManager::defaultManager()->resetForTesting();
        server->script(configEndpoint, ScriptedAnswer::withBody(c.answer));
        auto screen = open(projectItem());
        ASSERT_TRUE(screen);
        EXPECT_EQ(toasts(), c.toasts);
        EXPECT_EQ(table(*screen)->numberOfRowsInSection(2), c.payTypeRows);
        EXPECT_EQ(static_cast<bool>(payButton(*screen)), c.payBar);
        if (c.payBar) {
            ASSERT_TRUE(host->tap(payButton(*screen)));
            // The user is a guest here, so staying on the screen shows that the missing pay type
            // stops the tap even before the login check.
            EXPECT_EQ(topDonate(), screen) << "without a payment type the button does nothing, not even a login";
        }
        // Returns to the root so the next case opens a fresh screen.
        navigation->popToRootViewControllerAnimated(false);
    }
}

TEST_F(DonateScreenTest, WithoutAProjectOnlyTheTitleShows) {
    // With no project, the screen shows only its title: no loading, no configuration request and
    // no project row.
    auto screen = open(nullptr);
    ASSERT_TRUE(screen);
    EXPECT_EQ(TestHost::navigationTitles(navigation).back(), "我要支持");
    EXPECT_FALSE(ScreenOverlays::loadingView(*screen));
    EXPECT_TRUE(server->requestsTo(configEndpoint).empty());
    EXPECT_EQ(table(*screen)->numberOfRowsInSection(0), 0);
}

TEST_F(DonateScreenTest, AnswersArrivingAfterTheScreenClosedChangeNothing) {
    logIn();
    // The configuration answer is held, so the screen closes before it arrives.
    auto configuration = holdAnswers(configEndpoint);
    std::weak_ptr<DonateViewController> closing = open(projectItem(), false);
    ASSERT_FALSE(closing.expired());
    navigation->popViewControllerAnimated(false);
    host->settle();
    // Popping releases the screen even though its configuration request is still open.
    EXPECT_TRUE(closing.expired());
    configuration->open();
    waitForNetworkIdle();
    EXPECT_TRUE(toasts().empty());

    // Removes the hold on the configuration so the second screen loads normally.
    server->clearScripts();
    auto screen = open(projectItem());
    ASSERT_TRUE(screen);
    choose(*screen, weixinRow);
    auto order = holdAnswers(weixinEndpoint);
    ASSERT_TRUE(host->tap(payButton(*screen)));
    // The test drops its own strong reference, so expiry shows that the pending order does not
    // keep the screen alive.
    closing = screen;
    screen.reset();
    navigation->popViewControllerAnimated(false);
    host->settle();
    EXPECT_TRUE(closing.expired());
    order->open();
    waitForNetworkIdle();
    // The order reached the server, but its answer was dropped for the closed screen: nothing
    // reaches WeChat and no toast appears.
    EXPECT_EQ(server->requestsTo(weixinEndpoint).size(), 1u);
    EXPECT_TRUE(WXApi::sentRequests().empty()) << "nothing is handed to WeChat for a closed screen";
    EXPECT_TRUE(toasts().empty());
}

TEST_F(DonateScreenTest, TheFooterOpensTheDonationStatement) {
    auto screen = open(projectItem());
    ASSERT_TRUE(screen);
    // The statement button sits in the table's footer and pushes a text screen with the statement
    // title.
    ASSERT_TRUE(host->tapButtonWithTitle(table(*screen), "《捐助声明》"));
    auto statement = std::dynamic_pointer_cast<TextViewController>(navigation->topViewController());
    ASSERT_TRUE(statement);
    EXPECT_EQ(statement->title(), "捐助声明");
}
