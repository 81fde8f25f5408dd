/*
 * Tests for UITableView, its cells and, at the end, UIScrollView's offsets and drags. ListSource
 * is both data source and delegate over a vector holding one row count per section. Its optional
 * height closures decide row and header heights, and it logs each height query and each select and
 * deselect. The fixture registers a CountingCell factory under "row", the identifier ListSource
 * dequeues with, so every cell shown can report how often it was reused. The tests cover how
 * headers, rows and footers stack, cell reuse while scrolling, a table nested in another, reloads,
 * selection, batched updates, deaths on indexes the table lacks, cells from nibs and cell styles.
 */
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <vector>

#include "UIKit/FixedTextMeasurer.h"
#include "UIKit/UILabel.h"
#include "UIKit/UINib.h"
#include "UIKit/UITableView.h"

namespace {

// Counts prepareForReuse and awakeFromNib calls: the scrolling test sums reuses, and the nib test
// expects exactly one awakening.
class CountingCell : public UITableViewCell {
public:
    using UITableViewCell::UITableViewCell;
    int reuses = 0;
    int awakenings = 0;
    void prepareForReuse() override {
        // Calls the base first so that whatever the base cell resets is still reset before the
        // count goes up.
        UITableViewCell::prepareForReuse();
        ++reuses;
    }
    void awakeFromNib() override { ++awakenings; }
};

// A table's data source and delegate over a list of row counts.
class ListSource : public NSObject, public UITableViewDataSource, public UITableViewDelegate {
public:
    // Defaults to one section of 10 rows; rows.size() is the section count and rows[s] the row
    // count of section s.
    std::vector<int64_t> rows{10};
    // Left empty, no height is given, and the tests then lay rows out at 44 points each (for
    // example 1000 × 44 − 480 as the last offset).
    std::function<double(const NSIndexPath&)> height;
    std::function<double(int64_t)> headerHeight;
    std::vector<NSIndexPath> heightsAsked;
    std::vector<std::string> events;

    int64_t numberOfSectionsInTableView(UITableView&) override { return static_cast<int64_t>(rows.size()); }
    // No bounds check: the table must ask only for sections below the count it was given.
    int64_t numberOfRowsInSection(UITableView&, int64_t section) override { return rows[section]; }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table, const NSIndexPath& indexPath) override {
        // Gets a fresh or reused CountingCell through the factory that the fixture registers under
        // "row".
        auto cell = table.dequeueReusableCellWithIdentifier("row", indexPath);
        // An index path's description reads "{section, row}", as the logged events such as "select
        // {0, 1}" show.
        cell->textLabel()->setText("row " + indexPath.description());
        return cell;
    }
    std::optional<double> heightForRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) override {
        // Logged before the empty check, so the test can see which rows were asked about even when
        // no height is given.
        heightsAsked.push_back(indexPath);
        if (!height) return std::nullopt;
        return height(indexPath);
    }
    std::optional<double> heightForHeaderInSection(UITableView&, int64_t section) override {
        if (!headerHeight) return std::nullopt;
        return headerHeight(section);
    }
    void didSelectRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) override {
        events.push_back("select " + indexPath.description());
    }
    void didDeselectRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) override {
        events.push_back("deselect " + indexPath.description());
    }
};

class TableViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The factory receives the identifier being dequeued and builds a Default-style
        // CountingCell with it.
        table->registerClass(
            [](const std::string& identifier) {
                return std::make_shared<CountingCell>(UITableViewCellStyle::Default, identifier);
            },
            "row");
        // One object serves as both data source and delegate, so its logs hold both kinds of call.
        table->setDataSource(source);
        table->setDelegate(source);
    }

    // One screen of this table is 480 points tall.
    std::shared_ptr<UITableView> table = std::make_shared<UITableView>(CGRectMake(0, 0, 320, 480));
    std::shared_ptr<ListSource> source = std::make_shared<ListSource>();
};

// Worked layout: the header view is 50 and section 0's header 30; its rows are 20, 30 and 40 tall,
// so row {0, 2} starts at 50 + 30 + 20 + 30 = 130. Section 1 has no header, so its rows of 120 and
// 130 start at 170. The footer view starts at 420, and y 300 falls in 290–420, which is row 1 of
// section 1.
TEST_F(TableViewTest, AsksEveryRowsHeightAndStacksHeadersRowsAndFooters) {
    source->rows = {3, 2};
    source->height = [](const NSIndexPath& p) {
        return 20.0 + 10.0 * static_cast<double>(p.row) + 100.0 * static_cast<double>(p.section);
    };
    source->headerHeight = [](int64_t section) { return section == 0 ? 30.0 : 0.0; };
    // The set footer height of 5 adds nothing: the content height expected below has no 5 in it.
    table->setSectionFooterHeight(5);  // plain style: no footer without title or delegate height
    table->setTableHeaderView(UIView::create(CGRectMake(0, 0, 1, 50)));
    table->setTableFooterView(UIView::create(CGRectMake(0, 0, 1, 7)));
    table->reloadData();

    std::vector<NSIndexPath> expected{{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}};
    EXPECT_EQ(std::set<NSIndexPath>(source->heightsAsked.begin(), source->heightsAsked.end()),
              std::set<NSIndexPath>(expected.begin(), expected.end()));
    // 50 header + 30 + (20 + 30 + 40) + (120 + 130) + 7 footer
    EXPECT_EQ(table->contentSize(), CGSizeMake(320, 50 + 30 + 90 + 250 + 7));
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 2}), CGRectMake(0, 130, 320, 40));
    EXPECT_EQ(table->rectForRowAtIndexPath({1, 0}), CGRectMake(0, 170, 320, 120));
    // There is no section 2, so the rect is CGRectZero.
    EXPECT_EQ(table->rectForRowAtIndexPath({2, 0}), CGRectZero);
    EXPECT_EQ(table->tableFooterView()->frame().origin.y, 420);
    EXPECT_EQ(table->indexPathForRowAtPoint(CGPointMake(5, 300)), NSIndexPath::indexPathForRow(1, 1));
}

TEST_F(TableViewTest, ScrollingAThousandRowsReusesTheCellsOfOneScreen) {
    source->rows = {1000};
    table->reloadData();
    // ceil(480 / 44) + 1 = ceil(10.9) + 1 = 12: room for a partly shown row at each edge.
    const size_t onScreen = static_cast<size_t>(std::ceil(480.0 / 44.0)) + 1;
    EXPECT_LE(table->visibleCells().size(), onScreen);
    // Steps of 97 up to 1000 × 44 − 480 = 43,520, the last offset that still fills the screen; at
    // each step every visible cell must sit at its row's rect.
    for (double y = 0; y <= 1000 * 44 - 480; y += 97) {
        table->setContentOffset(CGPointMake(0, y));
        for (const auto& indexPath : table->indexPathsForVisibleRows())
            ASSERT_EQ(table->cellForRowAtIndexPath(indexPath)->frame(), table->rectForRowAtIndexPath(indexPath));
    }
    table->scrollToRowAtIndexPath({0, 999}, UITableViewScrollPosition::Bottom, false);
    EXPECT_EQ(table->indexPathsForVisibleRows().back(), NSIndexPath::indexPathForRow(999, 0));
    // At most 15 cells are made over the whole scroll; every other row is shown in a reused one.
    EXPECT_LE(table->createdCellCount(), onScreen + 3);
    // Cells out of view are not kept as subviews.
    EXPECT_EQ(table->subviews().size(), table->visibleCells().size());
    int reuses = 0;
    // The static cast holds because the registered factory makes only CountingCells.
    for (const auto& cell : table->visibleCells()) reuses += std::static_pointer_cast<CountingCell>(cell)->reuses;
    EXPECT_GT(reuses, 0);
}

// A table of 10,000 rows laid out at its full height as the footer of a scrolling table (inside a
// container, as a footer view may be): it makes cells only for the rows the outer table shows, follows the
// outer table's scrolling, and shows none when scrolled out of view.
TEST_F(TableViewTest, ATableInsideAnotherShowsOnlyTheRowsTheOuterTableShows) {
    source->rows = {2};
    table->reloadData();
    auto innerSource = std::make_shared<ListSource>();
    innerSource->rows = {10000};
    // Its frame is as tall as all its rows and its own scrolling is off, so which rows it shows
    // depends only on how the outer table scrolls.
    auto inner = std::make_shared<UITableView>(CGRectMake(0, 0, 320, 10000 * 44.0));
    inner->registerClass(
        [](const std::string& identifier) {
            return std::make_shared<CountingCell>(UITableViewCellStyle::Default, identifier);
        },
        "row");
    inner->setDataSource(innerSource);
    inner->setDelegate(innerSource);
    inner->setScrollEnabled(false);
    // The container is 20 points taller, and the inner table sits at y 20 inside it.
    auto container = UIView::create(CGRectMake(0, 0, 320, 10000 * 44.0 + 20));
    inner->setFrame(CGRectMake(0, 20, 320, 10000 * 44.0));
    container->addSubview(inner);
    table->setTableFooterView(container);
    table->layoutIfNeeded();
    inner->layoutIfNeeded();

    // 2 × 44 + 20 = 108: the footer's inner table starts below two default rows and the
    // container's top 20 points.
    const double footerTop = 2 * 44.0 + 20;  // the outer rows, then the container's own 20 points
    const size_t onScreen = static_cast<size_t>(std::ceil(480.0 / 44.0)) + 1;
    auto expectRowsShownAt = [&](double offset) {
        table->setContentOffset(CGPointMake(0, offset));
        // At offset 500: top = 392 and bottom = 500 + 480 − 108 = 872, so the first row is
        // floor(392 / 44) = 8 and the last is ceil(872 / 44) − 1 = 19.
        const double top = std::max(0.0, offset - footerTop), bottom = offset + 480 - footerTop;
        auto rows = inner->indexPathsForVisibleRows();
        ASSERT_FALSE(rows.empty()) << offset;
        EXPECT_EQ(rows.front().row, static_cast<int64_t>(top / 44)) << offset;
        EXPECT_EQ(rows.back().row, static_cast<int64_t>(std::ceil(bottom / 44)) - 1) << offset;
        EXPECT_LE(rows.size(), onScreen) << offset;
    };
    expectRowsShownAt(0);
    for (double offset = 500; offset < 10000 * 44.0 - 480; offset += 4321) expectRowsShownAt(offset);
    // The outer table's last offset: its bottom equals the inner table's bottom at 440,000, so the
    // last row shown is 9999.
    expectRowsShownAt(10000 * 44.0 + footerTop - 480);
    EXPECT_LE(inner->createdCellCount(), onScreen + 3);
    EXPECT_EQ(inner->subviews().size(), inner->visibleCells().size());

    // Scrolled away from the outer table's view entirely: no rows.
    table->setTableHeaderView(UIView::create(CGRectMake(0, 0, 320, 1000)));
    table->setContentOffset(CGPointMake(0, 0));
    EXPECT_TRUE(inner->visibleCells().empty());
}

TEST_F(TableViewTest, RecordsReloadsAndRefreshesOnlyTheReloadedRows) {
    source->rows = {5, 5};
    table->reloadData();
    auto untouched = table->cellForRowAtIndexPath({0, 0});
    auto reloaded = table->cellForRowAtIndexPath({1, 0});
    // Both reloads are recorded with the animation they were given, for the tests to read back.
    table->reloadSections({1}, UITableViewRowAnimation::Fade);
    table->reloadRowsAtIndexPaths({{0, 1}}, UITableViewRowAnimation::None);
    ASSERT_EQ(table->recordedSectionReloads().size(), 1u);
    EXPECT_EQ(table->recordedSectionReloads()[0].sections, std::vector<int64_t>{1});
    EXPECT_EQ(table->recordedSectionReloads()[0].animation, UITableViewRowAnimation::Fade);
    ASSERT_EQ(table->recordedRowReloads().size(), 1u);
    // The brace form is {section, row}, so {0, 1} is indexPathForRow(1, 0).
    EXPECT_EQ(table->recordedRowReloads()[0].indexPaths, std::vector<NSIndexPath>{NSIndexPath::indexPathForRow(1, 0)});
    // Row {0, 0} lies in neither reload and keeps the same cell object.
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 0}), untouched);
    EXPECT_TRUE(table->cellForRowAtIndexPath({1, 0}));
    // The table maps the cell now shown for {1, 0} back to that same path, row 0 of section 1.
    EXPECT_EQ(table->indexPathForCell(*table->cellForRowAtIndexPath({1, 0})), NSIndexPath::indexPathForRow(0, 1));
    (void)reloaded;
}

TEST_F(TableViewTest, TapsToggleRowsWhileEditingWithMultipleSelection) {
    table->reloadData();
    table->setAllowsMultipleSelectionDuringEditing(true);
    table->setEditing(true, true);
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 0})->isEditing());
    table->tapRowAtIndexPath({0, 1});
    table->tapRowAtIndexPath({0, 3});
    table->tapRowAtIndexPath({0, 1});
    // There are only 10 rows, so row 42 is ignored with no event.
    table->tapRowAtIndexPath({0, 42});  // out of range: nothing
    // Row 1 was tapped twice and is deselected again, leaving only row 3.
    EXPECT_EQ(table->indexPathsForSelectedRows(), std::vector<NSIndexPath>{NSIndexPath::indexPathForRow(3, 0)});
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 3})->isSelected());
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 1})->isSelected());
    EXPECT_EQ(source->events, (std::vector<std::string>{"select {0, 1}", "select {0, 3}", "deselect {0, 1}"}));

    // Deleting rows before a selected one keeps the selection on the same entry.
    table->tapRowAtIndexPath({0, 5});
    // The data source drops to 10 − 2 rows before the deletion is made. Selected are rows 3 and 5;
    // row 3 is deleted, and row 5 moves up two to row 3.
    source->rows = {8};
    table->deleteRowsAtIndexPaths({{0, 0}, {0, 3}}, UITableViewRowAnimation::Automatic);
    EXPECT_EQ(table->indexPathsForSelectedRows(), std::vector<NSIndexPath>{NSIndexPath::indexPathForRow(3, 0)});
    EXPECT_EQ(table->recordedRowDeletions().size(), 1u);

    table->setEditing(false);
    // Leaving editing clears the selection.
    EXPECT_TRUE(table->indexPathsForSelectedRows().empty());
}

TEST_F(TableViewTest, SingleSelectionMovesFromRowToRow) {
    table->reloadData();
    table->tapRowAtIndexPath({0, 2});
    table->tapRowAtIndexPath({0, 4});
    EXPECT_EQ(table->indexPathForSelectedRow(), NSIndexPath::indexPathForRow(4, 0));
    // A tap on another row deselects the old row before selecting the new one, as the event order
    // shows.
    EXPECT_EQ(source->events, (std::vector<std::string>{"select {0, 2}", "deselect {0, 2}", "select {0, 4}"}));
    // Editing without selection during editing ignores taps; code can still select.
    table->setEditing(true);
    // Selection while editing was never allowed, so the tap logs nothing.
    table->tapRowAtIndexPath({0, 1});
    EXPECT_EQ(source->events.size(), 3u);
    // Selection from code works while editing and logs no delegate event.
    table->selectRowAtIndexPath(NSIndexPath::indexPathForRow(1, 0), false, UITableViewScrollPosition::None);
    EXPECT_EQ(table->indexPathForSelectedRow(), NSIndexPath::indexPathForRow(1, 0));
    EXPECT_EQ(source->events.size(), 3u);
}

TEST_F(TableViewTest, InsertionsInAnUpdateShowTheRowsTheDataSourceAdded) {
    table->reloadData();
    table->beginUpdates();
    source->rows = {12};
    table->insertRowsAtIndexPaths({{0, 0}, {0, 11}}, UITableViewRowAnimation::Automatic);
    // The data source already reports 12 rows, but the table keeps 10 until endUpdates.
    EXPECT_EQ(table->numberOfRowsInSection(0), 10) << "rows change at the end of the update";
    table->endUpdates();
    EXPECT_EQ(table->numberOfRowsInSection(0), 12);
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 0}));
}

// Changing rows the table does not have is a fault of the caller, stopped where it happens rather than
// shown as a wrong cell later.
TEST_F(TableViewTest, ChangesToRowsOrSectionsTheTableDoesNotHaveFailLoudly) {
    // Each case pairs a bad change with text that the dying process's stderr must match.
    struct Case {
        const char* label;
        std::function<void(UITableView&, ListSource&)> change;
        const char* message;
    };
    const Case cases[] = {
        {"reload a row past the end",
         [](UITableView& t, ListSource&) {
             t.reloadRowsAtIndexPaths({{0, 10}}, UITableViewRowAnimation::None);
         },
         "reloading a row"},
        {"reload a negative row",
         [](UITableView& t, ListSource&) {
             t.reloadRowsAtIndexPaths({{0, -1}}, UITableViewRowAnimation::None);
         },
         "reloading a row"},
        {"reload a missing section",
         [](UITableView& t, ListSource&) { t.reloadSections({1}, UITableViewRowAnimation::Fade); },
         "reloading a section"},
        {"delete a row past the end",
         [](UITableView& t, ListSource& s) {
             // Counts are made to match one deletion, so only the row past the end is at fault.
             s.rows = {9};
             t.deleteRowsAtIndexPaths({{0, 10}}, UITableViewRowAnimation::Automatic);
         },
         "deleting a row"},
        {"insert a row the data source lacks",
         [](UITableView& t, ListSource&) {
             // The data source still reports 10 rows, so the inserted row 10 does not exist.
             t.insertRowsAtIndexPaths({{0, 10}}, UITableViewRowAnimation::Automatic);
         },
         "inserting a row"},
        {"insert in an update a row the data source lacks",
         [](UITableView& t, ListSource&) {
             t.beginUpdates();
             t.insertRowsAtIndexPaths({{0, 10}}, UITableViewRowAnimation::Automatic);
             t.endUpdates();
         },
         "inserting a row"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // EXPECT_DEATH runs the block in a child process. Reloading there gives each case one
        // section of 10 rows, and the message is matched as a regular expression against the
        // child's stderr.
        EXPECT_DEATH(
            {
                table->reloadData();
                c.change(*table, *source);
            },
            c.message);
    }
}

TEST(TableCellRegistrationTest, NibCellsAreAwokenAndUnknownIdentifiersGiveNothing) {
    // The nib makes a Subtitle cell with an empty identifier; once dequeued it must carry
    // "nibCell" and have been awoken once.
    UINib::registerNib("TableTestCell", [](const std::shared_ptr<NSObject>&) {
        auto cell = std::make_shared<CountingCell>(UITableViewCellStyle::Subtitle, "");
        cell->contentView()->addSubview(UILabel::create());
        return UINib::Objects{cell};
    });
    auto table = std::make_shared<UITableView>(CGRectMake(0, 0, 320, 100));
    table->registerNib(UINib::nibWithName("TableTestCell"), "nibCell");
    auto cell = std::dynamic_pointer_cast<CountingCell>(table->dequeueReusableCellWithIdentifier("nibCell"));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->awakenings, 1);
    EXPECT_EQ(cell->reuseIdentifier(), "nibCell");
    EXPECT_TRUE(cell->detailTextLabel());
    // An identifier with nothing registered yields nullptr rather than a default cell, and an
    // unregistered nib name yields nullptr too.
    EXPECT_EQ(table->dequeueReusableCellWithIdentifier("unknown"), nullptr);
    EXPECT_EQ(UINib::nibWithName("NoSuchNib"), nullptr);
}

TEST(TableCellStyleTest, LabelsAreCreatedOnDemandAndLaidOutPerStyle) {
    // This test has no fixture, so it installs the shared measurer itself and clears it at the
    // end.
    TextMeasurer::setShared(std::make_shared<FixedTextMeasurer>());
    auto plain = std::make_shared<UITableViewCell>(UITableViewCellStyle::Default, "a");
    // A Default cell has no detail label, and its content view starts with no subviews.
    EXPECT_EQ(plain->detailTextLabel(), nullptr);
    EXPECT_EQ(plain->contentView()->subviews().size(), 0u);

    auto subtitle = std::make_shared<UITableViewCell>(UITableViewCellStyle::Subtitle, "b");
    subtitle->setFrame(CGRectMake(0, 0, 320, 60));
    subtitle->textLabel()->setText("Title");
    subtitle->detailTextLabel()->setText("Detail");
    subtitle->setAccessoryType(UITableViewCellAccessoryType::DisclosureIndicator);
    subtitle->layoutIfNeeded();
    // The disclosure indicator takes width, so the content view is narrower than the 320-point
    // cell.
    EXPECT_LT(subtitle->contentView()->frame().size.width, 320);
    EXPECT_LT(CGRectGetMaxY(subtitle->textLabel()->frame()), CGRectGetMaxY(subtitle->detailTextLabel()->frame()));
    // In the Subtitle style the title ends above the detail's end and starts 15 points from the
    // left.
    EXPECT_EQ(subtitle->textLabel()->frame().origin.x, 15);
    TextMeasurer::setShared(nullptr);
}

}  // namespace

namespace {

class ScrollRecorder : public NSObject, public UIScrollViewDelegate {
public:
    std::vector<std::string> events;
    void scrollViewDidScroll(UIScrollView& s) override {
        // Offsets are logged as whole points, truncated by the int cast.
        events.push_back("scroll " + std::to_string(int(s.contentOffset().y)));
    }
    void scrollViewWillBeginDragging(UIScrollView&) override { events.push_back("drag"); }
    void scrollViewDidEndDragging(UIScrollView& s, bool) override {
        events.push_back("release " + std::to_string(int(s.contentOffset().y)));
    }
    void scrollViewDidEndDecelerating(UIScrollView&) override { events.push_back("rest"); }
    void scrollViewDidEndScrollingAnimation(UIScrollView&) override { events.push_back("animation end"); }
};

TEST(ScrollViewTest, OffsetsMoveTheBoundsAndTellTheDelegate) {
    auto scrollView = std::make_shared<UIScrollView>(CGRectMake(0, 0, 100, 100));
    auto recorder = std::make_shared<ScrollRecorder>();
    scrollView->setDelegate(recorder);
    scrollView->setContentSize(CGSizeMake(100, 1000));
    scrollView->setContentOffset(CGPointMake(0, 30));
    // Setting an unchanged offset sends no scroll event.
    scrollView->setContentOffset(CGPointMake(0, 30));  // unchanged: silent
    // Animated, the change logs its scroll and then "animation end".
    scrollView->setContentOffset(CGPointMake(0, 50), true);
    EXPECT_EQ(scrollView->bounds(), CGRectMake(0, 50, 100, 100));
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"scroll 30", "scroll 50", "animation end"}));
    EXPECT_TRUE(scrollView->subviews().empty());

    recorder->events.clear();
    scrollView->setPagingEnabled(true);
    // With paging on, pages are 100 points tall, so a drag to 260 settles at 300; a drag to 5000
    // stops at 1000 − 100 = 900, the last page.
    scrollView->dragTo(CGPointMake(0, 260));
    EXPECT_EQ(scrollView->contentOffset().y, 300);
    scrollView->dragTo(CGPointMake(0, 5000));
    EXPECT_EQ(scrollView->contentOffset().y, 900);
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"drag", "scroll 300", "release 300", "rest", "drag",
                                                          "scroll 900", "release 900", "rest"}));

    // A pull past the top (as pull-to-refresh does) is seen at release, then bounces back.
    recorder->events.clear();
    scrollView->setPagingEnabled(false);
    // Called with true, the drag reaches −80, which is logged at release before the offset springs
    // back to 0.
    scrollView->dragTo(CGPointMake(0, -80), true);
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"drag", "scroll -80", "release -80", "scroll 0", "rest"}));
    scrollView->setScrollEnabled(false);
    // With scrolling off the drag moves nothing, so the offset stays 0.
    scrollView->dragTo(CGPointMake(0, 100));
    EXPECT_EQ(scrollView->contentOffset().y, 0);
}

}  // namespace
