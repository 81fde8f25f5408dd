/*
 * Tests SectionedTableSource through a small subclass that supplies fixed sections of row objects
 * and records each selected row. The base class answers the table's data source and delegate calls
 * from tableSections(): section and row counts, and header and footer heights. On a tap it hands
 * the row object, or null, to rowWasSelected. Out-of-range sections and rows give zero or null
 * rather than failing.
 */
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "Common/SectionedTableSource.h"
#include "UIKit/UITableView.h"
#include "UIKit/UITableViewCell.h"

namespace {

class TwoSectionSource : public SectionedTableSource {
public:
    // Header height 10 and footer height 0.1. The three sections hold two rows, none and one.
    TwoSectionSource() : SectionedTableSource(10, 0.1) { sections_ = {{first, second}, {}, {third}}; }

    using SectionedTableSource::rowAt;

    // No test looks at cells, so a plain cell is enough.
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView&, const NSIndexPath&) override {
        return std::make_shared<UITableViewCell>(UITableViewCellStyle::Default);
    }

    std::shared_ptr<NSObject> first = std::make_shared<NSObject>();
    std::shared_ptr<NSObject> second = std::make_shared<NSObject>();
    std::shared_ptr<NSObject> third = std::make_shared<NSObject>();
    std::vector<std::shared_ptr<NSObject>> selected;

private:
    // The base class reads its sections through this. rowWasSelected records every row it is
    // given, null included.
    const std::vector<Section>& tableSections() const override { return sections_; }
    void rowWasSelected(const std::shared_ptr<NSObject>& row) override { selected.push_back(row); }

    std::vector<Section> sections_;
};

TEST(SectionedTableSourceTest, CountsRowsOfSectionsInRangeOnly) {
    TwoSectionSource source;
    auto tableView = std::make_shared<UITableView>(CGRectMake(0, 0, 320, 480));
    UITableView& table = *tableView;
    EXPECT_EQ(source.numberOfSectionsInTableView(table), 3);
    const struct {
        int64_t section;
        int64_t rows;
    } cases[] = {{-1, 0}, {0, 2}, {1, 0}, {2, 1}, {3, 0}};
    // Sections outside 0 to 2, here -1 and 3, report zero rows.
    for (const auto& c : cases) EXPECT_EQ(source.numberOfRowsInSection(table, c.section), c.rows) << c.section;
    // Both heights come from the constructor: header 10, footer 0.1.
    EXPECT_DOUBLE_EQ(*source.heightForHeaderInSection(table, 2), 10);
    EXPECT_DOUBLE_EQ(*source.heightForFooterInSection(table, 0), 0.1);
}

TEST(SectionedTableSourceTest, FindsRowModelsOnlyInsideTheSections) {
    TwoSectionSource source;
    const struct {
        NSIndexPath indexPath;
        std::shared_ptr<NSObject> row;
    } cases[] = {
        {NSIndexPath::indexPathForRow(0, 0), source.first}, {NSIndexPath::indexPathForRow(1, 0), source.second},
        {NSIndexPath::indexPathForRow(0, 2), source.third}, {NSIndexPath::indexPathForRow(2, 0), nullptr},
        {NSIndexPath::indexPathForRow(-1, 0), nullptr},     {NSIndexPath::indexPathForRow(0, 1), nullptr},
        {NSIndexPath::indexPathForRow(0, -1), nullptr},     {NSIndexPath::indexPathForRow(0, 3), nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(source.rowAt(c.indexPath), c.row) << c.indexPath.section << "/" << c.indexPath.row;
}

TEST(SectionedTableSourceTest, ATapHandsOnTheTappedRowModelOrNothing) {
    auto source = std::make_shared<TwoSectionSource>();
    auto table = std::make_shared<UITableView>(CGRectMake(0, 0, 320, 480));
    table->setDataSource(source);
    table->setDelegate(source);
    table->reloadData();
    // The row is selected first so the test can see that the tap deselects it.
    table->selectRowAtIndexPath(NSIndexPath::indexPathForRow(1, 0), false, UITableViewScrollPosition::None);

    source->didSelectRowAtIndexPath(*table, NSIndexPath::indexPathForRow(1, 0));
    // Row 5 of section 0 does not exist, but the subclass still hears of the tap, with null.
    source->didSelectRowAtIndexPath(*table, NSIndexPath::indexPathForRow(5, 0));

    EXPECT_FALSE(table->indexPathForSelectedRow().has_value());
    EXPECT_EQ(source->selected, (std::vector<std::shared_ptr<NSObject>>{source->second, nullptr}));
}

}  // namespace
