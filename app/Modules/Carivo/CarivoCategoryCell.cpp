/*
 * Lays out up to kMaximumCategoryCount category buttons side by side, each a quarter of the cell
 * width, with a thin separator between neighbours. It reports the category of a tapped button
 * through categoryButtonClickCallBack. configure rebuilds all of this on every call.
 */
#include "Modules/Carivo/CarivoCategoryCell.h"

#include "Common/AppTheme.h"
#include "Common/CellEdge.h"
#include "Common/ProjectCategoryItem.h"
#include "Common/UIKitHelpers.h"
#include "Foundation/WeakBind.h"
#include "Modules/Carivo/CarivoCategoryCellModel.h"
#include "UIKit/UIButton.h"
#include "UIKit/UILabel.h"

namespace {
constexpr double kTitleInset = 4;
}  // namespace

// A category button: it knows the category it stands for.
class CarivoCategoryCell::CategoryButton : public UIButton {
public:
    using UIButton::UIButton;
    std::shared_ptr<ProjectCategoryItem> categoryItem;
};

CarivoCategoryCell::CarivoCategoryCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier) {
    // The cell itself shows no selection; taps are handled by its buttons.
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    applyCommonTableEdge(*this);
}

void CarivoCategoryCell::configure(const CarivoCategoryCellModel& model, double cellWidth) {
    auto content = contentView();
    const auto previous = content->subviews();
    // A reused cell still holds the previous row's buttons and lines, so all subviews are removed
    // before the new ones are added.
    for (const auto& view : previous) view->removeFromSuperview();

    const double hairline = AppTheme::commonLineW();
    const double width = cellWidth * 0.25;
    const size_t count = std::min(model.categorys.size(), kMaximumCategoryCount);
    CGRect frame = CGRectMake(0, 0, width, cellHeight);
    for (size_t index = 0; index < count; ++index) {
        addButton(model.categorys[index], frame);
        if (index + 1 < count) {
            // Each button except the last gets a separator at its right edge. In a 320-point cell
            // each button is 80 wide, so with a 1-point hairline and four buttons the lines sit at
            // x 79, 159 and 239.
            auto line = UIView::create(CGRectMake(frame.origin.x + width - hairline, kSeparatorMargin, hairline,
                                                  cellHeight - 2 * kSeparatorMargin));
            line->setBackgroundColor(colorWithHexValue(kSeparatorColor));
            content->addSubview(line);
        }
        frame.origin.x += width;
    }
}

void CarivoCategoryCell::addButton(const std::shared_ptr<ProjectCategoryItem>& category, CGRect frame) {
    auto button = std::make_shared<CategoryButton>(frame);
    // A null category gets an empty title, and categoryButtonClick ignores its taps.
    button->setTitle(category ? category->title : "", UIControlStateNormal);
    button->setTitleColor(AppTheme::darkTextColor(), UIControlStateNormal);
    button->titleLabel()->setFont(defaultFont(14));
    // A name too long for its quarter keeps its start and ends with an ellipsis clear of the separators.
    button->titleLabel()->setLineBreakMode(NSLineBreakMode::ByTruncatingTail);
    button->setContentEdgeInsets(UIEdgeInsetsMake(0, kTitleInset, 0, kTitleInset));
    button->categoryItem = category;
    contentView()->addSubview(button);
    button->addTarget(weakBind(this,
                               [](CarivoCategoryCell& self, UIControl& control) {
                                   if (auto* tapped = dynamic_cast<CategoryButton*>(&control))
                                       self.categoryButtonClick(*tapped);
                               }),
                      UIControlEventTouchUpInside);
}

void CarivoCategoryCell::categoryButtonClick(CategoryButton& button) {
    // Nothing is reported for a button without a category, or while no call-back is set.
    if (!button.categoryItem || !categoryButtonClickCallBack) return;
    categoryButtonClickCallBack(button.categoryItem);
}
