/*
 * Tests the partner organizations grid, opened through PageJumpManager from a fresh root in a key
 * window of a chosen screen size. The list endpoint is scripted per case. The view model groups
 * organizations three to a row, and each row cell lays out one OrganizationView tile per
 * organization, tagged 100 plus its flat list index. The tests check the grouping, the tile and
 * in-tile geometry on two widths, which organization a tap opens, how a reused cell drops old
 * tiles, and which toasts follow bad answers.
 */
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "Common/PageJumpManager.h"
#include "Common/Request/CooperateModel.h"
#include "Common/UIKitHelpers.h"
#include "Common/Views/XPImageView.h"
#include "Common/XPMessageManager.h"
#include "Modules/Carivo/CooperateCell.h"
#include "Modules/Carivo/CooperateCellModel.h"
#include "Modules/Carivo/CooperateOrgViewController.h"
#include "Modules/Carivo/CooperateOrgViewModel.h"
#include "Modules/Carivo/OrganizationView.h"
#include "Modules/Carivo/OrganizationViewController.h"
#include "UIKit/UIColor.h"
#include "UIKit/UILabel.h"
#include "UIKit/UIScreen.h"
#include "UIKit/UITableView.h"
#include "app/Modules/Carivo/CarivoScreenTestCase.h"

namespace {

// The path of the grid's list request, which keys the server script.
const char* const kListEndpoint = "app/listCharityOrganizations";

// Builds a list answer with count organizations O1 and onward, each with an empty logo, under
// "data", with a chosen success flag.
std::string listAnswer(int count, bool success = true) {
    JSON data = JSON::array();
    for (int index = 1; index <= count; ++index)
        data.push_back({{"id", "O" + std::to_string(index)}, {"name", "机构" + std::to_string(index)}, {"logo", ""}});
    return JSON({{"success", success}, {"error", ""}, {"data", data}}).dump();
}

class CooperateOrgTest : public CarivoScreenTestCase {
protected:
    // No root comes from the base class. openGrid builds its own stack after setting the screen
    // size, so layout uses that size.
    bool wantsNavigationRoot() const override { return false; }

    // The test's navigation stack in a key window of the screen size, then the grid opened from it.
    std::shared_ptr<CooperateOrgViewController> openGrid(CGSize screen = CGSizeMake(375, 667)) {
        TestHost::setScreenSize(screen);
        root = std::make_shared<BaseViewController>();
        navigation = UINavigationController::initWithRootViewController(root);
        host->makeKeyWindow(navigation);
        // The jump pushes the grid onto this stack, and pushedScreen then waits for its first list
        // answer.
        PageJumpManager::goToCooperateOrg(root.get());
        return pushedScreen<CooperateOrgViewController>(true);
    }
    // The tiles of each row model, as the number of organizations per row.
    static std::vector<size_t> rowSizes(const CooperateOrgViewController& grid) {
        std::vector<size_t> sizes;
        // Reads the grouped view model, not the table, so the grouping is checked apart from the
        // cells.
        for (const auto& row : grid.viewModel()->list) sizes.push_back(row->coopetates.size());
        return sizes;
    }
    static std::vector<std::shared_ptr<OrganizationView>> tilesOfRow(const CooperateOrgViewController& grid,
                                                                     int64_t row) {
        auto cell = grid.tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0));
        // A row whose cell the table does not return yields no tiles.
        return cell ? TestHost::findViews<OrganizationView>(cell) : std::vector<std::shared_ptr<OrganizationView>>{};
    }
};

}  // namespace

TEST_F(CooperateOrgTest, TheGridHasOneRowForEveryThreeOrganizations) {
    struct Case {
        int organizations;
        std::vector<size_t> rows;
    };
    // Organizations fill rows of three, with the last row holding the rest: 7 gives 3, 3, 1 and 0
    // gives no rows.
    const std::vector<Case> cases = {{0, {}}, {1, {1}}, {3, {3}}, {4, {3, 1}}, {7, {3, 3, 1}}};
    for (const Case& entry : cases) {
        server->script(kListEndpoint, ScriptedAnswer::withBody(listAnswer(entry.organizations)));
        // Each case opens a new grid on a new stack, so no rows carry over between cases.
        auto grid = openGrid();
        ASSERT_TRUE(grid);
        EXPECT_EQ(rowSizes(*grid), entry.rows) << entry.organizations;
        EXPECT_EQ(grid->tableView()->numberOfRowsInSection(0), static_cast<int64_t>(entry.rows.size()));
        if (!entry.rows.empty()) {
            EXPECT_EQ(tilesOfRow(*grid, static_cast<int64_t>(entry.rows.size()) - 1).size(), entry.rows.back());
        }
    }
    // None of these well-formed answers shows a toast.
    EXPECT_TRUE(XPMessageManager::requestedMessages().empty());
}

TEST_F(CooperateOrgTest, TilesFillTheRowWithOnePointGapsOnA320PointScreen) {
    server->script(kListEndpoint, ScriptedAnswer::withBody(listAnswer(4)));
    auto grid = openGrid(CGSizeMake(320, 568));
    ASSERT_TRUE(grid);
    EXPECT_EQ(TestHost::navigationTitles(navigation).back(), "合作组织");
    EXPECT_DOUBLE_EQ(grid->tableView()->rectForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0)).size.height, 137);
    EXPECT_EQ(grid->tableView()->separatorStyle(), UITableViewCellSeparatorStyle::None);
    const auto tiles = tilesOfRow(*grid, 0);
    ASSERT_EQ(tiles.size(), 3u);
    // On 320 points each tile is (320 − 2) / 3 = 106 wide, so with 1-point gaps the columns start
    // at 0, 107 and 214. Each tile sits 1 point down and is 137 = 106 + 31 high, the row height.
    for (size_t column = 0; column < 3; ++column)
        EXPECT_EQ(tiles[column]->frame(), CGRectMake(107.0 * static_cast<double>(column), 1, 106, 137)) << column;

    // Inside a tile: the top line, the square logo and the name 5 points above the bottom.
    const auto& tile = tiles[1];
    // Tags are 100 plus the organization's list index, so the middle tile of row 0 is 101.
    EXPECT_EQ(tile->tag(), 101);
    const auto logos = TestHost::findViews<XPImageView>(tile);
    ASSERT_EQ(logos.size(), 1u);
    EXPECT_EQ(logos[0]->frame(), CGRectMake(0, 1, 106, 106));
    const auto names = TestHost::findViews<UILabel>(tile);
    ASSERT_EQ(names.size(), 1u);
    // The name is inset 10 points on each side (106 − 20 = 86) and spans 112 to 132, which is 5
    // points above the tile's 137-point bottom.
    EXPECT_EQ(names[0]->frame(), CGRectMake(10, 112, 86, 20));
    EXPECT_EQ(names[0]->text(), "机构2");
    EXPECT_EQ(names[0]->textAlignment(), NSTextAlignment::Center);

    const auto last = tilesOfRow(*grid, 1);
    ASSERT_EQ(last.size(), 1u);
    // The second row's single tile takes column 0 at the same size.
    EXPECT_EQ(last[0]->frame(), CGRectMake(0, 1, 106, 137));
}

TEST_F(CooperateOrgTest, OnA375PointScreenTilesAreAThirdOfTheRowLessTheGaps) {
    server->script(kListEndpoint, ScriptedAnswer::withBody(listAnswer(3)));
    auto grid = openGrid();
    ASSERT_TRUE(grid);
    // On 375 points each tile is (375 − 2) / 3 ≈ 124.33 wide, so the third starts at 2 × 125.33 ≈
    // 250.67. Tile and row heights are that width plus 31.
    const double tileWidth = (375.0 - 2) / 3;
    EXPECT_NEAR(CooperateCell::cellHeight(), tileWidth + 31, 1e-9);
    const auto tiles = tilesOfRow(*grid, 0);
    ASSERT_EQ(tiles.size(), 3u);
    EXPECT_NEAR(tiles[2]->frame().origin.x, 2 * (tileWidth + 1), 1e-9);
    EXPECT_NEAR(tiles[2]->frame().size.width, tileWidth, 1e-9);
    EXPECT_NEAR(tiles[2]->frame().size.height, tileWidth + 31, 1e-9);
}

TEST_F(CooperateOrgTest, ATapOnATileOpensThatOrganizationAndAnUnknownIndexDoesNothing) {
    server->script(kListEndpoint, ScriptedAnswer::withBody(listAnswer(7)));
    auto grid = openGrid();
    ASSERT_TRUE(grid);
    const auto secondRow = tilesOfRow(*grid, 1);
    ASSERT_EQ(secondRow.size(), 3u);
    // Row 1, column 1 is list index 3 + 1 = 4, tag 104, the fifth organization.
    ASSERT_TRUE(host->tap(secondRow[1]));
    host->settle();
    auto organization = std::dynamic_pointer_cast<OrganizationViewController>(navigation->topViewController());
    ASSERT_TRUE(organization);
    EXPECT_EQ(organization->organizationId(), "O5") << "list index 4: row 1, column 1";

    navigation->popViewControllerAnimated(false);
    host->settle();
    // Tags below 100, or at 107 and beyond with only seven organizations, match no organization,
    // so the grid stays on top.
    for (int64_t tag : {99, 107, 200, -5}) {
        secondRow[2]->setTag(tag);
        ASSERT_TRUE(host->tap(secondRow[2]));
        host->settle();
        EXPECT_EQ(navigation->topViewController(), grid) << tag;
    }
}

TEST_F(CooperateOrgTest, AReusedRowDropsTheTilesOfItsLastUse) {
    auto full = std::make_shared<CooperateCellModel>();
    for (int index = 0; index < 3; ++index) full->coopetates.push_back(std::make_shared<CooperateModel>());
    auto single = std::make_shared<CooperateCellModel>();
    single->coopetates.push_back(std::make_shared<CooperateModel>());
    auto cell = std::make_shared<CooperateCell>(UITableViewCellStyle::Default, CooperateCell::identifier);
    // The cell gets a 320-point frame and a layout pass before configCell, as a table would give
    // it.
    cell->setFrame(CGRectMake(0, 0, 320, 137));
    cell->layoutIfNeeded();
    // Configured as row 2, the tiles are tagged 106, 107 and 108. Reconfigured as row 0 with one
    // organization, only tag 100 remains, and the content view holds nothing else.
    cell->configCell(*full, NSIndexPath::indexPathForRow(2, 0));
    EXPECT_EQ(TestHost::findViews<OrganizationView>(cell).size(), 3u);
    EXPECT_EQ(TestHost::findViews<OrganizationView>(cell).back()->tag(), 108);
    cell->configCell(*single, NSIndexPath::indexPathForRow(0, 0));
    const auto tiles = TestHost::findViews<OrganizationView>(cell);
    ASSERT_EQ(tiles.size(), 1u);
    EXPECT_EQ(tiles[0]->tag(), 100);
    EXPECT_EQ(cell->contentView()->subviews().size(), 1u);
    EXPECT_TRUE(UIColor::equal(cell->contentView()->backgroundColor(), colorWithHexValue(0xEFEFF4)));
}

TEST_F(CooperateOrgTest, AnswersAndFailures) {
    struct Case {
        ScriptedAnswer answer;
        std::vector<size_t> rows;
        std::vector<std::string> toasts;
    };
    // Each case gives an answer, the rows it should produce and the toasts it should show.
    const std::vector<Case> cases = {
        // The grid shows whatever "success" says.
        {ScriptedAnswer::withBody(listAnswer(2, false)), {2}, {}},
        {ScriptedAnswer::withBody(R"({"success": true})"), {}, {}},
        {ScriptedAnswer::withBody(R"({"success": true, "data": [1, {"id": "X", "name": 5}, "x"]})"), {1}, {}},
        {ScriptedAnswer::withBody(R"([{"id": "X"}])"), {}, {"解析服务器数据结构失败"}},
        {ScriptedAnswer::withBody("not json"), {}, {"接口状态失败"}},
        {ScriptedAnswer::dropped(), {}, {"接口状态失败"}},
    };
    for (const Case& entry : cases) {
        // The message log is cleared per case. A body that is not an object gives the parse toast,
        // unparsable text and a dropped request give the status toast, and non-object data entries
        // are skipped.
        XPMessageManager::defaultManager()->resetForTesting();
        server->script(kListEndpoint, entry.answer);
        auto grid = openGrid();
        ASSERT_TRUE(grid);
        EXPECT_EQ(rowSizes(*grid), entry.rows) << entry.answer.body;
        EXPECT_EQ(XPMessageManager::requestedMessages(), entry.toasts) << entry.answer.body;
    }
}

TEST_F(CooperateOrgTest, TheDemoOrganizationsShowWithTheirLogosAndNames) {
    auto grid = openGrid();
    ASSERT_TRUE(grid);
    const auto& organizations = server->catalog().organizations();
    // Demo organizations group into (n + 2) / 3 rows. organizationAt takes a flat list index and
    // returns null one past the end.
    ASSERT_EQ(grid->viewModel()->list.size(), (organizations.size() + 2) / 3);
    auto first = grid->viewModel()->organizationAt(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->id, organizations.front().id);
    EXPECT_EQ(first->name, organizations.front().name);
    EXPECT_FALSE(first->logo.empty());
    EXPECT_FALSE(grid->viewModel()->organizationAt(static_cast<int64_t>(organizations.size())));
}
