/*
 * Builds the donation screen's storyboard scene in code. registerScene registers the amount row's
 * nib and records makeController and makeView under the "Main" storyboard. makeView makes a
 * screen-sized root holding a grouped table and a fixed-height toolbar that overlaps the table's
 * lower part. It registers builders for three prototype rows, and for a DonateViewController owner
 * it also attaches the footer link and fills the tableView and toolBar outlets. Each row builder
 * makes a 44-point prototype cell, adds labels or image views at margin 15, fills the cell's
 * outlets and returns it through PrototypeCell::woken.
 */
#include "Modules/Donate/DonateScene.h"

#include "Common/AppTheme.h"
#include "Common/UIKitHelpers.h"
#include "Common/Views/PrototypeCell.h"
#include "Foundation/WeakBind.h"
#include "Modules/Donate/DonateCountCellNib.h"
#include "Modules/Donate/DonateRowMetrics.h"
#include "Modules/Donate/DonateTotalAmountCell.h"
#include "Modules/Donate/DonateViewController.h"
#include "Modules/Donate/PayTitleCell.h"
#include "Modules/Donate/PayTypeCell.h"
#include "UIKit/LayoutBuilder.h"
#include "UIKit/UIButton.h"
#include "UIKit/UIImageView.h"
#include "UIKit/UILabel.h"
#include "UIKit/UIScreen.h"
#include "UIKit/UIStoryboard.h"
#include "UIKit/UIToolbar.h"

namespace {

constexpr double kIconSide = 24;
constexpr double kCheckBoxSide = 20;
constexpr double kFooterHeight = 44;

// Adds a label with dark 15-point text and no autoresizing to the cell's content; callers set the
// mask themselves on the labels that must stretch.
std::shared_ptr<UILabel> addDonateLabel(UITableViewCell& cell, CGRect frame, const std::string& text = "",
                                        NSTextAlignment alignment = NSTextAlignment::Left) {
    auto label = PrototypeCell::addLabel(cell, frame, AppTheme::darkTextColor(), defaultFont(15), alignment,
                                         UIViewAutoresizingNone);
    label->setText(text);
    return label;
}

// Aspect-fit keeps the image's proportions inside the square frame it is given.
std::shared_ptr<UIImageView> addImageView(UITableViewCell& cell, CGRect frame) {
    auto imageView = UIImageView::create(frame);
    imageView->setContentMode(UIViewContentMode::ScaleAspectFit);
    cell.contentView()->addSubview(imageView);
    return imageView;
}

template <class Cell>
std::shared_ptr<Cell> makeCell(const std::string& reuseIdentifier) {
    return PrototypeCell::make<Cell>(reuseIdentifier, kDonateRowHeight);
}

std::shared_ptr<UITableViewCell> makePayTitleCell(const std::string& reuseIdentifier) {
    auto cell = makeCell<PayTitleCell>(reuseIdentifier);
    auto title = addDonateLabel(
        *cell, CGRectMake(kDonateMargin, 0, kDonateCellWidth - 2 * kDonateMargin, kDonateRowHeight), "支付方式");
    title->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    cell->titleL = title.get();
    return PrototypeCell::woken(cell);
}

std::shared_ptr<UITableViewCell> makePayTypeCell(const std::string& reuseIdentifier) {
    auto cell = makeCell<PayTypeCell>(reuseIdentifier);
    auto icon =
        addImageView(*cell, CGRectMake(kDonateMargin, (kDonateRowHeight - kIconSide) / 2, kIconSide, kIconSide));
    // The icon spans 15 to 39, so the title starts at 15 + 24 + 10 = 49. The check box starts at
    // width - 35, leaving the title width - 35 - 10 - 49 = width - 94 points.
    const double titleLeft = kDonateMargin + kIconSide + 10;
    const double checkBoxLeft = kDonateCellWidth - kDonateMargin - kCheckBoxSide;
    auto title = addDonateLabel(*cell, CGRectMake(titleLeft, 0, checkBoxLeft - titleLeft - 10, kDonateRowHeight));
    title->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    auto checkBox = addImageView(
        *cell, CGRectMake(checkBoxLeft, (kDonateRowHeight - kCheckBoxSide) / 2, kCheckBoxSide, kCheckBoxSide));
    // When the cell widens, the check box keeps to the right edge and the title's flexible width
    // takes up the change.
    checkBox->setAutoresizingMask(UIViewAutoresizingFlexibleLeftMargin);
    cell->iconV = icon.get();
    cell->titleL = title.get();
    cell->checkBoxV = checkBox.get();
    return PrototypeCell::woken(cell);
}

std::shared_ptr<UITableViewCell> makeTotalAmountCell(const std::string& reuseIdentifier) {
    auto cell = makeCell<DonateTotalAmountCell>(reuseIdentifier);
    // The caption takes 100 points from x = 15, and the price label fills the rest up to width -
    // 15, right-aligned.
    auto title = addDonateLabel(*cell, CGRectMake(kDonateMargin, 0, 100, kDonateRowHeight), "支付总额");
    const double priceLeft = kDonateMargin + 100;
    auto price =
        addDonateLabel(*cell, CGRectMake(priceLeft, 0, kDonateCellWidth - kDonateMargin - priceLeft, kDonateRowHeight),
                       "", NSTextAlignment::Right);
    price->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    cell->titleL = title.get();
    cell->priceL = price.get();
    return PrototypeCell::woken(cell);
}

// A link to the donation statement under the rows.
std::shared_ptr<UIView> makeAgreementFooter(const std::shared_ptr<DonateViewController>& screen, double width) {
    // The footer is 44 points high at the width passed in, and the link covers all of it and
    // stretches with it.
    auto footer = std::make_shared<UIView>(CGRectMake(0, 0, width, kFooterHeight));
    auto link = UIButton::buttonWithType(UIButtonType::Custom);
    link->setFrame(footer->bounds());
    link->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    link->setTitle("《捐助声明》", UIControlStateNormal);
    link->setTitleColor(AppTheme::lightTextColor(), UIControlStateNormal);
    link->titleLabel()->setFont(defaultFont(13));
    // A tap opens the donation statement through the screen's goToDonateAgreement.
    link->addTarget(weakBind(screen, [](DonateViewController& self, UIControl&) { self.goToDonateAgreement(); }),
                    UIControlEventTouchUpInside);
    footer->addSubview(link);
    return footer;
}

}  // namespace

void DonateScene::registerScene() {
    // The table loads this nib by name only after the payment configuration arrives, so it must
    // already be registered by then.
    registerDonateCountCellNib();
    UIStoryboard::registerScene("Main", "DonateViewController", makeController, makeView);
}

std::shared_ptr<UIViewController> DonateScene::makeController() { return std::make_shared<DonateViewController>(); }

std::shared_ptr<UIView> DonateScene::makeView(const std::shared_ptr<UIViewController>& owner) {
    const CGRect bounds = UIScreen::mainScreen()->bounds();
    auto root = std::make_shared<UIView>(bounds);
    root->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);

    // The zero frame is temporary; the constraints below give the table its size.
    auto table = std::make_shared<UITableView>(CGRectZero, UITableViewStyle::Grouped);
    auto bar = UIToolbar::create();
    root->addSubview(table);
    root->addSubview(bar);
    Layout::pinTopToLayoutGuide(table, owner);
    // Every edge but the top reaches the root, so the table runs under the toolbar; the controller
    // offsets this with a bottom content inset.
    Layout::pinEdgesToSuperview(table, UIEdgeInsetsZero, LayoutEdge::Top);
    Layout::pinEdgesToSuperview(bar, UIEdgeInsetsZero, LayoutEdge::Top);
    Layout::setDimension(bar, LayoutDimension::Height, DonateViewController::kPayBarHeight);

    // Only these three rows are registered here; the project row and the amount row are registered
    // by the controller once the configuration has loaded.
    table->registerClass(makePayTitleCell, PayTitleCell::kReuseIdentifier);
    table->registerClass(makePayTypeCell, PayTypeCell::kReuseIdentifier);
    table->registerClass(makeTotalAmountCell, DonateTotalAmountCell::kReuseIdentifier);

    // With any other owner the view gets no footer, and no outlets are filled.
    if (auto screen = std::dynamic_pointer_cast<DonateViewController>(owner)) {
        table->setTableFooterView(makeAgreementFooter(screen, bounds.size.width));
        screen->tableView = table;
        screen->toolBar = bar;
    }
    return root;
}
