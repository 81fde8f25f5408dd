/*
 * Builds the amount row in code and registers that builder under the row's nib name, so that
 * loading the nib by that name yields the row. buildDonateCountCell makes a prototype cell at the
 * shared row height. It lays out the caption, minus button, field, plus button and price label
 * from left to right with a running x. It then fills the cell's raw-pointer outlets and binds the
 * two buttons to the cell's plus and minus. The content view holds every subview, so the outlets
 * stay valid for as long as that view tree does.
 */
#include "Modules/Donate/DonateCountCellNib.h"

#include "Common/AppTheme.h"
#include "Common/UIKitHelpers.h"
#include "Common/Views/PrototypeCell.h"
#include "Foundation/WeakBind.h"
#include "Modules/Donate/DonateCountCell.h"
#include "Modules/Donate/DonateRowMetrics.h"
#include "UIKit/UIButton.h"
#include "UIKit/UILabel.h"
#include "UIKit/UINib.h"
#include "UIKit/UITextField.h"

namespace {

// Buttons and field share this height, so they sit on one line: (44 - 30) / 2 = 7 points from the
// top.
constexpr double kStepperSide = 30;
constexpr double kFieldWidth = 72;
constexpr double kGap = 4;

// Gives the buttons and the field the same thin rounded outline in the theme's line colour.
void drawBorder(UIView& view) {
    view.layer().borderWidth = 1;
    view.layer().borderColor = AppTheme::defaultLineColor();
    view.layer().cornerRadius = 3;
}

std::shared_ptr<UIButton> makeStepButton(const std::string& title, CGRect frame) {
    auto button = UIButton::buttonWithType(UIButtonType::Custom);
    button->setFrame(frame);
    button->setTitle(title, UIControlStateNormal);
    button->setTitleColor(AppTheme::darkTextColor(), UIControlStateNormal);
    button->titleLabel()->setFont(defaultFont(18));
    drawBorder(*button);
    return button;
}

// The owner argument is ignored, and the only object returned is the cell.
UINib::Objects buildDonateCountCell(const std::shared_ptr<NSObject>&) {
    auto cell = PrototypeCell::make<DonateCountCell>(DonateCountCell::kReuseIdentifier, kDonateRowHeight);
    auto content = cell->contentView();
    const double stepperTop = (kDonateRowHeight - kStepperSide) / 2;

    auto title = makeLabel(AppTheme::darkTextColor(), defaultFont(15));
    title->setFrame(CGRectMake(kDonateMargin, 0, 70, kDonateRowHeight));
    title->setText("支持金额");

    // With margin 15 the positions run: minus at 89, field at 89 + 34 = 123, plus at 123 + 76 =
    // 199, and the price label from 199 + 34 = 233 to the right margin.
    double x = kDonateMargin + 70 + kGap;
    auto minus = makeStepButton("-", CGRectMake(x, stepperTop, kStepperSide, kStepperSide));
    x += kStepperSide + kGap;
    auto field = UITextField::create(CGRectMake(x, stepperTop, kFieldWidth, kStepperSide));
    field->setFont(defaultFont(15));
    field->setTextColor(AppTheme::darkTextColor());
    field->setTextAlignment(NSTextAlignment::Center);
    drawBorder(*field);
    x += kFieldWidth + kGap;
    auto plus = makeStepButton("+", CGRectMake(x, stepperTop, kStepperSide, kStepperSide));
    x += kStepperSide + kGap;

    auto price = makeLabel(AppTheme::darkTextColor(), defaultFont(15), NSTextAlignment::Right);
    price->setFrame(CGRectMake(x, 0, kDonateCellWidth - kDonateMargin - x, kDonateRowHeight));
    // Only the price label stretches when the cell widens; the caption, buttons and field keep
    // fixed positions.
    price->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);

    for (const std::shared_ptr<UIView>& view :
         std::initializer_list<std::shared_ptr<UIView>>{title, minus, field, plus, price})
        content->addSubview(view);
    // The outlets are plain pointers; the content view's subviews keep these views alive.
    cell->titleL = title.get();
    cell->priceL = price.get();
    cell->countTf = field.get();

    // A tap on either button runs the cell's plus or minus through weakBind on the cell.
    plus->addTarget(weakBind(cell, [](DonateCountCell& self, UIControl&) { self.plus(); }),
                    UIControlEventTouchUpInside);
    minus->addTarget(weakBind(cell, [](DonateCountCell& self, UIControl&) { self.minus(); }),
                     UIControlEventTouchUpInside);
    return {cell};
}

}  // namespace

void registerDonateCountCellNib() { UINib::registerNib(DonateCountCell::kNibName, buildDonateCountCell); }
