/*
 * Drives the fund screen end to end against the scripted test server. Each test opens the screen
 * with PageJumpManager::goToFund, lets it call the fund endpoint, and checks what the view model,
 * table and overlays show. fundAnswer builds the JSON body the server returns. rowsOf flattens the
 * view model's contents into tagged strings, so a whole row list compares in one expectation. The
 * fixture's open returns the pushed FundViewController, and waits for its answer unless told not
 * to; tests that hold an answer check the loading overlay before releasing it.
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
#include "Modules/Carivo/FundOrganizationCell.h"
#include "Modules/Carivo/FundOrganizationCellModel.h"
#include "Modules/Carivo/FundViewController.h"
#include "Modules/Carivo/FundViewModel.h"
#include "UIKit/NSLayoutConstraint.h"
#include "UIKit/UIControl.h"
#include "UIKit/UILabel.h"
#include "UIKit/UITableView.h"
#include "app/Modules/Carivo/CarivoScreenTestCase.h"

namespace {

const char* const kFundEndpoint = "app/getCharityFund";

// success decides whether the screen takes the data at all. The description's HTML holds one text
// paragraph and one picture whose stated 300 × 150 size drives the picture row height checked
// below.
std::string fundAnswer(bool success = true) {
    JSON answer = {
        {"success", success},
        {"error", ""},
        {"data",
         {{"organizationId", "ORG-1"},
          {"organizationName", "甲"},
          {"fundName", "乙"},
          {"fundDescription", R"(<p>一</p><p><img src="http://127.0.0.1:1/b.png" width="300" height="150"/></p>)"}}}};
    return answer.dump();
}

// Each row as "organization:<name>", "text:<text>" or "image:<address>".
std::vector<std::string> rowsOf(const FundViewModel& model) {
    std::vector<std::string> rows;
    for (const auto& row : model.contents) {
        // The three casts are checked independently, so a row of none of these types adds nothing
        // and is simply absent from the list.
        if (auto organization = std::dynamic_pointer_cast<FundOrganizationCellModel>(row))
            rows.push_back("organization:" + organization->organizationName);
        if (auto text = std::dynamic_pointer_cast<DetailContentTextCellModel>(row))
            rows.push_back("text:" + text->text);
        if (auto picture = std::dynamic_pointer_cast<DetailContentImageCellModel>(row))
            rows.push_back("image:" + picture->imageurl);
    }
    return rows;
}

// The rows expected from fundAnswer(): the organization row first, then the description's
// paragraph and picture in document order.
const std::vector<std::string> kScriptedRows = {"organization:甲", "text:一", "image:http://127.0.0.1:1/b.png"};

class FundScreenTest : public CarivoScreenTestCase {
protected:
    // With waitForAnswer false the screen comes back while its request is still outstanding; the
    // tests pair this with holdAnswers so the loading overlay can be seen.
    std::shared_ptr<FundViewController> open(const std::string& id, bool waitForAnswer = true) {
        PageJumpManager::goToFund(root.get(), id);
        return pushedScreen<FundViewController>(waitForAnswer);
    }
};

}  // namespace

TEST_F(FundScreenTest, TheFundShowsItsOrganizationRowThenItsDescriptionInOrder) {
    // The answer is held, so nothing reaches the screen until answer->open(), and the mid-load
    // state can be checked first.
    auto answer = holdAnswers(kFundEndpoint, ScriptedAnswer::withBody(fundAnswer()));
    auto screen = open("F-7", false);
    ASSERT_TRUE(screen);
    EXPECT_TRUE(ScreenOverlays::loadingView(*screen));
    answer->open();
    waitForAnswers();
    EXPECT_FALSE(ScreenOverlays::loadingView(*screen));
    const auto requests = server->requestsTo(kFundEndpoint);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].param("id"), "F-7");

    // The title is taken from fundName, not from organizationName.
    EXPECT_EQ(screen->title(), "乙");
    EXPECT_EQ(rowsOf(*screen->viewModel()), kScriptedRows);
    auto table = screen->tableView();
    ASSERT_EQ(table->numberOfRowsInSection(0), 3);
    EXPECT_EQ(table->separatorStyle(), UITableViewCellSeparatorStyle::None);
    // The organization row is a fixed 50 points. The picture row scales 300 × 150 to the screen
    // width less 30: (375 − 30) × 150 / 300 + 16 = 188.5.
    EXPECT_DOUBLE_EQ(table->rectForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0)).size.height, 50);
    EXPECT_DOUBLE_EQ(table->rectForRowAtIndexPath(NSIndexPath::indexPathForRow(2, 0)).size.height,
                     (375.0 - 30) * 150 / 300 + 16);

    auto organization = std::dynamic_pointer_cast<FundOrganizationCell>(
        table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0)));
    ASSERT_TRUE(organization);
    EXPECT_EQ(organization->organizationNameL->text(), "甲");
    EXPECT_FALSE(organization->titleL->text().empty());
    EXPECT_EQ(organization->selectionStyle(), UITableViewCellSelectionStyle::None);
    EXPECT_DOUBLE_EQ(organization->bottomLineHeight->constant(), 0.5);

    // The rows are display-only.
    for (int64_t row = 0; row < 3; ++row) {
        host->selectRow(table, NSIndexPath::indexPathForRow(row, 0));
        host->settle();
        // Selecting any row must leave the fund screen on top of the navigation stack.
        EXPECT_EQ(navigation->topViewController(), screen);
    }
}

TEST_F(FundScreenTest, ARefusedAnswerShowsTheToastAnEmptyTableAndNoTitle) {
    // With success false the data is ignored. Only the toast appears, and a refused answer does
    // not use the error overlay.
    server->script(kFundEndpoint, ScriptedAnswer::withBody(fundAnswer(false)));
    auto screen = open("F-7");
    ASSERT_TRUE(screen);
    EXPECT_EQ(XPMessageManager::requestedMessages(), std::vector<std::string>{"解析服务器数据结构失败"});
    EXPECT_EQ(screen->title(), "");
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 0);
    EXPECT_FALSE(ScreenOverlays::requestErrorView(*screen));

    // A good answer without "data": the organization row alone, with an empty name.
    server->script(kFundEndpoint, ScriptedAnswer::withBody(R"({"success": true})"));
    auto bare = open("F-7");
    ASSERT_TRUE(bare);
    EXPECT_EQ(rowsOf(*bare->viewModel()), std::vector<std::string>{"organization:"});
}

TEST_F(FundScreenTest, AFailedLoadShowsTheErrorOverlayAndATapLoadsOnceMore) {
    // A dropped answer, unlike a refused one, shows the tappable error overlay and hides the
    // loading overlay.
    server->script(kFundEndpoint, ScriptedAnswer::dropped());
    auto screen = open("F-7");
    ASSERT_TRUE(screen);
    auto errorView = ScreenOverlays::requestErrorView(*screen);
    ASSERT_TRUE(errorView);
    EXPECT_FALSE(ScreenOverlays::loadingView(*screen));

    auto answer = holdAnswers(kFundEndpoint, ScriptedAnswer::withBody(fundAnswer()));
    // Tapping the overlay sends a second request, and the loading overlay returns while that
    // answer is held.
    ASSERT_TRUE(host->tap(errorView));
    EXPECT_TRUE(ScreenOverlays::loadingView(*screen));
    answer->open();
    waitForAnswers();
    EXPECT_FALSE(ScreenOverlays::requestErrorView(*screen));
    EXPECT_EQ(rowsOf(*screen->viewModel()), kScriptedRows) << "the rows appear once";
    // Two requests in all: the dropped one and the retry.
    EXPECT_EQ(server->requestsTo(kFundEndpoint).size(), 2u);
}

TEST_F(FundScreenTest, WithoutAnIdentifierNothingIsSentAndTheErrorOverlayShows) {
    // An empty id sends no request. The screen goes straight to the error overlay, and a retry
    // from it sends nothing either.
    auto screen = open("");
    ASSERT_TRUE(screen);
    auto errorView = ScreenOverlays::requestErrorView(*screen);
    ASSERT_TRUE(errorView);
    ASSERT_TRUE(host->tap(errorView));
    waitForAnswers();
    EXPECT_TRUE(ScreenOverlays::requestErrorView(*screen));
    EXPECT_TRUE(server->requestsTo(kFundEndpoint).empty());
}

TEST_F(FundScreenTest, ADemoFundShowsItsOrganization) {
    // With nothing scripted, the server answers from its catalog, so the first organization's
    // first fund is opened and its name is expected as the title.
    const CharityOrganization& organization = server->catalog().organizations().front();
    auto screen = open(organization.funds.front().id);
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->title(), organization.funds.front().name);
    const auto rows = rowsOf(*screen->viewModel());
    // At least three rows: the organization row plus the description's content.
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows.front(), "organization:" + organization.name);
}
