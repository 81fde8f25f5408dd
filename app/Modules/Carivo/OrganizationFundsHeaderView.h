#pragma once
#include <functional>
#include <memory>
#include <string>

#include "UIKit/UIView.h"

class OrganizationFundsButton;
class OrganizationFundsHeaderViewModel;
class UILabel;
class UITableView;

// The organization screen's table header: the caption "旗下基金" and one button per fund, left to right
// in rows that wrap at the table's width. A tap on a button reports the fund's identifier.
class OrganizationFundsHeaderView : public UIView {
public:
    static constexpr double kMargin = 15;
    static constexpr double kCaptionSpacing = 10;
    static constexpr double kButtonHeight = 25;
    static constexpr double kRowPitch = 35;
    static constexpr double kButtonSpacing = 10;

    using UIView::UIView;

    // Builds a new header for the table's width and makes it the table's header view. Without a model or
    // without funds nothing changes: the table keeps the header it has.
    static void configureToTableView(UITableView& tableView,
                                     const std::shared_ptr<OrganizationFundsHeaderViewModel>& model,
                                     std::function<void(const std::string& fundId)> fundButtonClick);

    std::function<void(const std::string& fundId)> fundButtonClick;

private:
    std::shared_ptr<UILabel> addCaption();
    void reportTap(OrganizationFundsButton& button);
};
