/*
 * Tests for the list of projects the user has donated to. Each test seeds the fake server's ledger
 * or scripts answers for the list endpoint, then opens the screen through the page-jump manager.
 * The tests cover grouping of donations per project, paging with the footer, and recovery from
 * failed or refused answers. They also cover pull-to-refresh resets and opening a project's
 * detail. Rows are read back as MyDonatedProjectCell after a layout pass.
 */
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "Common/PageJumpManager.h"
#include "Common/ProjectList/ProjectCellModel.h"
#include "Common/ProjectList/ProjectViewModel.h"
#include "Common/Request/ProjectItem.h"
#include "Common/UserManager.h"
#include "Common/XPMessageManager.h"
#include "MainStoryboard.h"
#include "Modules/Detail/DetailViewController.h"
#include "Modules/My/MyDonatedProjectCell.h"
#include "Modules/My/MyDonatedProjectViewController.h"
#include "SDK/RefreshFooter.h"
#include "SDK/RefreshHeader.h"
#include "SDK/RefreshSlots.h"
#include "UIKit/NSAttributedString.h"
#include "UIKit/UIApplication.h"
#include "UIKit/UILabel.h"
#include "UIKit/UITableView.h"
#include "UserStore.h"
#include "app/Modules/My/MyListTestCase.h"

namespace {

const char* const donatedListEndpoint = "app/getMyDonatedCharityProjects";

// Builds a successful list answer. It holds `count` projects with ids "<prefix>-<n>", each with a
// donated amount of 12.9, plus the given end flag.
std::string donatedPageBody(int count, bool isEnd, const std::string& prefix = "D") {
    JSON data = JSON::array();
    for (int n = 1; n <= count; ++n)
        data.push_back({{"id", prefix + "-" + std::to_string(n)}, {"title", "项目"}, {"myTotalDonationAmount", 12.9}});
    return JSON({{"success", true}, {"error", ""}, {"isEnd", isEnd}, {"data", data}}).dump();
}

class MyDonatedProjectTest : public MyListTestCase {
protected:
    // The screen is released before the base teardown, so its table and requests go away first.
    void TearDown() override {
        screen.reset();
        ScreenTestCase::TearDown();
    }
    void open() {
        screen = openList<MyDonatedProjectViewController>(&PageJumpManager::goToMyDonatedProject);
        // An ASSERT in a void helper only ends the helper. Callers continue with a null screen if
        // opening failed.
        ASSERT_TRUE(screen);
    }
    std::shared_ptr<UITableView> table() const { return screen->tableView(); }
    std::string lastPageAsked() const { return MyListTestCase::lastPageAsked(donatedListEndpoint); }
    void loadMore() { MyListTestCase::loadMore(table()); }
    std::shared_ptr<MyDonatedProjectCell> row(int64_t index) const {
        // Laying out first makes the cells exist. A row that is not a MyDonatedProjectCell comes
        // back null from the cast.
        table()->layoutIfNeeded();
        return std::dynamic_pointer_cast<MyDonatedProjectCell>(
            table()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(index, 0)));
    }

    std::shared_ptr<MyDonatedProjectViewController> screen;
};

}  // namespace

TEST_F(MyDonatedProjectTest, ShowsTheUsersDonationsFromTheLedger) {
    auto& ledger = server->donations();
    const auto& projects = server->catalog().projects();
    // Three paid orders across two projects give two rows. Project 0 sums 12.9 + 5 = 17.9 over two
    // donations.
    ledger.markPaid(ledger.placeOrder(userId, projects[0].id, 12.9, "WEIXIN"));
    ledger.markPaid(ledger.placeOrder(userId, projects[0].id, 5, "ALIPAY"));
    ledger.markPaid(ledger.placeOrder(userId, projects[1].id, 1, "WEIXIN"));
    open();
    EXPECT_EQ(screen->title(), "我支持过的项目");
    const auto sent = server->requestsTo(donatedListEndpoint);
    ASSERT_EQ(sent.size(), 1u);
    const JSON body = JSON::parse(sent[0].body);
    // Paging values are sent as strings. The first page is "1" and the size is "20".
    EXPECT_EQ(body["pageStart"], "1");
    EXPECT_EQ(body["pageSize"], "20");
    EXPECT_EQ(body["accessToken"], UserManager::defaultManager()->accessToken());

    ASSERT_EQ(table()->numberOfRowsInSection(0), 2);
    EXPECT_DOUBLE_EQ(*table()->delegate()->heightForRowAtIndexPath(*table(), NSIndexPath::indexPathForRow(0, 0)),
                     140.0);
    // Two rows end the list, so no footer is added.
    EXPECT_FALSE(refreshFooter(*table()));
    auto second = row(1);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->titleL->text(), projects[0].title);
    // 17.9 is shown as 17. Only the whole amount appears.
    EXPECT_EQ(second->donatePriceL->attributedText()->string(), "已捐金额17元");
    EXPECT_EQ(second->donateCountL->attributedText()->string(),
              "已奉献2份爱心，共" + std::to_string(projects[0].totalDonationCount + 2) + "份爱心")
        << "the user's donations count among the project's";
}

TEST_F(MyDonatedProjectTest, PagingAppendsGoesBackAfterAFailureAndAPullStartsOver) {
    // A full page of 20 without the end flag brings a footer for more.
    server->script(donatedListEndpoint, ScriptedAnswer::withBody(donatedPageBody(20, false)));
    open();
    ASSERT_TRUE(refreshFooter(*table()));
    EXPECT_EQ(row(0)->donatePriceL->attributedText()->string(), "已捐金额12元") << "the fraction is dropped";

    server->script(donatedListEndpoint, ScriptedAnswer::withBody(donatedPageBody(3, false, "E")));
    loadMore();
    // The dropped answer further down does not advance the page number. The next successful load
    // again asks for "3", and rows grow 20 → 23 → 24.
    EXPECT_EQ(lastPageAsked(), "2");
    EXPECT_EQ(table()->numberOfRowsInSection(0), 23);
    server->script(donatedListEndpoint, ScriptedAnswer::dropped());
    loadMore();
    const auto footer = refreshFooter(*table());
    server->script(donatedListEndpoint, ScriptedAnswer::withBody(donatedPageBody(1, true, "F")));
    loadMore();
    EXPECT_EQ(lastPageAsked(), "3");
    EXPECT_EQ(table()->numberOfRowsInSection(0), 24);
    EXPECT_EQ(refreshFooter(*table()), footer) << "the last page through the footer leaves the footer";
    // Loading past the end still asks for the next page, "4". An empty answer adds no rows.
    server->script(donatedListEndpoint, ScriptedAnswer::withBody(donatedPageBody(0, true)));
    loadMore();
    EXPECT_EQ(lastPageAsked(), "4") << "pulling it again asks for the following page";
    EXPECT_EQ(table()->numberOfRowsInSection(0), 24);

    server->script(donatedListEndpoint, ScriptedAnswer::withBody(donatedPageBody(2, true, "G")));
    // A pull asks for page "1" again and replaces the 24 rows with the 2 new ones.
    pull(table());
    EXPECT_EQ(lastPageAsked(), "1");
    EXPECT_EQ(table()->numberOfRowsInSection(0), 2);
    EXPECT_FALSE(refreshFooter(*table())) << "a first page at the end takes the footer away";
}

TEST_F(MyDonatedProjectTest, ARefusedFirstPageKeepsTheRowsAndTakesTheEndFlagFromTheAnswer) {
    // Each case pairs a refused answer with whether the footer should exist after it.
    const struct {
        const char* answer;
        bool footer;
    } cases[] = {
        {R"({"success":false,"error":""})", true},  // no flag reads as false
        {R"({"success":false,"error":"","isEnd":true})", false},
        {R"([1,2])", true},  // unreadable
    };
    server->script(donatedListEndpoint, ScriptedAnswer::withBody(donatedPageBody(2, true)));
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        // Start from an ended list, or from one with a footer when the answer is to end it.
        server->script(donatedListEndpoint, ScriptedAnswer::withBody(donatedPageBody(2, c.footer)));
        pull(table());
        ASSERT_EQ(refreshFooter(*table()) != nullptr, !c.footer);
        server->script(donatedListEndpoint, ScriptedAnswer::withBody(c.answer));
        pull(table());
        // Every refused or unreadable answer shows this message and keeps the two rows.
        EXPECT_EQ(XPMessageManager::requestedMessages().back(), "解析服务器数据结构失败");
        EXPECT_EQ(table()->numberOfRowsInSection(0), 2);
        EXPECT_EQ(refreshFooter(*table()) != nullptr, c.footer);
        EXPECT_EQ(screen->isEnd(), !c.footer);
    }
}

TEST_F(MyDonatedProjectTest, ATapOpensTheProjectsDetail) {
    server->script(donatedListEndpoint, ScriptedAnswer::withBody(donatedPageBody(2, true)));
    open();
    // Row 1 holds project "D-2". After opening its detail, the row is deselected.
    host->selectRow(table(), NSIndexPath::indexPathForRow(1, 0));
    auto detail = std::dynamic_pointer_cast<DetailViewController>(navigation->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->detailId(), "D-2");
    EXPECT_TRUE(table()->indexPathsForSelectedRows().empty());
}
