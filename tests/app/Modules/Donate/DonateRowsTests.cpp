/*
 * Exercises the donation screen's rows outside the full screen. It covers DonateViewModel's
 * payment type rows built from a payment configuration answer, the amount row DonateCountCell
 * loaded from its nib and driven by taps and typing, and a PayTypeCell taken from the scene's
 * prototype table. SetUp resets the SDK state and registers the amount row's nib before any row is
 * made. Every amount row reports to the one AmountListener of its test, whose reported list the
 * tests read after each step.
 */
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Common/ProjectList/ProjectCellModel.h"
#include "Common/Request/PaymentConfigureModel.h"
#include "Common/Request/ProjectItem.h"
#include "Modules/Donate/DonateCountCell.h"
#include "Modules/Donate/DonateCountCellDelegate.h"
#include "Modules/Donate/DonateCountCellModel.h"
#include "Modules/Donate/DonateCountCellNib.h"
#include "Modules/Donate/DonateScene.h"
#include "Modules/Donate/DonateTotalAmountCellModel.h"
#include "Modules/Donate/DonateViewModel.h"
#include "Modules/Donate/PayTypeCell.h"
#include "Modules/Donate/PayTypeCellModel.h"
#include "SDK/SDKStandIns.h"
#include "SDK/WXApi.h"
#include "UIKit/UIButton.h"
#include "UIKit/UIImage.h"
#include "UIKit/UIImageView.h"
#include "UIKit/UILabel.h"
#include "UIKit/UINib.h"
#include "UIKit/UITableView.h"
#include "UIKit/UITextField.h"
#include "UIKit/UIWindow.h"
#include "app/ScreenTestCase.h"

namespace {

// Configuration entries that switch a payment type on; a value of "0" switches it off.
const char* const alipay = R"({"key": "ALI_PAY_SUPPORTED", "value": "1"})";
const char* const weixin = R"({"key": "WEIXIN_PAY_SUPPORTED", "value": "1"})";

// Opts in to total amount reports and keeps every reported amount in order, so tests can check the
// latest report and the whole sequence.
class AmountListener : public DonateCountCellDelegate {
public:
    bool respondsToTotalAmountChanged() const override { return true; }
    void countCell_totalAmountChanged(DonateCountCell&, int64_t amount) override { reported.push_back(amount); }
    std::vector<int64_t> reported;
};

class DonateRowsTest : public ScreenTestCase {
protected:
    void SetUp() override {
        ScreenTestCase::SetUp();
        SDKStandIns::resetAllForTesting();
        // The nib must be registered before amountRow instantiates it by kNibName.
        registerDonateCountCellNib();
    }

    // Joins the entries with commas into the list of a successful configuration answer, so an
    // empty vector gives an empty list. The project is fixed, so its title is what the project row
    // must show.
    static std::shared_ptr<DonateViewModel> viewModelFor(const std::vector<std::string>& entries) {
        std::string list;
        for (const auto& entry : entries) list += (list.empty() ? "" : ",") + entry;
        PaymentConfigureModel configuration;
        EXPECT_TRUE(configuration.parseWithJsonObject(JSON::parse(R"({"success": true, "list": [)" + list + "]}")));
        auto project = std::make_shared<ProjectItem>();
        project->id = "P-1";
        project->title = "助学计划";
        return std::make_shared<DonateViewModel>(project, configuration);
    }
    // Reduces each row to its title and selected flag, so a whole expected row list compares in
    // one assertion.
    static std::vector<std::pair<std::string, bool>> rowsOf(const DonateViewModel& model) {
        std::vector<std::pair<std::string, bool>> rows;
        for (const auto& row : model.payTypes) rows.emplace_back(row->title, row->selected);
        return rows;
    }

    // The amount row from its nib, in a window (so that it can be edited), with a listener and a model.
    std::shared_ptr<DonateCountCell> amountRow(int64_t count = defaultDonateCount) {
        // The cell is the first top-level object of the nib; at() fails the test if the nib is
        // empty.
        auto objects = UINib::nibWithName(DonateCountCell::kNibName)->instantiateWithOwner(nullptr);
        auto cell = std::dynamic_pointer_cast<DonateCountCell>(objects.at(0));
        host->window()->addSubview(cell);
        // The delegate is set before configureCell, because configuring already reports the
        // amount, and the first expectation of the stepping test relies on that report.
        cell->delegate = listener;
        auto model = std::make_shared<DonateCountCellModel>();
        model->count = count;
        cell->configureCell(model);
        return cell;
    }
    std::shared_ptr<UITextField> fieldOf(const DonateCountCell& cell) {
        // countTf is turned back into a shared UITextField through shared_from_this, so the test
        // can focus, clear and type into it like a user.
        return std::dynamic_pointer_cast<UITextField>(cell.countTf->shared_from_this());
    }
    bool tapStep(const std::shared_ptr<DonateCountCell>& cell, const std::string& title) {
        // Returns false when no button with that title is found in the cell; callers treat that as
        // fatal.
        return host->tapButtonWithTitle(cell, title);
    }

    // Each test gets its own listener, shared by every amount row made in that test.
    std::shared_ptr<AmountListener> listener = std::make_shared<AmountListener>();
};

}  // namespace

TEST_F(DonateRowsTest, PaymentRowsFollowTheConfigurationOrderAndTheFirstIsChosen) {
    const std::string alipayOff = R"({"key": "ALI_PAY_SUPPORTED", "value": "0"})";
    const std::string other = R"({"key": "UNION_PAY_SUPPORTED", "value": "1"})";
    struct Case {
        std::vector<std::string> entries;
        bool weixinInstalled;
        std::vector<std::pair<std::string, bool>> rows;
    };
    // Rows follow the configuration order, and the first row is selected. WeChat is left out when
    // it is not installed, even if configured. A repeated entry gives a repeated row. Switched-off
    // entries, unknown keys and an empty list give no row.
    const std::vector<Case> cases = {
        {{alipay, weixin}, true, {{"支付宝", true}, {"微信支付", false}}},
        {{weixin, alipay}, true, {{"微信支付", true}, {"支付宝", false}}},
        {{weixin, alipay}, false, {{"支付宝", true}}},
        {{alipay, alipay}, true, {{"支付宝", true}, {"支付宝", false}}},
        {{alipayOff, other, weixin}, true, {{"微信支付", true}}},
        {{alipayOff, other}, true, {}},
        {{}, true, {}},
    };
    for (const auto& c : cases) {
        // The install flag is set before the view model is built, since the rows are decided when
        // it is constructed.
        WXApi::setWXAppInstalled(c.weixinInstalled);
        auto model = viewModelFor(c.entries);
        SCOPED_TRACE(testing::PrintToString(c.rows));
        EXPECT_EQ(rowsOf(*model), c.rows);
        // The current pay type is the first row object itself, compared by pointer, or null when
        // there are no rows.
        EXPECT_EQ(model->currentPayType, model->payTypes.empty() ? nullptr : model->payTypes.front());
        for (const auto& row : model->payTypes) {
            EXPECT_TRUE(row->icon);
            EXPECT_TRUE(row->model);
        }
        // These defaults do not depend on the configuration. The count starts at 5 while the total
        // starts at 1 with "1元"; the screen tests show the total following the count once the
        // amount row is shown.
        EXPECT_EQ(model->countModel->count, 5);
        EXPECT_EQ(model->amountModel->amount, 1);
        EXPECT_EQ(model->amountModel->price, "1元");
        EXPECT_EQ(model->projectCellModel->title, "助学计划");
    }
}

TEST_F(DonateRowsTest, PlusAndMinusStepByFiveAndNeverGoBelowFive) {
    auto cell = amountRow();
    EXPECT_EQ(listener->reported, std::vector<int64_t>{5}) << "configuring reports the amount at once";
    EXPECT_EQ(fieldOf(*cell)->text(), "5");
    EXPECT_EQ(cell->priceL->text(), "5元");

    // Minus at 5 stays at 5, yet that amount is still reported; every step also rewrites the field
    // with the new count.
    const std::vector<std::pair<std::string, int64_t>> steps = {
        {"-", 5}, {"+", 10}, {"+", 15}, {"-", 10}, {"-", 5}, {"-", 5},
    };
    for (const auto& [button, expected] : steps) {
        ASSERT_TRUE(tapStep(cell, button));
        EXPECT_EQ(cell->model->count, expected) << button;
        EXPECT_EQ(listener->reported.back(), expected);
        EXPECT_EQ(fieldOf(*cell)->text(), std::to_string(expected));
    }
    // Setting the count directly and calling minus skips the buttons: 12 gives 7, and then 7 would
    // give 2, below the floor, so it becomes 5.
    cell->model->count = 12;
    cell->minus();
    EXPECT_EQ(cell->model->count, 7);
    cell->minus();
    EXPECT_EQ(cell->model->count, 5);
    // From 3, minus gives 5, so the floor is applied even when it raises the amount.
    cell->model->count = 3;
    cell->minus();
    EXPECT_EQ(cell->model->count, 5) << "a typed amount below the step becomes 5, even upwards";
}

TEST_F(DonateRowsTest, ThePlusAndMinusButtonsSaturateAtTheEndsOfTheRange) {
    // max minus 2 plus 5 would overflow, so plus stops at the largest int64_t, and the price label
    // writes all of its digits.
    auto top = amountRow(std::numeric_limits<int64_t>::max() - 2);
    top->plus();
    EXPECT_EQ(top->model->count, std::numeric_limits<int64_t>::max());
    EXPECT_EQ(top->priceL->text(), "9223372036854775807元");
    // min plus 2 minus 5 would overflow downwards; the result still lands on the floor of 5.
    auto bottom = amountRow(std::numeric_limits<int64_t>::min() + 2);
    bottom->minus();
    EXPECT_EQ(bottom->model->count, 5);
}

TEST_F(DonateRowsTest, TypingRewritesTheFieldFromTheAmountAndEndingFixesAnythingBelowOne) {
    struct Case {
        std::string typed;  // after clearing the field
        int64_t whileEditing;
        std::string fieldShows;
        int64_t afterEditing;
    };
    // While editing, the count is the typed text read as an integer. Leading zeros go ("007" gives
    // 7), and text that is not a whole number gives 0, whether it holds a letter ("12a") or is too
    // large for int64_t. A negative number stays while editing. When editing ends, anything below
    // 1 becomes 1, so empty, "12a" and "-3" all end as 1.
    const std::vector<Case> cases = {
        {"", 0, "0", 1},
        {"007", 7, "7", 7},
        {"123", 123, "123", 123},
        {"12a", 0, "0", 1},
        {"99999999999999999999", 0, "0", 1},
        {"-3", -3, "-3", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("typed \"" + c.typed + "\"");
        auto cell = amountRow();
        auto field = fieldOf(*cell);
        field->becomeFirstResponder();
        // Clearing the field counts as a change: the field is rewritten to "0" and 0 is reported
        // at once.
        field->clearFromUser();
        EXPECT_EQ(field->text(), "0") << "a cleared field shows 0";
        EXPECT_EQ(listener->reported.back(), 0);
        // The field is rewritten after every character, so type the whole text as one entry.
        if (!c.typed.empty()) field->replaceFromUser(NSRange{0, 1}, c.typed);
        EXPECT_EQ(cell->model->count, c.whileEditing);
        EXPECT_EQ(field->text(), c.fieldShows);
        // The price label follows the count while the keyboard is still up.
        EXPECT_EQ(cell->priceL->text(), std::to_string(c.whileEditing) + "元");
        // Resigning first responder applies the floor of 1 and reports the corrected amount.
        field->resignFirstResponder();
        EXPECT_EQ(cell->model->count, c.afterEditing);
        EXPECT_EQ(listener->reported.back(), c.afterEditing);
        EXPECT_EQ(field->text(), std::to_string(c.afterEditing));
    }
}

TEST_F(DonateRowsTest, TheAmountRowOnlyListensToItsOwnField) {
    auto first = amountRow();
    auto second = amountRow(20);
    // Typing "0" after the "20" shown makes 200 in the second row, while the first row keeps 5, so
    // each row reacts only to its own field.
    EXPECT_TRUE(host->typeText(fieldOf(*second), "0"));
    EXPECT_EQ(second->model->count, 200);
    EXPECT_EQ(first->model->count, 5);
    EXPECT_EQ(fieldOf(*first)->keyboardType(), UIKeyboardType::NumberPad);
}

TEST_F(DonateRowsTest, APaymentTypeRowTicksItsBoxOnlyWhenChosen) {
    // Builds the scene without an owner and keeps the last table among the root's subviews as the
    // source of prototype cells.
    auto root = DonateScene::makeView(nullptr);
    std::shared_ptr<UITableView> prototypes;
    for (const auto& subview : root->subviews())
        if (auto found = std::dynamic_pointer_cast<UITableView>(subview)) prototypes = found;
    ASSERT_TRUE(prototypes);
    auto cell = std::dynamic_pointer_cast<PayTypeCell>(
        prototypes->dequeueReusableCellWithIdentifier(PayTypeCell::kReuseIdentifier));
    ASSERT_TRUE(cell);
    PayTypeCellModel model(UIImage::imageNamed("alipay_icon.png"), "支付宝");
    // A freshly built model is not selected, so the box shows the empty check image.
    cell->configureCell(model);
    EXPECT_EQ(cell->iconV->image(), UIImage::imageNamed("alipay_icon.png"));
    EXPECT_EQ(cell->titleL->text(), "支付宝");
    EXPECT_EQ(cell->checkBoxV->image(), UIImage::imageNamed("check_box.png"));
    model.selected = true;
    cell->configureCell(model);
    EXPECT_EQ(cell->checkBoxV->image(), UIImage::imageNamed("check_box_selected.png"));
    // Proves the selected image really loaded, since the equality above would also pass if both
    // sides were null.
    EXPECT_TRUE(cell->checkBoxV->image());
}
