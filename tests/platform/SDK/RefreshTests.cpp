/*
 * Covers the pull-to-refresh header and the load-more footer: their state texts and refreshing
 * flags, the per-scroll-view slots filled by setRefreshHeader and setRefreshFooter, and the drags
 * that start them. A slot holds one view for its scroll view, adds it as a subview and removes the
 * view it replaces; a scroll view's entry goes away when the scroll view does. ListScreen stands
 * for a screen whose table holds slot views whose blocks hold the screen only weakly, so the tests
 * can check that no ownership cycle forms. TestHost::pullToRefresh and loadMore trigger slots
 * directly, while RefreshByDraggingTest goes through user drags.
 */
#include <gtest/gtest.h>

#include "SDK/RefreshFooter.h"
#include "SDK/RefreshHeader.h"
#include "SDK/RefreshSlots.h"
#include "Testing/TestHost.h"
#include "UIKit/UILabel.h"
#include "UIKit/UITableView.h"
#include "UIKit/UITableViewCell.h"
#include "UIKit/UIWindow.h"

namespace {

// Stands for a screen: owns its table and hands the slots closures that hold it weakly.
class ListScreen : public NSObject {
public:
    // The slot views are attached to this table, so when the screen is released the table goes
    // and, as the released-scroll-view test shows, its slot views with it.
    std::shared_ptr<UIScrollView> table = std::make_shared<UIScrollView>(CGRectMake(0, 0, 320, 400));
    // Runs of the header and footer blocks, which tell a test which action a drag or call started.
    int refreshes = 0;
    int loads = 0;

    void attachSlots() {
        // The weak reference keeps the table's slot blocks from owning the screen; every screen
        // here is made with make_shared before this call, as shared_from_this requires.
        std::weak_ptr<ListScreen> weakSelf = std::static_pointer_cast<ListScreen>(shared_from_this());
        setRefreshHeader(*table, RefreshHeader::headerWithRefreshingBlock([weakSelf] {
            // Does nothing once the screen is gone, which the closure test relies on.
            if (auto self = weakSelf.lock()) ++self->refreshes;
        }));
        setRefreshFooter(*table, RefreshFooter::footerWithRefreshingBlock([weakSelf] {
            if (auto self = weakSelf.lock()) ++self->loads;
        }));
    }
};

class RefreshTest : public ::testing::Test {
protected:
    std::shared_ptr<UIScrollView> scrollView = std::make_shared<UIScrollView>(CGRectMake(0, 0, 320, 400));
    int runs = 0;
    // Captures the fixture, so a block made from it must not run after the test ends; each run
    // adds one to runs.
    std::function<void()> countRuns = [this] { ++runs; };
};

TEST_F(RefreshTest, HeaderBeginShowsRefreshingAndRunsTheBlockOnceEndReturnsToIdle) {
    auto header = RefreshHeader::headerWithRefreshingBlock(countRuns);
    EXPECT_FALSE(header->isRefreshing());
    EXPECT_EQ(header->stateLabel()->text(), "下拉刷新");

    // The block runs during beginRefreshing itself: the count is already 1 when the call returns.
    header->beginRefreshing();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(header->isRefreshing());
    EXPECT_EQ(header->stateLabel()->text(), "正在刷新...");

    // End does not run the block again; only the flag and the text go back to idle.
    header->endRefreshing();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(header->isRefreshing());
    EXPECT_EQ(header->stateLabel()->text(), "下拉刷新");
}

TEST_F(RefreshTest, FooterBeginShowsLoadingAndRunsTheBlockEndReturnsToIdle) {
    auto footer = RefreshFooter::footerWithRefreshingBlock(countRuns);
    EXPECT_EQ(footer->stateLabel()->text(), "上拉加载更多");
    // As with the header, the block has run by the time beginRefreshing returns.
    footer->beginRefreshing();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(footer->isRefreshing());
    EXPECT_EQ(footer->stateLabel()->text(), "正在加载...");
    footer->endRefreshing();
    EXPECT_FALSE(footer->isRefreshing());
    EXPECT_EQ(footer->stateLabel()->text(), "上拉加载更多");
}

TEST_F(RefreshTest, HeaderSitsAboveTheContentAcrossTheScrollView) {
    auto header = RefreshHeader::headerWithRefreshingBlock(countRuns);
    setRefreshHeader(*scrollView, header);
    EXPECT_EQ(header->superviewPointer(), scrollView.get());
    // Just above the content: y is -kHeight and the width is the scroll view's 320 points.
    EXPECT_EQ(header->frame(), CGRectMake(0, -RefreshHeader::kHeight, 320, RefreshHeader::kHeight));
    EXPECT_EQ(refreshHeader(*scrollView), header);
}

TEST_F(RefreshTest, SettingASlotReplacesAndRemovesTheOldViewAndNullClearsIt) {
    auto firstHeader = RefreshHeader::headerWithRefreshingBlock(countRuns);
    auto secondHeader = RefreshHeader::headerWithRefreshingBlock(countRuns);
    setRefreshHeader(*scrollView, firstHeader);
    // The second set takes the first header's place in the slot and takes it out of the scroll
    // view.
    setRefreshHeader(*scrollView, secondHeader);
    EXPECT_EQ(refreshHeader(*scrollView), secondHeader);
    EXPECT_EQ(firstHeader->superviewPointer(), nullptr);
    EXPECT_EQ(secondHeader->superviewPointer(), scrollView.get());

    auto firstFooter = RefreshFooter::footerWithRefreshingBlock(countRuns);
    auto secondFooter = RefreshFooter::footerWithRefreshingBlock(countRuns);
    setRefreshFooter(*scrollView, firstFooter);
    setRefreshFooter(*scrollView, secondFooter);
    EXPECT_EQ(refreshFooter(*scrollView), secondFooter);
    EXPECT_EQ(firstFooter->superviewPointer(), nullptr);

    // The screens' removal: out of the superview, then the slot cleared.
    secondFooter->removeFromSuperview();
    setRefreshFooter(*scrollView, nullptr);
    EXPECT_EQ(refreshFooter(*scrollView), nullptr);
    EXPECT_EQ(refreshHeader(*scrollView), secondHeader) << "the header slot is separate";

    // Clearing the header slot also takes the header out, leaving the scroll view with no
    // subviews.
    setRefreshHeader(*scrollView, nullptr);
    EXPECT_EQ(refreshHeader(*scrollView), nullptr);
    EXPECT_EQ(secondHeader->superviewPointer(), nullptr);
    EXPECT_EQ(scrollView->subviews().size(), 0u);
}

TEST_F(RefreshTest, ASlotViewMovedToAnotherScrollViewLeavesTheFirstSlot) {
    auto other = std::make_shared<UIScrollView>(CGRectMake(0, 0, 200, 200));
    auto header = RefreshHeader::headerWithRefreshingBlock(countRuns);
    setRefreshHeader(*scrollView, header);
    // Putting the same view into another scroll view's slot empties the first scroll view's slot.
    setRefreshHeader(*other, header);
    EXPECT_EQ(refreshHeader(*scrollView), nullptr);
    EXPECT_EQ(refreshHeader(*other), header);
    EXPECT_EQ(header->superviewPointer(), other.get());
}

TEST_F(RefreshTest, AReleasedScrollViewLeavesNoEntryAndReleasesItsViews) {
    // Compared with the count before, since the registry is shared by every test in the process.
    size_t entriesBefore = refreshSlotEntryCount();
    auto table = std::make_shared<UIScrollView>(CGRectMake(0, 0, 320, 400));
    setRefreshHeader(*table, RefreshHeader::headerWithRefreshingBlock(countRuns));
    setRefreshFooter(*table, RefreshFooter::footerWithRefreshingBlock(countRuns));
    std::weak_ptr<RefreshHeader> header = refreshHeader(*table);
    std::weak_ptr<RefreshFooter> footer = refreshFooter(*table);
    // Header and footer of one scroll view share a single entry, so the count grows by one.
    EXPECT_EQ(refreshSlotEntryCount(), entriesBefore + 1);

    std::weak_ptr<UIScrollView> weakTable = table;
    // The slots hold no strong reference to the table, so this drops its last one; its entry and
    // the only owners of its header and footer go with it.
    table.reset();
    EXPECT_TRUE(weakTable.expired()) << "the slots must not keep the scroll view alive";
    EXPECT_EQ(refreshSlotEntryCount(), entriesBefore);
    EXPECT_TRUE(header.expired());
    EXPECT_TRUE(footer.expired());

    // A new scroll view, possibly at the same address, starts with empty slots.
    auto next = std::make_shared<UIScrollView>(CGRectMake(0, 0, 320, 400));
    EXPECT_EQ(refreshHeader(*next), nullptr);
    EXPECT_EQ(refreshFooter(*next), nullptr);
}

TEST_F(RefreshTest, ClosuresHoldingTheScreenWeaklyFormNoCycleAndDoNothingOnceItIsGone) {
    auto screen = std::make_shared<ListScreen>();
    screen->attachSlots();
    // Each call runs its slot's block once, right away.
    TestHost::pullToRefresh(*screen->table);
    EXPECT_TRUE(TestHost::loadMore(*screen->table));
    EXPECT_EQ(screen->refreshes, 1);
    EXPECT_EQ(screen->loads, 1);

    // Something else (an in-flight answer, say) still holds the header after the screen goes.
    auto header = refreshHeader(*screen->table);
    std::weak_ptr<ListScreen> weakScreen = screen;
    screen.reset();
    EXPECT_TRUE(weakScreen.expired());
    header->beginRefreshing();  // must neither crash nor reach the screen
    // The state still changes although the block found no screen to update.
    EXPECT_TRUE(header->isRefreshing());
}

TEST_F(RefreshTest, ABlockMayReplaceItsOwnViewWhileRunning) {
    // The running footer's block puts a new footer into the very slot it sits in; loadMore has to
    // come through the old footer leaving mid-call.
    setRefreshFooter(*scrollView, RefreshFooter::footerWithRefreshingBlock([this] {
        ++runs;
        setRefreshFooter(*scrollView, RefreshFooter::footerWithRefreshingBlock(countRuns));
    }));
    EXPECT_TRUE(TestHost::loadMore(*scrollView));
    EXPECT_EQ(runs, 1);
    ASSERT_NE(refreshFooter(*scrollView), nullptr);
    EXPECT_FALSE(refreshFooter(*scrollView)->isRefreshing()) << "the slot holds the new, idle footer";
}

TEST_F(RefreshTest, TestHostPullAndLoadMoreDoNothingWithEmptySlots) {
    // With both slots empty, pullToRefresh does nothing and loadMore returns false.
    TestHost::pullToRefresh(*scrollView);
    EXPECT_FALSE(TestHost::loadMore(*scrollView));
    setRefreshHeader(*scrollView, RefreshHeader::headerWithRefreshingBlock(countRuns));
    TestHost::pullToRefresh(*scrollView);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(refreshHeader(*scrollView)->isRefreshing());
    EXPECT_FALSE(TestHost::loadMore(*scrollView)) << "a header is no footer";
}

// A table of plain rows whose count the test changes.
class Rows : public UITableViewDataSource {
public:
    int64_t count = 0;
    // Rows in every section; the test raises it and reloads to make the content taller.
    int64_t numberOfRowsInSection(UITableView&, int64_t) override { return count; }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView&, const NSIndexPath&) override {
        // A new default-style cell with reuse identifier "row" for every index; the rows only give
        // the table height.
        return std::make_shared<UITableViewCell>(UITableViewCellStyle::Default, "row");
    }
};

TEST_F(RefreshTest, TheFooterFollowsTheContentHeightOfATable) {
    TestHost host;
    auto window = host.makeKeyWindow();
    auto table = std::make_shared<UITableView>(CGRectMake(0, 0, 320, 400));
    auto rows = std::make_shared<Rows>();
    rows->count = 3;
    table->setDataSource(rows);
    window->addSubview(table);
    table->reloadData();
    host.settle();

    auto footer = RefreshFooter::footerWithRefreshingBlock(countRuns);
    setRefreshFooter(*table, footer);
    host.settle();
    // The footer is placed at y = content height, just below the three rows, at its own kHeight.
    double shortHeight = table->contentSize().height;
    EXPECT_GT(shortHeight, 0);
    EXPECT_EQ(footer->frame(), CGRectMake(0, shortHeight, 320, RefreshFooter::kHeight));

    // More rows arrive: the load-more that follows finds the footer at the new end, and so does a
    // replacing footer.
    rows->count = 30;
    table->reloadData();
    host.settle();
    double longHeight = table->contentSize().height;
    ASSERT_GT(longHeight, shortHeight);
    // The footer followed the content to the new end before load-more ran; loadMore returns true
    // because the slot has a footer.
    EXPECT_TRUE(TestHost::loadMore(*table));
    EXPECT_EQ(footer->frame().origin.y, longHeight);

    auto replacement = RefreshFooter::footerWithRefreshingBlock(countRuns);
    setRefreshFooter(*table, replacement);
    host.settle();
    // A footer set after the growth starts at the current end, and the one it replaced leaves the
    // table.
    EXPECT_EQ(replacement->frame().origin.y, longHeight);
    EXPECT_EQ(footer->superviewPointer(), nullptr);
}

}  // namespace

namespace {

TEST(RefreshFooterFollowsContent, MovesWhenTheContentGrows) {
    auto scrollView = std::make_shared<UIScrollView>(CGRect{0, 0, 320, 480});
    scrollView->setContentSize({320, 600});
    auto footer = RefreshFooter::footerWithRefreshingBlock([] {});
    setRefreshFooter(*scrollView, footer);
    // Set at the current content height, 600; a later content size moves it, here to 1400, with no
    // layout pass in between.
    EXPECT_EQ(footer->frame().origin.y, 600);
    scrollView->setContentSize({320, 1400});
    EXPECT_EQ(footer->frame().origin.y, 1400);
}

}  // namespace

// A person's drag on a scroll view with both slots: how far and where it ends decides what begins.
class RefreshByDraggingTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = host.makeKeyWindow();
        // 1000 points of content on a 400-point table, so the content can rest at most 1000 - 400
        // = 600 down.
        screen->table->setContentSize({320, 1000});
        window->addSubview(screen->table);
        screen->attachSlots();
    }
    // Drags by `distance` (finger direction), holds still, lets go and lets it settle.
    void dragBy(double distance) {
        screen->table->beginDraggingFromUser();
        screen->table->dragFromUser({0, distance});
        screen->table->endDraggingFromUser({0, 0});
        host.advance(2);
    }
    TestHost host;
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<ListScreen> screen = std::make_shared<ListScreen>();
};

TEST_F(RefreshByDraggingTest, APullPastTheHeaderRefreshesAndAShorterOneDoesNot) {
    struct Case {
        double pull;
        int refreshes;
    };
    // Past the top the content follows at half the finger's distance; the header is 54 points high.
    for (const Case& c : {Case{100, 0}, Case{120, 1}, Case{300, 1}}) {
        // A fresh screen per case, so its counts start at zero and no refresh from an earlier case
        // is still running.
        auto screen = std::make_shared<ListScreen>();
        screen->table->setContentSize({320, 1000});
        window->addSubview(screen->table);
        screen->attachSlots();
        screen->table->beginDraggingFromUser();
        screen->table->dragFromUser({0, c.pull});
        screen->table->endDraggingFromUser({0, 0});
        host.advance(2);
        EXPECT_EQ(screen->refreshes, c.refreshes) << "pull " << c.pull;
        EXPECT_EQ(screen->loads, 0);
        EXPECT_EQ(screen->table->contentOffset().y, 0) << "bounced back";
    }
}

TEST_F(RefreshByDraggingTest, ReachingTheEndLoadsMoreOnceWhileLoading) {
    // A drag of 300 points leaves the content at offset 300, short of the end at 600, so nothing
    // loads.
    dragBy(-300);
    EXPECT_EQ(screen->loads, 0);
    dragBy(-400);  // to the end (600)
    EXPECT_EQ(screen->loads, 1);
    // While the footer is still refreshing, reaching the end again does not run its block again.
    dragBy(-100);  // past the end while still loading
    EXPECT_EQ(screen->loads, 1);
    refreshFooter(*screen->table)->endRefreshing();
    refreshFooter(*screen->table)->setHidden(true);  // no more pages
    // A hidden footer is not started, even at the end.
    dragBy(-100);
    EXPECT_EQ(screen->loads, 1);
    EXPECT_EQ(screen->refreshes, 0);
}

TEST_F(RefreshByDraggingTest, AShortListCanBePulledAndAPullDoesNotLoadMore) {
    // Content of 100 points is shorter than the 400-point table; the header still lets it bounce,
    // so a pull can begin.
    screen->table->setContentSize({320, 100});
    EXPECT_TRUE(screen->table->canScrollFromUser(false)) << "a header makes the list bounce";
    // 150 points of finger move the content 75, past the 54-point header, and only the header's
    // block runs.
    dragBy(150);
    EXPECT_EQ(screen->refreshes, 1);
    EXPECT_EQ(screen->loads, 0);
}
