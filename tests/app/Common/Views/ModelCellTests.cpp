/*
 * Checks ModelCell's dequeueConfigured, which takes a cell from a table under the subclass's
 * kReuseIdentifier and passes it the model through configureCell. GreetingCell records the model
 * it was given. tableMaking registers a factory that makes either that class or a plain cell, so
 * both the configured outcome and the empty outcome can be reached.
 */
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "Common/Views/ModelCell.h"
#include "UIKit/UITableView.h"

namespace {

// The cell passes itself as the first template argument, so dequeueConfigured returns a
// GreetingCell dequeued under its kReuseIdentifier.
class GreetingCell : public ModelCell<GreetingCell, std::string> {
public:
    static constexpr const char* kReuseIdentifier = "GreetingCell";

    using ModelCell::ModelCell;

    // Called with the model by dequeueConfigured; storing it lets the test see what was passed.
    void configureCell(const std::string& model) override { shown = model; }

    std::string shown;
};

std::shared_ptr<UITableViewCell> makeCell(const std::string& reuseIdentifier, bool greeting) {
    if (greeting) return std::make_shared<GreetingCell>(UITableViewCellStyle::Default, reuseIdentifier);
    return std::make_shared<UITableViewCell>(UITableViewCellStyle::Default, reuseIdentifier);
}

// A table that makes a cell under the greeting cell's identifier: a greeting cell or, when asked, a cell
// of another class.
std::shared_ptr<UITableView> tableMaking(bool greeting) {
    auto table = std::make_shared<UITableView>(CGRectMake(0, 0, 320, 400));
    table->registerClass([greeting](const std::string& identifier) { return makeCell(identifier, greeting); },
                         GreetingCell::kReuseIdentifier);
    return table;
}

TEST(ModelCellTest, DequeuesTheCellUnderItsIdentifierConfiguredFromTheModel) {
    auto table = tableMaking(true);
    auto cell = GreetingCell::dequeueConfigured(*table, NSIndexPath::indexPathForRow(0, 0), "你好");
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->reuseIdentifier(), GreetingCell::kReuseIdentifier);
    EXPECT_EQ(cell->shown, "你好");
}

TEST(ModelCellTest, GivesNothingWhereTheTableHasNoCellOfTheClass) {
    // A registered cell of another class and a missing registration both give null rather than a
    // cell of the wrong kind.
    EXPECT_FALSE(GreetingCell::dequeueConfigured(*tableMaking(false), NSIndexPath::indexPathForRow(0, 0), "你好"));
    auto bare = std::make_shared<UITableView>(CGRectMake(0, 0, 320, 400));
    EXPECT_FALSE(GreetingCell::dequeueConfigured(*bare, NSIndexPath::indexPathForRow(0, 0), "你好"));
}

}  // namespace
