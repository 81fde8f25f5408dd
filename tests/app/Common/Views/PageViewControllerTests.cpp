/*
 * Exercises XPPageViewController as a five-page pager in a 320 × 480 frame. A data source builds
 * counted PageChild pages on demand, and a listener records the scroll positions and page indices
 * the container reports. Most tests start with reloadAt, which clears whatever the reload itself
 * created or reported, so later checks see only the step under test. livePages walks the
 * container's page slots and checks that each filled slot is a child laid out in the scroll view
 * at 320 points times its index. The tests then check which pages stay alive, the scroll geometry
 * and the notifications across reload, selection, swipes, direct offsets and rotation.
 */
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "Common/Views/XPPageRotatableChild.h"
#include "Common/Views/XPPageViewController.h"
#include "Common/Views/XPPageViewControllerDataSource.h"
#include "Common/Views/XPPageViewControllerDelegate.h"
#include "Testing/TestHost.h"
#include "UIKit/UIView.h"
#include "support/TestHome.h"

namespace {

// A page that counts the live pages and remembers the size it was told about.
class PageChild : public UIViewController, public XPPageRotatableChild {
public:
    // The constructor and destructor keep alive equal to the number of PageChild objects in
    // existence, so a test can prove the container released a page and not only removed it from
    // view.
    explicit PageChild(int64_t index) : index(index) { ++alive; }
    ~PageChild() override { --alive; }
    // Records every size it is given, so the rotation test can check that each page was told
    // exactly once.
    void rotateToSize(CGSize size) override { rotatedTo.push_back(size); }

    // Static and shared by every test in this file.
    static inline int alive = 0;
    int64_t index;
    std::vector<CGSize> rotatedTo;
};

class PagerPages : public XPPageViewControllerDataSource {
public:
    // The count is read on each reload, so setting it to 0 before reloadViewControllers gives an
    // empty container.
    int64_t numberOfViewControllersInPageViewController(XPPageViewController&) override { return count; }
    // Appends the index before building a fresh page, so created shows the order the container
    // asked for pages in, for example {3, 4, 2} when page 3 is selected.
    std::shared_ptr<UIViewController> viewControllerAtIndex(int64_t index, XPPageViewController&) override {
        created.push_back(index);
        return std::make_shared<PageChild>(index);
    }
    int64_t count = 5;
    std::vector<int64_t> created;
};

class PageListener : public XPPageViewControllerDelegate {
public:
    // Both responds methods return true, so the container delivers both kinds of notification to
    // this listener.
    bool respondsToPageScrollAtPosition() const override { return true; }
    void pageScrollAtPosition(XPPageViewController&, double position) override { positions.push_back(position); }
    bool respondsToPageScrollToIndex() const override { return true; }
    void pageScrollToIndex(XPPageViewController&, int64_t index) override { indices.push_back(index); }
    std::vector<double> positions;
    std::vector<int64_t> indices;
};

class PageViewControllerTest : public CarivoTestCase {
protected:
    void SetUp() override {
        CarivoTestCase::SetUp();
        container = std::make_shared<XPPageViewController>();
        container->setDataSource(pages);
        container->setDelegate(listener);
        // The view and the scroll view share one 320 × 480 frame, so each page is 320 points wide
        // and five pages need 1600 points of content.
        container->view()->setFrame(CGRectMake(0, 0, 320, 480));
        container->scrollView()->setFrame(CGRectMake(0, 0, 320, 480));
    }

    // Sets the page before reloading, then forgets the creations and positions the reload caused,
    // so the caller starts from empty records.
    void reloadAt(int64_t page) {
        container->setCurrentPage(page);
        container->reloadViewControllers();
        pages->created.clear();
        listener->positions.clear();
    }

    // Indices of the live entries; checks that each is a child placed at its page.
    std::vector<int64_t> livePages() const {
        std::vector<int64_t> live;
        const auto& entries = container->viewControllers();
        for (size_t i = 0; i < entries.size(); ++i) {
            if (!entries[i]) continue;
            live.push_back(static_cast<int64_t>(i));
            EXPECT_EQ(entries[i]->parentViewController(), container);
            EXPECT_EQ(entries[i]->view()->superview(), container->scrollView());
            EXPECT_EQ(entries[i]->view()->frame(), CGRectMake(320.0 * static_cast<double>(i), 0, 320, 480));
        }
        // Equal counts mean no released page is still a child of the container.
        EXPECT_EQ(container->childViewControllers().size(), live.size());
        return live;
    }

    TestHost host;
    std::shared_ptr<PagerPages> pages = std::make_shared<PagerPages>();
    std::shared_ptr<PageListener> listener = std::make_shared<PageListener>();
    std::shared_ptr<XPPageViewController> container;
};

TEST_F(PageViewControllerTest, ReloadKeepsOnlyTheCurrentPageAndItsNeighboursAlive) {
    struct Case {
        int64_t currentPage;
        int64_t expectedPage;
        std::vector<int64_t> live;
    };
    // The cases {9, 4} and {-3, 0} show an out-of-range page clamped to the last or first index
    // before the reload lays the pages out.
    for (const auto& c :
         std::vector<Case>{{0, 0, {0, 1}}, {2, 2, {1, 2, 3}}, {4, 4, {3, 4}}, {9, 4, {3, 4}}, {-3, 0, {0, 1}}}) {
        SCOPED_TRACE(c.currentPage);
        reloadAt(c.currentPage);
        EXPECT_EQ(container->currentPage(), c.expectedPage);
        EXPECT_EQ(container->viewControllers().size(), 5u);
        EXPECT_EQ(livePages(), c.live);
        EXPECT_EQ(PageChild::alive, static_cast<int>(c.live.size()));  // earlier children were released
        // 5 pages × 320 = 1600 wide; the height is left at 0.
        EXPECT_EQ(container->scrollView()->contentSize(), CGSizeMake(1600, 0));
        EXPECT_EQ(container->scrollView()->contentOffset(),
                  CGPointMake(320.0 * static_cast<double>(c.expectedPage), 0));
        EXPECT_EQ(container->currentChildVC(), container->viewControllers()[static_cast<size_t>(c.expectedPage)]);
    }
}

TEST_F(PageViewControllerTest, SelectingAPageMovesTheLiveWindowAndReportsTheIndexOnce) {
    reloadAt(0);
    // A weak_ptr, so the test itself does not keep page 0 alive.
    std::weak_ptr<UIViewController> firstPage = container->viewControllers()[0];

    container->selectAtIndex(3);
    EXPECT_EQ(livePages(), (std::vector<int64_t>{2, 3, 4}));
    EXPECT_TRUE(firstPage.expired());
    EXPECT_EQ(PageChild::alive, 3);
    // The selected page is built first, then the page after it, then the page before it.
    EXPECT_EQ(pages->created, (std::vector<int64_t>{3, 4, 2}));
    EXPECT_EQ(listener->indices, std::vector<int64_t>{3});
    // Selection reports the new index but no scroll position.
    EXPECT_TRUE(listener->positions.empty());
    EXPECT_EQ(container->scrollView()->contentOffset(), CGPointMake(960, 0));
    EXPECT_TRUE(container->respondScroll());

    // Selecting the page that is already current builds nothing and reports nothing.
    container->selectAtIndex(3);
    EXPECT_EQ(pages->created.size(), 3u);
    EXPECT_EQ(listener->indices.size(), 1u);
}

TEST_F(PageViewControllerTest, SelectedIndexIsClampedToThePages) {
    reloadAt(2);
    // -2 clamps to 0 and 7 clamps to 4; both clamped selections are still reported.
    container->selectAtIndex(-2);
    EXPECT_EQ(container->currentPage(), 0);
    container->selectAtIndex(7);
    EXPECT_EQ(container->currentPage(), 4);
    EXPECT_EQ(livePages(), (std::vector<int64_t>{3, 4}));
    EXPECT_EQ(listener->indices, (std::vector<int64_t>{0, 4}));
}

TEST_F(PageViewControllerTest, SwipesReportPositionsAndNeverKeepMoreThanThreePages) {
    reloadAt(0);
    for (int64_t page = 1; page < 5; ++page) {
        // host.scrollTo drives the scroll view like a swipe that ends at the given offset.
        host.scrollTo(container->scrollView(), CGPointMake(320.0 * static_cast<double>(page), 0));
        EXPECT_EQ(container->currentPage(), page);
        EXPECT_LE(PageChild::alive, 3);
        EXPECT_LE(container->childViewControllers().size(), 3u);
    }
    EXPECT_EQ(listener->indices, (std::vector<int64_t>{1, 2, 3, 4}));
    // Each position is the offset divided by the page width: 320 gives 1 and 1280 gives 4.
    EXPECT_EQ(listener->positions, (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(livePages(), (std::vector<int64_t>{3, 4}));

    // A swipe that springs back to the same page changes nothing.
    listener->indices.clear();
    pages->created.clear();
    // 1180 points is 100 short of page 4's offset of 1280.
    host.scrollTo(container->scrollView(), CGPointMake(1280 - 100, 0));
    EXPECT_TRUE(listener->indices.empty());
    EXPECT_TRUE(pages->created.empty());
}

TEST_F(PageViewControllerTest, PositionsAreFractionalAndMayRunPastTheFirstPage) {
    reloadAt(2);
    container->scrollView()->setContentOffset(CGPointMake(800, 0));
    container->scrollView()->setContentOffset(CGPointMake(-40, 0));
    // 800 / 320 = 2.5 and -40 / 320 = -0.125, so positions are not clamped to the page range.
    EXPECT_EQ(listener->positions, (std::vector<double>{2.5, -0.125}));
    EXPECT_TRUE(listener->indices.empty());  // only the end of a swipe changes the page
}

TEST_F(PageViewControllerTest, AContainerWithoutPagesStaysEmpty) {
    // Setting a size first shows that a reload with no pages leaves the content size as it was.
    container->scrollView()->setContentSize(CGSizeMake(77, 0));
    pages->count = 0;
    container->reloadViewControllers();
    EXPECT_EQ(container->pageCount(), 0);
    EXPECT_TRUE(container->viewControllers().empty());
    EXPECT_TRUE(container->childViewControllers().empty());
    EXPECT_EQ(container->scrollView()->contentSize(), CGSizeMake(77, 0));
    EXPECT_EQ(container->currentChildVC(), nullptr);
}

TEST_F(PageViewControllerTest, RotationToLandscapeLaysThePagesOutWideAndTellsTheChildren) {
    reloadAt(1);
    // Landscape swaps the frame to 480 × 320, so the content is 5 × 480 = 2400 wide and page 1
    // sits at offset 480.
    container->willRotateToInterfaceOrientation(XPPageViewController::kOrientationLandscapeLeft, 0.3);
    EXPECT_EQ(container->scrollView()->contentSize(), CGSizeMake(2400, 0));
    EXPECT_EQ(container->scrollView()->contentOffset(), CGPointMake(480, 0));
    // After reloading at page 1, pages 0, 1 and 2 are the live ones.
    for (int64_t index : {0, 1, 2}) {
        auto child = std::dynamic_pointer_cast<PageChild>(container->viewControllers()[static_cast<size_t>(index)]);
        ASSERT_TRUE(child);
        EXPECT_EQ(child->view()->frame(), CGRectMake(480.0 * static_cast<double>(index), 0, 480, 320));
        EXPECT_EQ(child->rotatedTo, std::vector<CGSize>{CGSizeMake(480, 320)});
    }
}

}  // namespace
