/*
 * Exercises the organization screen, opened through PageJumpManager::goToOrganization against the
 * scripted server, and the links into and out of it. organizationAnswer builds a response whose
 * description mixes a bold run, a picture and a second paragraph; it adds a funds array only when
 * one is given. rowsOf reduces the view model's content rows to tagged strings, and fundButtons
 * finds the fund buttons inside the table header. The tests cover a normal load, funds that are
 * missing or malformed, a dropped and a refused answer, and a missing id. They also cover reaching
 * the screen from a project's detail screen, which needs the main storyboard registered first.
 */
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "Common/DetailContent/DetailContentImageCellModel.h"
#include "Common/DetailContent/DetailContentTextCellModel.h"
#include "Common/PageJumpManager.h"
#include "Common/ScreenOverlays.h"
#include "Common/XPMessageManager.h"
#include "MainStoryboard.h"
#include "Modules/Carivo/FundViewController.h"
#include "Modules/Carivo/OrganizationFundsButton.h"
#include "Modules/Carivo/OrganizationFundsHeaderView.h"
#include "Modules/Carivo/OrganizationViewController.h"
#include "Modules/Carivo/OrganizationViewModel.h"
#include "Modules/Detail/DetailViewController.h"
#include "UIKit/NSLayoutConstraint.h"
#include "UIKit/UIControl.h"
#include "UIKit/UILabel.h"
#include "UIKit/UITableView.h"
#include "app/Modules/Carivo/CarivoScreenTestCase.h"

namespace {

const char* const kOrganizationEndpoint = "app/getCharityOrganization";
const char* const kOrganizationFundEndpoint = "app/getCharityFund";

// funds is raw JSON text placed under data.funds; an empty string leaves that key out, which is
// how the no-header case is built. The description sits under the key "Description". success is
// set after parsing, so both outcomes share one body.
std::string organizationAnswer(const std::string& funds, bool success = true) {
    JSON answer = JSON::parse(R"({"error": "", "data": {"name": "晨光基金会",
        "Description": "<p>第一段<strong>重点</strong>说明</p><p><img src=\"http://127.0.0.1:1/a.png\" width=\"300\" height=\"150\"/></p><p>第二段</p>"}})");
    answer["success"] = success;
    if (!funds.empty()) answer["data"]["funds"] = JSON::parse(funds);
    return answer.dump();
}

// Each content row as "text:<text>" or "image:<address>".
std::vector<std::string> rowsOf(const std::vector<std::shared_ptr<NSObject>>& contents) {
    std::vector<std::string> rows;
    // Rows that are neither text nor picture add nothing to the list.
    for (const auto& row : contents) {
        if (auto text = std::dynamic_pointer_cast<DetailContentTextCellModel>(row))
            rows.push_back("text:" + text->text);
        if (auto picture = std::dynamic_pointer_cast<DetailContentImageCellModel>(row))
            rows.push_back("image:" + picture->imageurl);
    }
    return rows;
}

// The strong tags stay in the text row's model. DetailContentTextCell::paragraph turns them into
// bold runs later.
const std::vector<std::string> kOrganizationScriptedRows = {"text:第一段<strong>重点</strong>说明",
                                                            "image:http://127.0.0.1:1/a.png", "text:第二段"};

class OrganizationScreenTest : public CarivoScreenTestCase {
protected:
    std::shared_ptr<OrganizationViewController> open(const std::string& id, bool waitForAnswer = true) {
        PageJumpManager::goToOrganization(root.get(), id);
        return pushedScreen<OrganizationViewController>(waitForAnswer);
    }
    // Only the table header is searched, since the funds header places its buttons there.
    static std::vector<std::shared_ptr<OrganizationFundsButton>> fundButtons(const OrganizationViewController& screen) {
        return TestHost::findViews<OrganizationFundsButton>(screen.tableView()->tableHeaderView());
    }
};

}  // namespace

TEST_F(OrganizationScreenTest, TheOrganizationShowsItsTitleFundsAndDescriptionInOrderAndAFundOpens) {
    // Held so the loading overlay and the still-empty title can be checked before the answer
    // arrives.
    auto answer = holdAnswers(kOrganizationEndpoint,
                              ScriptedAnswer::withBody(organizationAnswer(R"([{"id": "F1", "name": "助学基金"}])")));
    auto screen = open("ORG-9", false);
    ASSERT_TRUE(screen);
    EXPECT_TRUE(ScreenOverlays::loadingView(*screen));
    EXPECT_EQ(screen->title(), "");
    answer->open();
    waitForAnswers();
    EXPECT_FALSE(ScreenOverlays::loadingView(*screen));
    const auto requests = server->requestsTo(kOrganizationEndpoint);
    ASSERT_EQ(requests.size(), 1u);
    // The organization is fetched with GET, and the screen's id is sent as the id parameter.
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].param("id"), "ORG-9");

    EXPECT_EQ(screen->title(), "晨光基金会");
    EXPECT_EQ(rowsOf(screen->viewModel()->contents), kOrganizationScriptedRows);
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 3);
    // Row 1 is the picture: (375 − 30) × 150 / 300 + 16 = 188.5 points, the same rule the fund
    // screen follows.
    EXPECT_DOUBLE_EQ(screen->tableView()->rectForRowAtIndexPath(NSIndexPath::indexPathForRow(1, 0)).size.height,
                     (375.0 - 30) * 150 / 300 + 16);
    const auto header = screen->tableView()->tableHeaderView();
    ASSERT_TRUE(header);
    // The header's visible texts are the caption followed by one title per fund.
    EXPECT_EQ(TestHost::visibleTexts(header), (std::vector<std::string>{"旗下基金", "助学基金"}));

    const auto buttons = fundButtons(*screen);
    ASSERT_EQ(buttons.size(), 1u);
    // A tap on a fund button pushes a FundViewController for that fund's id.
    ASSERT_TRUE(host->tap(buttons[0]));
    host->settle();
    auto fund = std::dynamic_pointer_cast<FundViewController>(navigation->topViewController());
    ASSERT_TRUE(fund);
    EXPECT_EQ(fund->fundId(), "F1");
    EXPECT_EQ(TestHost::navigationStack(navigation).size(), 3u) << "the organization stays below the fund";
}

TEST_F(OrganizationScreenTest, WithoutFundsThereIsNoHeaderAndOddFundsAreHandled) {
    // organizationAnswer("") omits data.funds, so no header is installed, while the content rows
    // stay the same.
    server->script(kOrganizationEndpoint, ScriptedAnswer::withBody(organizationAnswer("")));
    auto screen = open("ORG-9");
    ASSERT_TRUE(screen);
    EXPECT_FALSE(screen->tableView()->tableHeaderView());
    EXPECT_EQ(rowsOf(screen->viewModel()->contents), kOrganizationScriptedRows);

    // A fund that is not an object gives no button; one whose id is a number has an empty identifier.
    server->script(
        kOrganizationEndpoint,
        ScriptedAnswer::withBody(organizationAnswer(R"([{"id": "F1", "name": "甲"}, 7, {"id": 42, "name": "乙"}])")));
    auto second = open("ORG-9");
    ASSERT_TRUE(second);
    const auto buttons = fundButtons(*second);
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0]->currentTitle(), "甲");
    EXPECT_EQ(buttons[1]->currentTitle(), "乙");
    // The fund whose numeric id became an empty identifier still opens a fund screen, which
    // carries that empty id.
    ASSERT_TRUE(host->tap(buttons[1]));
    host->settle();
    auto fund = std::dynamic_pointer_cast<FundViewController>(navigation->topViewController());
    ASSERT_TRUE(fund);
    EXPECT_EQ(fund->fundId(), "");
}

TEST_F(OrganizationScreenTest, AFailedLoadShowsTheErrorOverlayAndATapLoadsOnceMore) {
    // A dropped answer leaves the content empty. It shows the error overlay with its retry text
    // instead of the loading overlay.
    server->script(kOrganizationEndpoint, ScriptedAnswer::dropped());
    auto screen = open("ORG-9");
    ASSERT_TRUE(screen);
    EXPECT_FALSE(ScreenOverlays::loadingView(*screen));
    auto errorView = ScreenOverlays::requestErrorView(*screen);
    ASSERT_TRUE(errorView);
    EXPECT_EQ(TestHost::visibleTexts(errorView), std::vector<std::string>{"网络请求失败\n点击屏幕重新加载"});
    EXPECT_TRUE(screen->viewModel()->contents.empty());

    auto answer = holdAnswers(kOrganizationEndpoint,
                              ScriptedAnswer::withBody(organizationAnswer(R"([{"id": "F1", "name": "助学基金"}])")));
    // The retry reuses the same screen. Afterwards the content holds the three rows once, and the
    // header is built with its single fund button.
    ASSERT_TRUE(host->tap(errorView));
    EXPECT_TRUE(ScreenOverlays::loadingView(*screen));
    answer->open();
    waitForAnswers();
    EXPECT_FALSE(ScreenOverlays::requestErrorView(*screen));
    EXPECT_EQ(rowsOf(screen->viewModel()->contents), kOrganizationScriptedRows) << "the rows appear once";
    EXPECT_EQ(fundButtons(*screen).size(), 1u);
    // One dropped request plus the retry.
    EXPECT_EQ(server->requestsTo(kOrganizationEndpoint).size(), 2u);
}

TEST_F(OrganizationScreenTest, ARefusedAnswerShowsTheToastAndNothingElse) {
    // The refused body carries a name and a fund, yet none of it is shown. There is no title, no
    // header, no rows and neither overlay, only the toast.
    server->script(kOrganizationEndpoint,
                   ScriptedAnswer::withBody(organizationAnswer(R"([{"id": "F1", "name": "助学基金"}])", false)));
    auto screen = open("ORG-9");
    ASSERT_TRUE(screen);
    EXPECT_EQ(XPMessageManager::requestedMessages(), std::vector<std::string>{"解析服务器数据结构失败"});
    EXPECT_EQ(screen->title(), "");
    EXPECT_FALSE(screen->tableView()->tableHeaderView());
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 0);
    EXPECT_FALSE(ScreenOverlays::requestErrorView(*screen));
    EXPECT_FALSE(ScreenOverlays::loadingView(*screen));
}

TEST_F(OrganizationScreenTest, WithoutAnIdentifierNothingIsSentAndTheErrorOverlayStays) {
    // With an empty id no request is made. The error overlay shows at once, and tapping it leaves
    // it in place without sending anything.
    auto screen = open("");
    ASSERT_TRUE(screen);
    auto errorView = ScreenOverlays::requestErrorView(*screen);
    ASSERT_TRUE(errorView);
    EXPECT_FALSE(ScreenOverlays::loadingView(*screen));
    ASSERT_TRUE(host->tap(errorView));
    waitForAnswers();
    EXPECT_TRUE(ScreenOverlays::requestErrorView(*screen));
    EXPECT_TRUE(server->requestsTo(kOrganizationEndpoint).empty());
}

TEST_F(OrganizationScreenTest, ADemoOrganizationOpensFromItsProjectsDetailWithEveryFund) {
    // The detail screen is built from the main storyboard, so the storyboard is registered before
    // navigating.
    registerMainStoryboard();
    const CharityProject& project = server->catalog().projects().front();
    PageJumpManager::goToProjectDetail(root.get(), project.id);
    host->settle();
    auto detail = std::dynamic_pointer_cast<DetailViewController>(navigation->topViewController());
    ASSERT_TRUE(detail);
    waitForAnswers();
    // Selecting row 1 of the detail's first section is expected to push the organization screen
    // for the project's organizationId.
    host->selectRow(detail->tableView.lock(), NSIndexPath::indexPathForRow(1, 0));
    host->settle();
    auto screen = std::dynamic_pointer_cast<OrganizationViewController>(navigation->topViewController());
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->organizationId(), project.organizationId);
    waitForAnswers();

    // The catalog lookup supplies the expected title and fund list for that organization.
    const CharityOrganization* organization = server->catalog().organization(project.organizationId);
    ASSERT_TRUE(organization);
    EXPECT_EQ(screen->title(), organization->name);
    const auto buttons = fundButtons(*screen);
    ASSERT_EQ(buttons.size(), organization->funds.size());
    for (size_t index = 0; index < buttons.size(); ++index)
        EXPECT_EQ(buttons[index]->currentTitle(), organization->funds[index].name);
    const auto rows = rowsOf(screen->viewModel()->contents);
    ASSERT_GE(rows.size(), 4u);
    // rfind at position 0 is a starts-with check. The demo description starts with text, and its
    // third row is a picture served from the server's /images/ path.
    EXPECT_EQ(rows[0].rfind("text:", 0), 0u);
    EXPECT_EQ(rows[2].rfind("image:" + server->baseURL() + "/images/", 0), 0u);
}

TEST_F(OrganizationScreenTest, AProjectWithoutOrganizationDoesNotOpenOne) {
    registerMainStoryboard();
    // The scripted project has an organizationName but no organizationId. Selecting the
    // organization row must therefore keep the detail screen on top.
    server->script("app/getCharityProjectWithLatestNotice",
                   ScriptedAnswer::withBody(R"({"success": true, "project": {"id": "X", "title": "无机构",
                       "organizationName": "某机构"}, "latestNotice": {}})"));
    PageJumpManager::goToProjectDetail(root.get(), "X");
    host->settle();
    auto detail = std::dynamic_pointer_cast<DetailViewController>(navigation->topViewController());
    ASSERT_TRUE(detail);
    waitForAnswers();
    host->selectRow(detail->tableView.lock(), NSIndexPath::indexPathForRow(1, 0));
    host->settle();
    EXPECT_EQ(navigation->topViewController(), detail);
}
