/*
 * Drives a PagingCarousel through its data source and delegate. The first fixture calls the
 * carousel's scroll, swipe and tap methods directly; the second sends touches through a TestHost
 * window. TitledItems gives one label per title and logs the indexes asked for and the old views
 * offered back. RecordingDelegate answers the wrap option from a field and logs selections and
 * index changes. The carousel knows no items until a test calls reloadData, so each test sets
 * titles or wrap before the reload or move that should see them. The touch fixture puts the
 * carousel inside a paging scroll view to check that a drag on the banner moves only the carousel.
 */
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

#include "SDK/PagingCarousel.h"
#include "Testing/TestHost.h"
#include "UIKit/UILabel.h"
#include "UIKit/UIScrollView.h"
#include "UIKit/UIWindow.h"

namespace {

// Labels titled by their item; records what the carousel asked.
class TitledItems : public PagingCarouselDataSource {
public:
    // Item count and label texts: index i shows titles[i], so a reload after this vector changes
    // shows the new texts.
    std::vector<std::string> titles;
    // Every index the carousel requested, in order; it stays empty when nothing is loaded.
    std::vector<int64_t> askedIndexes;
    // The reusing view passed with each request, parallel to askedIndexes, so a test can check
    // that a reload offers an item its old view.
    std::vector<std::shared_ptr<UIView>> offeredViews;

    int64_t numberOfItemsInCarousel(PagingCarousel&) override { return static_cast<int64_t>(titles.size()); }
    // Builds a new label the size of the carousel's bounds and ignores the offered view, so each
    // reload replaces every requested item's view; titles.at throws std::out_of_range for an index
    // outside the vector.
    std::shared_ptr<UIView> carouselViewForItemAtIndex(PagingCarousel& carousel, int64_t index,
                                                       std::shared_ptr<UIView> reusingView) override {
        askedIndexes.push_back(index);
        offeredViews.push_back(reusingView);
        auto label = UILabel::create(carousel.bounds());
        label->setText(titles.at(static_cast<size_t>(index)));
        return label;
    }
};

class RecordingDelegate : public PagingCarouselDelegate {
public:
    // Returned for the Wrap option; any nonzero value, 0.5 included, counts as wrapping, and the
    // swipe test changes it between moves without a reload.
    double wrap = 0;
    std::vector<int64_t> selected;
    std::vector<int64_t> reportedIndexes;

    // Answers the Wrap option from the field and hands back the carousel's own default for every
    // other option.
    double carouselValueForOption(PagingCarousel&, PagingCarouselOption option, double defaultValue) override {
        return option == PagingCarouselOption::Wrap ? wrap : defaultValue;
    }
    void carouselDidSelectItemAtIndex(PagingCarousel&, int64_t index) override { selected.push_back(index); }
    // Reads the index from the carousel inside the callback, so the log holds the value after each
    // change.
    void carouselCurrentItemIndexDidChange(PagingCarousel& carousel) override {
        reportedIndexes.push_back(carousel.currentItemIndex());
    }
};

class CarouselTest : public ::testing::Test {
protected:
    // Runs after the members below are built, so the carousel already has its 300 by 150 frame; it
    // connects the data source and delegate but leaves reloadData to each test.
    void SetUp() override {
        items->titles = {"A", "B", "C"};
        carousel->setType(0);
        carousel->setPagingEnabled(true);
        carousel->setDataSource(items);
        carousel->setDelegate(delegate);
    }

    std::string titleAt(int64_t index) const {
        auto label = std::dynamic_pointer_cast<UILabel>(carousel->itemViewAtIndex(index));
        return label ? label->text() : "<none>";
    }

    // The carousel holds the data source and delegate weakly, as the weak-holding test shows, so
    // these fixture members are what keep them alive.
    std::shared_ptr<PagingCarousel> carousel = PagingCarousel::create(CGRectMake(0, 0, 300, 150));
    std::shared_ptr<TitledItems> items = std::make_shared<TitledItems>();
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
};

TEST_F(CarouselTest, ReloadTakesCountAndViewsFromTheDataSourceAndLaysThemSideBySide) {
    carousel->reloadData();
    EXPECT_EQ(carousel->numberOfItems(), 3);
    EXPECT_EQ(carousel->currentItemIndex(), 0);
    EXPECT_EQ(titleAt(0), "A");
    EXPECT_EQ(titleAt(2), "C");
    // Indexes outside 0..2 give no view instead of failing.
    EXPECT_EQ(carousel->itemViewAtIndex(3), nullptr);
    EXPECT_EQ(carousel->itemViewAtIndex(-1), nullptr);
    // Items sit side by side, each one carousel wide: item 1 starts at 1 * 300 = 300.
    EXPECT_EQ(carousel->itemViewAtIndex(1)->frame(), CGRectMake(300, 0, 300, 150));
    EXPECT_TRUE(delegate->reportedIndexes.empty()) << "the first load changes no index";

    // Showing index 2 shifts the content view left by 2 * 300 = 600.
    carousel->scrollToItemAtIndex(2, true);
    EXPECT_EQ(carousel->contentView()->frame().origin.x, -600) << "the current item fills the carousel";

    // Resizing keeps items as wide as the carousel.
    carousel->setFrame(CGRectMake(0, 0, 200, 100));
    // Runs the pending layout so the checks see the 200-point width: item 1 moves to x 200 and the
    // still-current item 2 puts the content view at -2 * 200 = -400.
    carousel->layoutIfNeeded();
    EXPECT_EQ(carousel->itemViewAtIndex(1)->frame(), CGRectMake(200, 0, 200, 100));
    EXPECT_EQ(carousel->contentView()->frame().origin.x, -400);
}

TEST_F(CarouselTest, ScrollingPastTheEndsWrapsOnlyWithTheWrapOption) {
    struct Case {
        double wrap;
        int64_t start;
        int64_t target;
        int64_t expected;
    };
    // Each case jumps to start, then to target. Without wrap the target is clamped to 0..2: 3 and
    // INT64_MAX give 2, while -1 and INT64_MIN give 0. With wrap it is reduced modulo the count of
    // 3: 3 gives 0, -1 gives 2, 7 gives 1 and -5 gives 1. INT64_MIN, which is -2^63 and leaves a
    // remainder of -2, also gives 1, so the extremes are expected to land in range.
    const Case cases[] = {
        {0, 0, 3, 2},  {0, 1, -1, 0}, {0, 0, INT64_MAX, 2}, {0, 2, INT64_MIN, 0}, {1, 2, 3, 0},
        {1, 0, -1, 2}, {1, 0, 7, 1},  {1, 1, -5, 1},        {1, 0, INT64_MIN, 1}, {0.5, 2, 3, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "wrap " << c.wrap << " from " << c.start << " to " << c.target);
        delegate->wrap = c.wrap;
        carousel->reloadData();
        carousel->scrollToItemAtIndex(c.start, false);
        carousel->scrollToItemAtIndex(c.target, false);
        EXPECT_EQ(carousel->currentItemIndex(), c.expected);
        // wraps() turns the option into a flag, so 0.5 reports true just as 1 does.
        EXPECT_EQ(carousel->wraps(), c.wrap != 0);
    }
}

TEST_F(CarouselTest, SwipesMoveByOnePageAndWrapAtTheEndsOnlyWhenAsked) {
    carousel->reloadData();
    // Without wrap, a swipe before the first item or past the last leaves the index where it is,
    // so three nexts from 0 stop at 2.
    carousel->swipeToPrevious();
    EXPECT_EQ(carousel->currentItemIndex(), 0);
    carousel->swipeToNext();
    carousel->swipeToNext();
    carousel->swipeToNext();
    EXPECT_EQ(carousel->currentItemIndex(), 2);

    // Switched on without a reload, so the swipes below see the option as it is when they run: the
    // next after 2 is 0 and the previous before 0 is 2.
    delegate->wrap = 1;
    carousel->swipeToNext();
    EXPECT_EQ(carousel->currentItemIndex(), 0);
    carousel->swipeToPrevious();
    EXPECT_EQ(carousel->currentItemIndex(), 2);
    EXPECT_EQ(titleAt(carousel->currentItemIndex()), "C");
}

TEST_F(CarouselTest, TheDelegateHearsOfEachChangeOfTheCurrentIndexOnly) {
    carousel->reloadData();
    carousel->scrollToItemAtIndex(1, true);
    // Scrolling again to the index that is already current is no change and adds nothing to the
    // log.
    carousel->scrollToItemAtIndex(1, true);
    carousel->swipeToNext();
    carousel->swipeToNext();  // already at the end without wrap
    EXPECT_EQ(delegate->reportedIndexes, (std::vector<int64_t>{1, 2}));

    // A reload with fewer items moves the current index into range and says so.
    items->titles = {"A"};
    // With one item the only valid index is 0, so the current 2 becomes 0, and that move is
    // reported.
    carousel->reloadData();
    EXPECT_EQ(carousel->currentItemIndex(), 0);
    EXPECT_EQ(delegate->reportedIndexes, (std::vector<int64_t>{1, 2, 0}));
    EXPECT_EQ(carousel->itemViewAtIndex(1), nullptr) << "views of items that went are dropped";
}

TEST_F(CarouselTest, OnlyTapsOnExistingItemsReachTheDelegate) {
    carousel->reloadData();
    // Indexes below 0, at the count and at both int64 extremes are all ignored.
    for (int64_t index : {int64_t{-1}, int64_t{3}, INT64_MAX, INT64_MIN}) carousel->tapItemAtIndex(index);
    EXPECT_TRUE(delegate->selected.empty());
    // Taps need not hit the current item; index 2 and then 0 reach the delegate in tap order.
    carousel->tapItemAtIndex(2);
    carousel->tapItemAtIndex(0);
    EXPECT_EQ(delegate->selected, (std::vector<int64_t>{2, 0}));
}

TEST_F(CarouselTest, ZeroItemsGiveAnEmptyCarouselThatIgnoresEverything) {
    items->titles.clear();
    delegate->wrap = 1;  // wrapping over nothing must not divide by zero
    carousel->reloadData();
    EXPECT_EQ(carousel->numberOfItems(), 0);
    EXPECT_EQ(carousel->currentItemIndex(), 0);
    // With zero items each call below is expected to do nothing: the index stays 0, the data
    // source is never asked for a view and no delegate callback fires.
    carousel->scrollToItemAtIndex(5, true);
    carousel->swipeToNext();
    carousel->swipeToPrevious();
    carousel->tapItemAtIndex(0);
    EXPECT_EQ(carousel->currentItemIndex(), 0);
    EXPECT_EQ(carousel->itemViewAtIndex(0), nullptr);
    EXPECT_TRUE(items->askedIndexes.empty());
    EXPECT_TRUE(delegate->selected.empty());
    EXPECT_TRUE(delegate->reportedIndexes.empty());
}

TEST_F(CarouselTest, DataSourceAndDelegateAreHeldWeakly) {
    std::weak_ptr<TitledItems> weakItems = items;
    std::weak_ptr<RecordingDelegate> weakDelegate = delegate;
    // These were the only strong references, so both objects expire, which shows the carousel kept
    // none.
    items.reset();
    delegate.reset();
    EXPECT_TRUE(weakItems.expired());
    EXPECT_TRUE(weakDelegate.expired());
    // With no data source the reload finds zero items, and with no delegate wrapping is off.
    carousel->reloadData();
    EXPECT_EQ(carousel->numberOfItems(), 0);
    EXPECT_FALSE(carousel->wraps());
}

TEST_F(CarouselTest, AReloadOffersEachItemItsPreviousViewForReuse) {
    carousel->reloadData();
    auto first = carousel->itemViewAtIndex(0);
    // Clearing the logs makes front() below refer to the first request of the second reload.
    items->offeredViews.clear();
    items->askedIndexes.clear();
    items->titles = {"X", "Y", "Z"};
    carousel->reloadData();
    ASSERT_FALSE(items->askedIndexes.empty());
    EXPECT_EQ(items->askedIndexes.front(), 0);
    // The view built for index 0 by the first reload comes back as its reusing view.
    EXPECT_EQ(items->offeredViews.front(), first);
    EXPECT_EQ(titleAt(0), "X");
    EXPECT_EQ(first->superviewPointer(), nullptr) << "the replaced view leaves the row";
}

TEST_F(CarouselTest, ItemsBeyondTheFirstBatchLoadWhenTheyComeNear) {
    // Ten items past the eager batch, so at least the last one is not loaded by reloadData.
    const int64_t count = PagingCarousel::kEagerItems + 10;
    items->titles.clear();
    for (int64_t i = 0; i < count; ++i) items->titles.push_back("item " + std::to_string(i));
    carousel->reloadData();
    EXPECT_EQ(carousel->itemViewAtIndex(count - 1), nullptr);
    // Jumping to the second-to-last item brings the last one near enough to load, and both get
    // views with their own titles.
    carousel->scrollToItemAtIndex(count - 2, false);
    EXPECT_EQ(titleAt(count - 2), "item " + std::to_string(count - 2));
    EXPECT_EQ(titleAt(count - 1), "item " + std::to_string(count - 1));
    // A late-loaded item still takes its place in the row: x = 300 * (count - 1).
    EXPECT_EQ(carousel->itemViewAtIndex(count - 1)->frame().origin.x, 300.0 * static_cast<double>(count - 1));
}

// The carousel as the home screen holds it: at the top of a page of a horizontal paging view, in a window.
class CarouselTouchTest : public CarouselTest {
protected:
    // Calls the base SetUp first so the data source and delegate are attached before reloadData.
    // It then sets a 320 by 480 screen, puts a paging view three screens wide in a window and
    // places the 320-wide carousel at its top. Settling means no motion is pending when a test
    // starts.
    void SetUp() override {
        CarouselTest::SetUp();
        TestHost::setScreenSize(CGSizeMake(320, 480), 1);
        window = host.makeKeyWindow();
        pages->setPagingEnabled(true);
        pages->setContentSize(CGSizeMake(3 * 320, 480));
        window->addSubview(pages);
        carousel->setFrame(CGRectMake(0, 0, 320, 150));
        pages->addSubview(carousel);
        carousel->reloadData();
        host.settle();
    }

    // A finger moved sideways across the banner by `dx` over `seconds`; the page then settles.
    void dragBanner(double dx, double seconds = 0.25) {
        // Starts on the side the finger leaves, so a 200-point drag stays on the 320-point screen:
        // leftward from x 260 to 60, rightward from 60 to 260, both at y 75, halfway down the
        // 150-point banner.
        double from = dx < 0 ? 260 : 60;
        host.drag(*window, {from, 75}, {from + dx, 75}, seconds);
        // Two seconds are enough for the paging motion to come to rest before the checks.
        host.advance(2);
    }

    TestHost host;
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UIScrollView> pages = std::make_shared<UIScrollView>(CGRectMake(0, 0, 320, 480));
};

TEST_F(CarouselTouchTest, ADragOnTheBannerMovesItByOneItemAndLeavesThePagesAroundIt) {
    struct Case {
        double wrap;
        int64_t start;
        double dx;
        double seconds;
        int64_t expected;
    };
    const Case cases[] = {
        {0, 0, -200, 0.25, 1},  // to the next item
        {0, 1, 200, 0.25, 0},   // to the previous one
        {0, 0, 200, 0.25, 0},   // nothing before the first without wrap: it springs back
        {0, 2, -200, 0.25, 2},  // nor after the last
        {1, 0, 200, 0.25, 2},   // with wrap the first's previous is the last
        {1, 2, -200, 0.25, 0},  // and the last's next the first
        {0, 1, -60, 1, 1},      // a short, slow drag settles back
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "wrap " << c.wrap << " from " << c.start << " by " << c.dx);
        delegate->wrap = c.wrap;
        // Moves without animation and settles, then clears the log so only a change made by the
        // drag is counted.
        carousel->scrollToItemAtIndex(c.start, false);
        host.settle();
        delegate->reportedIndexes.clear();
        dragBanner(c.dx, c.seconds);
        EXPECT_EQ(carousel->currentItemIndex(), c.expected);
        // A drag that ends on the starting item reports nothing; one that changes the item reports
        // the new index once.
        EXPECT_EQ(delegate->reportedIndexes,
                  c.expected == c.start ? std::vector<int64_t>{} : std::vector<int64_t>{c.expected});
        EXPECT_EQ(carousel->trackView()->contentOffset(), CGPointMake(0, 0)) << "the row at rest";
        EXPECT_EQ(carousel->contentView()->frame().origin.x, -320.0 * static_cast<double>(c.expected));
        // The shown item's origin, converted to window coordinates, is the window's top-left
        // corner, so the item covers the banner exactly.
        EXPECT_EQ(carousel->itemViewAtIndex(c.expected)->convertPointToView({0, 0}, nullptr), CGPointMake(0, 0));
        EXPECT_EQ(pages->contentOffset(), CGPointMake(0, 0)) << "the page view did not move";
    }

    // Below the banner the same drag moves the pages.
    host.drag(*window, {260, 300}, {60, 300});
    host.advance(2);
    EXPECT_EQ(pages->contentOffset(), CGPointMake(320, 0));
}

TEST_F(CarouselTouchTest, WhileDraggedTheWrappedNeighbourShowsBesideTheCurrentItem) {
    delegate->wrap = 1;
    carousel->scrollToItemAtIndex(2, false);
    // Sets the track offset directly to stand for a drag in progress: from the last item (at 2 *
    // 320 = 640), 100 points toward the next, where the wrapped item 0 is placed after it at 3 *
    // 320 = 960.
    carousel->trackView()->setContentOffset({100, 0});
    EXPECT_EQ(carousel->itemViewAtIndex(0)->frame().origin.x, 3 * 320) << "the first item after the last";
    // 100 points the other way the neighbour is item 1, at its usual place 1 * 320.
    carousel->trackView()->setContentOffset({-100, 0});
    EXPECT_EQ(carousel->itemViewAtIndex(1)->frame().origin.x, 320);
}

TEST_F(CarouselTouchTest, ATapOnTheBannerSelectsTheItemItShows) {
    carousel->scrollToItemAtIndex(2, false);
    // A tap selects the shown item, 2; the rightward drag then shows item 1, which the second tap
    // selects.
    ASSERT_TRUE(host.tap(carousel));
    dragBanner(200);
    ASSERT_TRUE(host.tap(carousel));
    EXPECT_EQ(delegate->selected, (std::vector<int64_t>{2, 1}));

    items->titles.clear();
    carousel->reloadData();
    host.tap(carousel);
    EXPECT_EQ(delegate->selected.size(), 2u) << "no item, nothing selected";
}

}  // namespace
