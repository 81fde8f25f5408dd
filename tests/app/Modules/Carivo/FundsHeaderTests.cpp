/*
 * Checks how OrganizationFundsHeaderView lays out fund buttons as a table header and reports taps
 * on them. fundsNamed builds a header model whose funds get the ids F1, F2, … in list order. SetUp
 * installs FixedTextMeasurer so text widths are predictable, and TearDown removes it. configure
 * installs the header on a 320-point table, records each tapped id in tapped, and returns the
 * installed header. Layout tests first copy the caption's measured height into captionHeight,
 * because firstRowTop derives the first button row from it.
 */
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "Common/Request/OrganizationModel.h"
#include "Modules/Carivo/OrganizationFundsButton.h"
#include "Modules/Carivo/OrganizationFundsButtonModel.h"
#include "Modules/Carivo/OrganizationFundsHeaderView.h"
#include "Modules/Carivo/OrganizationFundsHeaderViewModel.h"
#include "Testing/TestHost.h"
#include "UIKit/FixedTextMeasurer.h"
#include "UIKit/UILabel.h"
#include "UIKit/UITableView.h"
#include "support/AppTestCase.h"

namespace {

using Fund = OrganizationModel::Data::Fund;

// With the fixed metrics every CJK character of a fund's title is 15 points wide, so a four-character
// title is 60 points wide and its button 80; the 14-point caption is 16.8 points high.
std::shared_ptr<OrganizationFundsHeaderViewModel> fundsNamed(const std::vector<std::string>& names) {
    std::vector<std::shared_ptr<Fund>> funds;
    for (size_t index = 0; index < names.size(); ++index) {
        auto fund = std::make_shared<Fund>();
        // Ids are one-based, so the second button is expected to report F2.
        fund->id = "F" + std::to_string(index + 1);
        fund->name = names[index];
        funds.push_back(fund);
    }
    return std::make_shared<OrganizationFundsHeaderViewModel>(funds);
}

class FundsHeaderTest : public CarivoTestCase {
protected:
    void SetUp() override {
        CarivoTestCase::SetUp();
        TextMeasurer::setShared(std::make_shared<FixedTextMeasurer>());
    }
    void TearDown() override {
        TextMeasurer::setShared(nullptr);
        CarivoTestCase::TearDown();
    }

    std::shared_ptr<OrganizationFundsHeaderView> configure(const std::vector<std::string>& names) {
        OrganizationFundsHeaderView::configureToTableView(*table, fundsNamed(names),
                                                          [this](const std::string& id) { tapped.push_back(id); });
        // The cast gives null when no header is installed.
        return std::dynamic_pointer_cast<OrganizationFundsHeaderView>(table->tableHeaderView());
    }
    static std::vector<CGRect> buttonFrames(const std::shared_ptr<UIView>& header) {
        std::vector<CGRect> frames;
        // The expectations assume findViews returns the buttons in fund order.
        for (const auto& button : TestHost::findViews<OrganizationFundsButton>(header))
            frames.push_back(button->frame());
        return frames;
    }
    // A 15-point top margin, then the caption, then a 10-point gap: with the default 16.8-point
    // caption the first row starts at 41.8.
    double firstRowTop() const { return 15 + captionHeight + 10; }

    std::shared_ptr<UITableView> table = std::make_shared<UITableView>(CGRectMake(0, 0, 320, 480));
    std::vector<std::string> tapped;
    // A starting value only; layout tests overwrite it with the caption's measured height before
    // calling firstRowTop.
    double captionHeight = 16.8;
};

}  // namespace

TEST_F(FundsHeaderTest, OneFundGivesTheCaptionAndOneButtonBelowIt) {
    auto header = configure({"助学基金"});
    ASSERT_TRUE(header);
    const auto captions = TestHost::findViews<UILabel>(header);
    ASSERT_FALSE(captions.empty());
    const auto& caption = captions.front();
    EXPECT_EQ(caption->text(), "旗下基金");
    captionHeight = caption->frame().size.height;
    EXPECT_DOUBLE_EQ(caption->frame().origin.x, 15);
    EXPECT_NEAR(caption->frame().origin.y, 15, 1e-9);
    // Four 14-point caption characters at 14 points each give 4 × 14 = 56.
    EXPECT_DOUBLE_EQ(caption->frame().size.width, 56);
    EXPECT_NEAR(captionHeight, 16.8, 0.5);

    // One 80-point button sits at the left margin. With the default caption the header is 41.8 +
    // 25 + 15 = 81.8 points high.
    EXPECT_EQ(buttonFrames(header), std::vector<CGRect>{CGRectMake(15, firstRowTop(), 80, 25)});
    EXPECT_EQ(header->frame(), CGRectMake(0, 0, 320, firstRowTop() + 25 + 15));
    const auto button = TestHost::findViews<OrganizationFundsButton>(header).front();
    EXPECT_EQ(button->currentTitle(), "助学基金");
    EXPECT_EQ(button->responseInsets(), UIEdgeInsetsZero);
    EXPECT_TRUE(button->currentBackgroundImage());
}

TEST_F(FundsHeaderTest, ButtonsWrapAtTheTableWidthAndTheHeaderGrowsByARowPitch) {
    // 80-point buttons 10 apart: three fit between 15 and 305, the fourth starts a new row.
    auto header = configure({"一二三四", "一二三四", "一二三四", "一二三四", "一二三四"});
    ASSERT_TRUE(header);
    captionHeight = TestHost::findViews<UILabel>(header).front()->frame().size.height;
    const double top = firstRowTop();
    EXPECT_EQ(buttonFrames(header), (std::vector<CGRect>{CGRectMake(15, top, 80, 25), CGRectMake(105, top, 80, 25),
                                                         CGRectMake(195, top, 80, 25), CGRectMake(15, top + 35, 80, 25),
                                                         CGRectMake(105, top + 35, 80, 25)}));
    // The second row lies one 35-point pitch lower (25 of height plus a 10 gap), followed by a
    // 15-point bottom margin.
    EXPECT_DOUBLE_EQ(header->frame().size.height, top + 35 + 25 + 15);
}

TEST_F(FundsHeaderTest, ATitleTooWideForARowGetsARowOfItsOwn) {
    std::string longName;
    for (int index = 0; index < 25; ++index) longName += "长";  // 375 + 20 points: more than 320 - 30
    auto header = configure({"短", longName, "短"});
    ASSERT_TRUE(header);
    captionHeight = TestHost::findViews<UILabel>(header).front()->frame().size.height;
    const double top = firstRowTop();
    // A one-character title gives a 35-point button (15 + 20). The long title is clamped to 290,
    // the table width less both 15-point margins. Nothing fits beside a 290-point button, so each
    // of the three buttons gets a row of its own.
    EXPECT_EQ(buttonFrames(header), (std::vector<CGRect>{CGRectMake(15, top, 35, 25), CGRectMake(15, top + 35, 290, 25),
                                                         CGRectMake(15, top + 70, 35, 25)}));
}

// A null model or an empty fund list leaves the table untouched, so an earlier header survives
// such calls. Every non-empty call installs a new view.
TEST_F(FundsHeaderTest, NoModelOrNoFundsLeavesTheTablesHeaderAsItIs) {
    OrganizationFundsHeaderView::configureToTableView(*table, nullptr, nullptr);
    EXPECT_FALSE(table->tableHeaderView());
    configure({});
    EXPECT_FALSE(table->tableHeaderView());

    auto earlier = configure({"助学基金"});
    configure({});
    OrganizationFundsHeaderView::configureToTableView(*table, nullptr, nullptr);
    EXPECT_EQ(table->tableHeaderView(), earlier);
    auto later = configure({"医疗基金"});
    EXPECT_NE(later, earlier) << "every call builds a new header";
}

TEST_F(FundsHeaderTest, ATapReportsTheFundsIdentifierAndWithoutCallbackNothing) {
    auto header = configure({"甲基金", "乙基金"});
    const auto buttons = TestHost::findViews<OrganizationFundsButton>(header);
    ASSERT_EQ(buttons.size(), 2u);
    // Tapping in reverse order shows that each button reports its own fund's id, recorded in tap
    // order.
    buttons[1]->sendActionsForControlEvents(UIControlEventTouchUpInside);
    buttons[0]->sendActionsForControlEvents(UIControlEventTouchUpInside);
    EXPECT_EQ(tapped, (std::vector<std::string>{"F2", "F1"}));

    // With a null callback the tap is dropped, so tapped keeps its two entries.
    OrganizationFundsHeaderView::configureToTableView(*table, fundsNamed({"丙基金"}), nullptr);
    TestHost::findViews<OrganizationFundsButton>(table->tableHeaderView())
        .front()
        ->sendActionsForControlEvents(UIControlEventTouchUpInside);
    EXPECT_EQ(tapped.size(), 2u);
    // buttonWidth is the title width plus 20: 4 × 15 + 20 = 80.
    EXPECT_DOUBLE_EQ(OrganizationFundsButton::buttonWidth("一二三四"), 80);
}
