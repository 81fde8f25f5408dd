/*
 * Checks HomeTableAdaptor, which turns a HomeViewModel into the table's banner header and project
 * rows, together with the banner item model and view. Pages are built from JSON into HomeModel and
 * put into the shared view model by refreshModel or appendModel. refreshTable then lays them out
 * for a 375-point width. The tests read the carousel, page control, title label and cells the
 * adaptor exposes, and catch taps through its project callback.
 */
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "Common/ProjectList/ProjectCell.h"
#include "Common/ProjectList/ProjectCellNib.h"
#include "Common/Request/HomeModel.h"
#include "Common/Request/ProjectItem.h"
#include "Common/Views/CustomPageControl.h"
#include "Common/Views/XPImageView.h"
#include "Modules/Home/HomeTableAdaptor.h"
#include "Modules/Home/HomeTopView.h"
#include "Modules/Home/HomeTopViewModel.h"
#include "Modules/Home/HomeViewModel.h"
#include "SDK/PagingCarousel.h"
#include "Testing/TestHost.h"
#include "UIKit/UILabel.h"
#include "UIKit/UITableView.h"
#include "UIKit/UIViewController.h"
#include "app/ScreenTestCase.h"

namespace {

// Every project gets status RAISING and a summary built from its name, so banner descriptions can
// be checked by name.
JSON projectJSON(const std::string& name) {
    return {{"id", "id-" + name}, {"title", name}, {"summary", "简介" + name}, {"status", "RAISING"}};
}

// A page with the banner and row projects named.
std::shared_ptr<HomeModel> pageModel(const std::vector<std::string>& banner, const std::vector<std::string>& rows) {
    // Both arrays start empty, so a page with no banner or no rows still carries both keys.
    JSON answer = {{"success", true},
                   {"hasMore", true},
                   {"recommendedCharityProjects", JSON::array()},
                   {"charityProjects", JSON::array()}};
    for (const auto& name : banner) answer["recommendedCharityProjects"].push_back(projectJSON(name));
    for (const auto& name : rows) answer["charityProjects"].push_back(projectJSON(name));
    auto model = std::make_shared<HomeModel>();
    // A parse failure is reported, but the model is still returned to the test.
    EXPECT_TRUE(model->parseWithJsonObject(answer));
    return model;
}

class HomeAdaptorTest : public ScreenTestCase {
protected:
    // The screen is made key on its own, without a navigation controller around it.
    bool wantsNavigationRoot() const override { return false; }
    void SetUp() override {
        ScreenTestCase::SetUp();
        // Registering the nib lets rows come out as ProjectCell. The table is sized and added to
        // the screen before the adaptor is created on it.
        registerProjectCellNib();
        host->makeKeyWindow(screen);
        table->setFrame(CGRectMake(0, 0, 375, 600));
        screen->view()->addSubview(table);
        adaptor = HomeTableAdaptor::create(table, viewModel);
    }

    // Shows the page the way a home page does: model, then the adaptor's refresh for a 375-point view.
    void show(const std::shared_ptr<HomeModel>& page, bool append = false) {
        // refreshModel replaces the view model's lists and appendModel extends them. The width
        // passed to refreshTable matches the 375-point table.
        if (append)
            viewModel->appendModel(*page);
        else
            viewModel->refreshModel(*page);
        adaptor->refreshTable(375);
        host->settle();
    }

    // Records the projects handed to the page.
    void recordTaps() {
        adaptor->setProjectClickCallBack([this](const std::shared_ptr<ProjectItem>& project) {
            tapped.push_back(project ? project->title : "<none>");
        });
    }

    std::shared_ptr<PagingCarousel> banner() const { return adaptor->carousel(); }
    // The fallback values tell a missing label or page control apart from an empty one.
    std::string bannerTitle() const { return adaptor->titleL() ? adaptor->titleL()->text() : "<no label>"; }
    int currentDot() const { return adaptor->pageControl() ? adaptor->pageControl()->currentPage() : -1; }

    std::shared_ptr<UIViewController> screen = std::make_shared<UIViewController>();
    std::shared_ptr<UITableView> table = std::make_shared<UITableView>();
    std::shared_ptr<HomeViewModel> viewModel = std::make_shared<HomeViewModel>();
    std::shared_ptr<HomeTableAdaptor> adaptor;
    std::vector<std::string> tapped;
};

TEST_F(HomeAdaptorTest, BannerItemsAndViewsCarryTheProjectAndItsFirstPicture) {
    auto project = std::make_shared<ProjectItem>();
    JSON json = projectJSON("春蕾");
    // Of the two attachments, only the first one's filePath becomes the banner image.
    json["attachments"] = JSON::array({{{"filePath", "http://127.0.0.1:1/a.png"}}, {{"filePath", "b.png"}}});
    ASSERT_TRUE(project->parseWithJsonObject(json));

    auto item = HomeTopViewModel::create(project);
    EXPECT_EQ(item->imageURLString, "http://127.0.0.1:1/a.png");
    EXPECT_EQ(item->title, "春蕾");
    EXPECT_EQ(item->desc, "简介春蕾");
    EXPECT_EQ(item->status, "RAISING");
    EXPECT_EQ(item->topModel, project);
    // A project without attachments gives an empty image URL rather than failing.
    EXPECT_EQ(HomeTopViewModel::create(pageModel({"无图"}, {})->recommendedCharityProjects[0])->imageURLString, "");

    // The banner height is 150/320 of the width, and the image view fills the whole item with
    // aspect fill.
    EXPECT_DOUBLE_EQ(HomeTopView::heightFromWidth(320), 150);
    auto view = HomeTopView::create(CGRectMake(0, 0, 320, 150));
    ASSERT_TRUE(view->imageV());
    EXPECT_EQ(view->imageV()->frame(), CGRectMake(0, 0, 320, 150));
    EXPECT_EQ(view->imageV()->contentMode(), UIViewContentMode::ScaleAspectFill);
    view->configureView(item);
    EXPECT_EQ(view->model(), item);
}

TEST_F(HomeAdaptorTest, TheBannerSpansTheWidthWithTitleAndDotsInItsBottomBar) {
    // Traced for width 375: 375 × 150/320 = 175.78125. The 25-point bar sits at the bottom, at y =
    // 175.78125 − 25 = 150.78125.
    show(pageModel({"甲", "乙", "丙"}, {"一", "二"}));

    auto header = table->tableHeaderView();
    ASSERT_TRUE(header);
    EXPECT_EQ(header->frame(), CGRectMake(0, 0, 375, 175.78125));
    ASSERT_TRUE(banner());
    EXPECT_EQ(banner()->frame(), header->bounds());
    EXPECT_EQ(banner()->type(), 0);
    EXPECT_TRUE(banner()->isPagingEnabled());
    EXPECT_TRUE(banner()->wraps());
    EXPECT_EQ(banner()->numberOfItems(), 3);

    auto bar = adaptor->pageControl()->superview();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->frame(), CGRectMake(0, 150.78125, 375, 25));
    const CGRect dots = adaptor->pageControl()->frame();
    // The dots end 20 points from the right edge. The title runs from x = 15 to 10 points before
    // the dots, all at the bar's 25-point height.
    EXPECT_DOUBLE_EQ(dots.origin.x + dots.size.width, 375 - 20);
    EXPECT_EQ(dots.size.height, 25);
    EXPECT_EQ(adaptor->titleL()->frame(), CGRectMake(15, 0, dots.origin.x - 10 - 15, 25));
    EXPECT_EQ(adaptor->pageControl()->numberOfPages(), 3);
    EXPECT_EQ(currentDot(), 0);
    EXPECT_EQ(bannerTitle(), "甲");

    EXPECT_EQ(table->numberOfRowsInSection(0), 2);
    auto cell =
        std::dynamic_pointer_cast<ProjectCell>(table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(1, 0)));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->titleL->text(), "二");
    // Rows use projectCellHeight, independent of the banner.
    EXPECT_DOUBLE_EQ(table->rectForRowAtIndexPath(NSIndexPath::indexPathForRow(1, 0)).size.height, projectCellHeight);
}

TEST_F(HomeAdaptorTest, TitleAndDotFollowTheCurrentItemAndWrapAround) {
    show(pageModel({"甲", "乙", "丙"}, {}));
    struct Step {
        void (PagingCarousel::*swipe)();
        int dot;
        std::string title;
    };
    // Starting at item 0, three swipes forward go 1, 2 and back to 0, and a swipe back from 0 goes
    // to the last item. The dot and the title follow every move.
    const Step steps[] = {
        {&PagingCarousel::swipeToNext, 1, "乙"},     {&PagingCarousel::swipeToNext, 2, "丙"},
        {&PagingCarousel::swipeToNext, 0, "甲"},     {&PagingCarousel::swipeToPrevious, 2, "丙"},
        {&PagingCarousel::swipeToPrevious, 1, "乙"},
    };
    for (const auto& step : steps) {
        (banner().get()->*step.swipe)();
        EXPECT_EQ(currentDot(), step.dot);
        EXPECT_EQ(bannerTitle(), step.title);
    }
}

TEST_F(HomeAdaptorTest, TapsOnBannerItemsAndRowsHandOnTheirProject) {
    show(pageModel({"甲", "乙"}, {"一", "二", "三", "四", "五", "六"}));

    // Without a handler a tap only deselects the row.
    banner()->tapItemAtIndex(1);
    // Row 4 is the fifth row; the banner tap above has no handler to reach either.
    host->selectRow(table, NSIndexPath::indexPathForRow(4, 0));
    EXPECT_FALSE(table->indexPathForSelectedRow());

    recordTaps();
    banner()->tapItemAtIndex(1);
    host->selectRow(table, NSIndexPath::indexPathForRow(4, 0));
    // Banner index 1 is the second banner item and row 4 the fifth row, so their projects are
    // handed on in tap order.
    EXPECT_EQ(tapped, (std::vector<std::string>{"乙", "五"}));
    EXPECT_FALSE(table->indexPathForSelectedRow());

    // Indexes outside the lists hand on nothing and give empty rows and items.
    tapped.clear();
    // With two banner items, index 2 is one past the end and −1 is before the start; rows 6 and −1
    // are outside the six rows.
    adaptor->carouselDidSelectItemAtIndex(*banner(), 2);
    adaptor->carouselDidSelectItemAtIndex(*banner(), -1);
    adaptor->didSelectRowAtIndexPath(*table, NSIndexPath::indexPathForRow(6, 0));
    adaptor->didSelectRowAtIndexPath(*table, NSIndexPath::indexPathForRow(-1, 0));
    EXPECT_TRUE(tapped.empty());
    // Outside the rows the adaptor gives a cell that is not a ProjectCell and a height of 0.
    auto cell = adaptor->cellForRowAtIndexPath(*table, NSIndexPath::indexPathForRow(6, 0));
    ASSERT_TRUE(cell);
    EXPECT_FALSE(std::dynamic_pointer_cast<ProjectCell>(cell));
    EXPECT_EQ(adaptor->heightForRowAtIndexPath(*table, NSIndexPath::indexPathForRow(6, 0)), 0.0);
    // Outside the banner list it still gives a HomeTopView, just with no model set.
    auto item = std::dynamic_pointer_cast<HomeTopView>(adaptor->carouselViewForItemAtIndex(*banner(), 5, nullptr));
    ASSERT_TRUE(item);
    EXPECT_FALSE(item->model());
}

TEST_F(HomeAdaptorTest, EveryRefreshWithBannerItemsBuildsANewBannerAtItsFirstItem) {
    show(pageModel({"甲", "乙", "丙"}, {"一"}));
    // The banner is moved to its third item so the reset below is visible.
    banner()->swipeToNext();
    banner()->swipeToNext();
    ASSERT_EQ(bannerTitle(), "丙");
    auto firstHeader = table->tableHeaderView();

    // The appended page brings no banner items, but the first page's three are still in the view
    // model. refreshTable therefore builds a new header that starts again at item 0.
    show(pageModel({}, {"二"}), /*append=*/true);
    EXPECT_NE(table->tableHeaderView(), firstHeader);
    EXPECT_EQ(banner()->currentItemIndex(), 0);
    EXPECT_EQ(currentDot(), 0);
    EXPECT_EQ(bannerTitle(), "甲");
    EXPECT_EQ(table->numberOfRowsInSection(0), 2);
}

TEST_F(HomeAdaptorTest, ARefreshWithoutBannerItemsOnlyReloadsTheRows) {
    show(pageModel({}, {}));
    EXPECT_FALSE(table->tableHeaderView());
    // With no banner items, no header is built and the table is empty.
    EXPECT_EQ(table->numberOfRowsInSection(0), 0);

    show(pageModel({"甲"}, {"一"}));
    auto header = table->tableHeaderView();
    ASSERT_TRUE(header);

    show(pageModel({}, {"一", "二", "三"}));
    // Refreshing with no banner items leaves the previous header object in place and only reloads
    // the rows.
    EXPECT_EQ(table->tableHeaderView(), header);
    EXPECT_EQ(table->numberOfRowsInSection(0), 3);
}

}  // namespace
