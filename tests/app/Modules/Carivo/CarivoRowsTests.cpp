/*
 * Checks the category row cell and the summary header on their own, with no server. rowOf builds a
 * row model of numbered categories, and the fixture configures one shared cell with it at a chosen
 * width. Helpers split the cell's content view into its buttons and the other views, which are the
 * separators. The tests pin four equal slots per row, a hairline one device pixel wide, a reused
 * cell dropping its last row, taps reaching the callback only once it is set, and the header's
 * placeholder and filled texts.
 */
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "Common/ProjectCategoryItem.h"
#include "Modules/Carivo/CarivoCategoryCell.h"
#include "Modules/Carivo/CarivoCategoryCellModel.h"
#include "Modules/Carivo/CarivoHeaderView.h"
#include "Modules/Carivo/CarivoHeaderViewModel.h"
#include "Testing/TestHost.h"
#include "UIKit/UIButton.h"
#include "UIKit/UILabel.h"
#include "UIKit/UIScreen.h"
#include "support/AppTestCase.h"

namespace {

// Builds a row model whose categories are named C1, C2 and so on, each title carrying the same
// index. A count of 0 gives an empty row, and counts above four let the tests check that the cell
// shows no more than four.
std::shared_ptr<CarivoCategoryCellModel> rowOf(int count) {
    auto model = std::make_shared<CarivoCategoryCellModel>();
    for (int index = 1; index <= count; ++index)
        model->categorys.push_back(
            ProjectCategoryItem::create("C" + std::to_string(index), "类" + std::to_string(index)));
    return model;
}

class CarivoRowsTest : public CarivoTestCase {
protected:
    void TearDown() override {
        // Puts the screen scale back, since TheHairlineIsOneDevicePixel sets it to 3, before the
        // base teardown runs.
        UIScreen::resetForTesting();
        CarivoTestCase::TearDown();
    }

    // Configures the fixture's single cell again on each call and returns it, so successive calls
    // exercise reuse. The default width of 320 makes each of four slots 80 points wide.
    std::shared_ptr<CarivoCategoryCell> configured(int categories, double width = 320) {
        cell->configure(*rowOf(categories), width);
        return cell;
    }
    std::vector<std::shared_ptr<UIButton>> buttons() const {
        // Buttons come back in subview order, which the tests read as left to right.
        return TestHost::findViews<UIButton>(cell->contentView());
    }
    // The content view's subviews that are not buttons: the separator lines.
    std::vector<std::shared_ptr<UIView>> lines() const {
        std::vector<std::shared_ptr<UIView>> found;
        for (const auto& view : cell->contentView()->subviews())
            if (!std::dynamic_pointer_cast<UIButton>(view)) found.push_back(view);
        return found;
    }

    // One cell per test, built with the identifier a table reuses, so configure runs on a cell as
    // a table would hand it out.
    std::shared_ptr<CarivoCategoryCell> cell =
        std::make_shared<CarivoCategoryCell>(UITableViewCellStyle::Default, CarivoCategoryCell::kReuseIdentifier);
};

}  // namespace

TEST_F(CarivoRowsTest, FourButtonsShareTheWidthWithHairlinesBetweenThem) {
    configured(4);
    const auto shown = buttons();
    ASSERT_EQ(shown.size(), 4u);
    for (size_t index = 0; index < 4; ++index) {
        // With width 320 and four slots, each button is 320 / 4 = 80 wide, so button 2 starts at x
        // = 160. The row is 45 high.
        EXPECT_EQ(shown[index]->frame(), CGRectMake(80.0 * static_cast<double>(index), 0, 80, 45)) << index;
        EXPECT_EQ(shown[index]->currentTitle(), "类" + std::to_string(index + 1));
    }
    const auto separators = lines();
    ASSERT_EQ(separators.size(), 3u);
    // Each separator ends at the next slot's edge: 80 − 0.5 = 79.5, then 159.5 and 239.5. Each is
    // 0.5 wide, one device pixel on the default test screen, and inset 5 from top and bottom of
    // the 45-point row (5 + 35 + 5).
    const double xs[] = {79.5, 159.5, 239.5};
    for (size_t index = 0; index < 3; ++index)
        EXPECT_EQ(separators[index]->frame(), CGRectMake(xs[index], 5, 0.5, 35)) << index;
    EXPECT_EQ(cell->selectionStyle(), UITableViewCellSelectionStyle::None);
    EXPECT_DOUBLE_EQ(CarivoCategoryCell::cellHeight, 45);
}

TEST_F(CarivoRowsTest, PartialRowsLeaveTheRestEmptyAndExtraCategoriesAreNotShown) {
    struct Case {
        int categories;
        size_t buttons;
        size_t lines;
    };
    // Each case lists categories, expected buttons and expected separators. Five categories still
    // give 4 buttons and 3 lines because a row holds four, and 0 gives none of either.
    for (const Case& entry : std::vector<Case>{{1, 1, 0}, {3, 3, 2}, {5, 4, 3}, {0, 0, 0}}) {
        configured(4);  // a reused cell keeps nothing of its last row
        configured(entry.categories);
        EXPECT_EQ(buttons().size(), entry.buttons) << entry.categories;
        EXPECT_EQ(lines().size(), entry.lines) << entry.categories;
        // The first button keeps its quarter-width slot even when fewer than four are shown, so a
        // partial row leaves its right side empty rather than stretching.
        if (entry.buttons > 0) {
            EXPECT_EQ(buttons().front()->frame(), CGRectMake(0, 0, 80, 45));
        }
    }
}

TEST_F(CarivoRowsTest, TheHairlineIsOneDevicePixel) {
    // At scale 3 a hairline is 1/3 point. Width 375 gives two of four 93.75-point slots, so the
    // single line ends at the second button's edge, 93.75 − 1/3.
    UIScreen::mainScreen()->setScale(3);
    configured(2, 375);
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_NEAR(lines()[0]->frame().size.width, 1.0 / 3, 1e-9);
    EXPECT_NEAR(lines()[0]->frame().origin.x, 93.75 - 1.0 / 3, 1e-9);
    EXPECT_DOUBLE_EQ(buttons()[1]->frame().origin.x, 93.75);
}

TEST_F(CarivoRowsTest, AButtonHandsItsCategoryToTheCallbackOnlyWhenOneIsSet) {
    configured(3);
    std::vector<std::string> tapped;
    buttons()[2]->sendActionsForControlEvents(UIControlEventTouchUpInside);  // no callback yet: nothing
    // The callback receives the category model itself. Recording its name in the order C3 then C1
    // shows each button is bound to its own category.
    cell->categoryButtonClickCallBack = [&](const std::shared_ptr<ProjectCategoryItem>& category) {
        tapped.push_back(category->name);
    };
    buttons()[2]->sendActionsForControlEvents(UIControlEventTouchUpInside);
    buttons()[0]->sendActionsForControlEvents(UIControlEventTouchUpInside);
    EXPECT_EQ(tapped, (std::vector<std::string>{"C3", "C1"}));

    // An empty title still reports its category.
    auto untitled = std::make_shared<CarivoCategoryCellModel>();
    untitled->categorys.push_back(ProjectCategoryItem::create("EMPTY", ""));
    // Configuring again replaces the three buttons, so index 0 is now the untitled one.
    cell->configure(*untitled, 320);
    buttons()[0]->sendActionsForControlEvents(UIControlEventTouchUpInside);
    EXPECT_EQ(tapped.back(), "EMPTY");
}

TEST_F(CarivoRowsTest, TheHeaderShowsItsModelsTexts) {
    struct Case {
        std::shared_ptr<CarivoHeaderViewModel> model;
        std::vector<std::string> texts;
    };
    // The default model fills every label with the placeholder plus each label's fixed prefix or
    // suffix. A filled model shows its strings as given, the amount unchanged.
    const std::vector<Case> cases = {
        {std::make_shared<CarivoHeaderViewModel>(), {"--", "--笔", "￥--", "截止：--"}},
        {std::make_shared<CarivoHeaderViewModel>("128", "3456", "98765.40", "2016-10-01"),
         {"128", "3456笔", "￥98765.40", "截止：2016-10-01"}},
    };
    // The four labels are created here and attached by raw pointer. The shared pointers held in
    // this scope keep them alive while the header uses them.
    auto header = std::make_shared<CarivoHeaderView>();
    auto projects = UILabel::create(), payments = UILabel::create(), price = UILabel::create(),
         date = UILabel::create();
    header->projectCountL = projects.get();
    header->totalPaymentCountL = payments.get();
    header->totalPriceL = price.get();
    header->lastUpdateDateLL = date.get();
    for (const Case& entry : cases) {
        // The same header is configured twice, so the second case also checks that configure
        // overwrites every label.
        header->configure(*entry.model);
        EXPECT_EQ((std::vector<std::string>{projects->text(), payments->text(), price->text(), date->text()}),
                  entry.texts);
    }
}
