/*
 * Lays out the organization screen's funds header in code. configureToTableView creates the view
 * at the table's width and places the caption. It then flows one button per fund left to right,
 * starting a new row whenever a button would cross the right margin. The last row fixes the
 * header's height before the view becomes the table's header, and each button's tap goes through
 * reportTap to fundButtonClick.
 */
#include "Modules/Carivo/OrganizationFundsHeaderView.h"

#include <algorithm>

#include "Common/AppTheme.h"
#include "Common/UIKitHelpers.h"
#include "Foundation/WeakBind.h"
#include "Modules/Carivo/OrganizationFundsButton.h"
#include "Modules/Carivo/OrganizationFundsButtonModel.h"
#include "Modules/Carivo/OrganizationFundsHeaderViewModel.h"
#include "UIKit/UIColor.h"
#include "UIKit/UILabel.h"
#include "UIKit/UITableView.h"

void OrganizationFundsHeaderView::configureToTableView(UITableView& tableView,
                                                       const std::shared_ptr<OrganizationFundsHeaderViewModel>& model,
                                                       std::function<void(const std::string& fundId)> fundButtonClick) {
    if (!model || model->funds.empty()) return;
    const double width = tableView.bounds().size.width;
    auto header = std::make_shared<OrganizationFundsHeaderView>(CGRectMake(0, 0, width, 0));
    header->setBackgroundColor(UIColor::clearColor());
    header->fundButtonClick = std::move(fundButtonClick);
    const auto caption = header->addCaption();

    // Each button is capped at the width between the margins, so a very long name takes a row of
    // its own and its title is truncated inside it.
    const double widest = width - 2 * kMargin;
    double x = kMargin;
    double y = CGRectGetMaxY(caption->frame()) + kCaptionSpacing;
    for (const auto& buttonModel : model->funds) {
        const double buttonWidth = std::min(OrganizationFundsButton::buttonWidth(buttonModel->title), widest);
        // Example on a 375-point table: the right limit is 360. A button at x 300 that is 70 wide
        // would reach 370, so it moves to x 15 and y grows by 35, leaving 10 points between
        // 25-point rows.
        if (x + buttonWidth > width - kMargin) {
            x = kMargin;
            y += kRowPitch;
        }
        auto button = OrganizationFundsButton::newIntance(buttonModel);
        // One handler serves every button: it casts the sending control back to
        // OrganizationFundsButton to find which fund was tapped.
        button->addTarget(weakBind(header.get(),
                                   [](OrganizationFundsHeaderView& self, UIControl& control) {
                                       if (auto* tapped = dynamic_cast<OrganizationFundsButton*>(&control))
                                           self.reportTap(*tapped);
                                   }),
                          UIControlEventTouchUpInside);
        header->addSubview(button);
        button->setFrame(CGRectMake(x, y, buttonWidth, kButtonHeight));
        x += buttonWidth + kButtonSpacing;
    }
    // The height is the last row's top plus the button height and the bottom margin. With a
    // caption of height h, a single row gives 15 + h + 10 + 25 + 15.
    header->setFrame(CGRectMake(0, 0, width, y + kButtonHeight + kMargin));
    tableView.setTableHeaderView(header);
}

std::shared_ptr<UILabel> OrganizationFundsHeaderView::addCaption() {
    auto caption = makeLabel(AppTheme::darkTextColor(), defaultFont(14));
    caption->setText("旗下基金");
    caption->sizeToFit();
    const CGSize size = caption->frame().size;
    // The caption sits at the top-left margin at its fitted size, and its bottom decides where the
    // first button row starts.
    caption->setFrame(CGRectMake(kMargin, kMargin, size.width, size.height));
    addSubview(caption);
    return caption;
}

void OrganizationFundsHeaderView::reportTap(OrganizationFundsButton& button) {
    // A button without a model, or a header without a callback, ignores the tap. The button
    // model's constructor replaces a missing fund with an empty one, so fund is set.
    if (!button.model || !fundButtonClick) return;
    fundButtonClick(button.model->fund->id);
}
