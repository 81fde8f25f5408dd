/*
 * Builds the detail table's cells in code, with the labels their screens expect. Each factory
 * makes a cell of the prototype width and its row height, then adds labels in the dark text
 * colour. Autoresizing masks stretch those labels to the real row width. The factory connects the
 * labels to the cell's label fields and then wakes the cell so its awakeFromNib can style them.
 * registerDetailPrototypeCells ties each factory to its reuse identifier.
 */
#include "Modules/Detail/DetailPrototypeCells.h"

#include "Common/AppTheme.h"
#include "Common/UIKitHelpers.h"
#include "Common/Views/PrototypeCell.h"
#include "Modules/Detail/DetailContentTitleCell.h"
#include "Modules/Detail/DetailCountCell.h"
#include "Modules/Detail/DetailTitleCell.h"
#include "Modules/Detail/DetailTitleTextCell.h"
#include "UIKit/UILabel.h"
#include "UIKit/UITableView.h"

namespace {

constexpr double kDetailCellWidth = PrototypeCell::kWidth;
constexpr double kDetailSide = 15;
constexpr double kBadgeWidth = 50;
constexpr double kBadgeHeight = 20;

// Labels default to left alignment and a flexible width, so a label laid out at the prototype
// width stretches with the cell.
std::shared_ptr<UILabel> addDetailLabel(UITableViewCell& cell, CGRect frame, double fontSize, bool bold = false,
                                        NSTextAlignment alignment = NSTextAlignment::Left,
                                        UIViewAutoresizing resizing = UIViewAutoresizingFlexibleWidth) {
    return PrototypeCell::addLabel(cell, frame, AppTheme::darkTextColor(),
                                   bold ? boldFont(fontSize) : defaultFont(fontSize), alignment, resizing);
}

template <class Cell>
std::shared_ptr<Cell> makeCell(double height) {
    return PrototypeCell::make<Cell>(Cell::kReuseIdentifier, height);
}

std::shared_ptr<UITableViewCell> makeTitleCell() {
    auto cell = makeCell<DetailTitleCell>(DetailTitleCell::cellHeight);
    // The title runs from the 15-point side to 14 points before the badge: with a 320-point width
    // that is 320 - 15 - 50 - 14 = 241 points.
    const double titleWidth = kDetailCellWidth - kDetailSide - kBadgeWidth - 14;
    auto title = addDetailLabel(*cell, CGRectMake(kDetailSide, 0, titleWidth, DetailTitleCell::cellHeight), 18, true);
    title->setNumberOfLines(0);
    title->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    // The badge keeps a 15-point right margin and is centred vertically at (cellHeight - 20) / 2
    // from the top; its flexible left margin holds it at the right edge as the cell widens.
    auto badge = addDetailLabel(*cell,
                                CGRectMake(kDetailCellWidth - kDetailSide - kBadgeWidth,
                                           (DetailTitleCell::cellHeight - kBadgeHeight) / 2, kBadgeWidth, kBadgeHeight),
                                12, false, NSTextAlignment::Center, UIViewAutoresizingFlexibleLeftMargin);
    cell->titleL = title.get();
    cell->statusL = badge.get();
    return PrototypeCell::woken(cell);
}

std::shared_ptr<UITableViewCell> makeTitleTextCell() {
    auto cell = makeCell<DetailTitleTextCell>(DetailTitleTextCell::cellHeight);
    // The caption has a fixed 70-point width; the value starts 75 points in from the side, ends 15
    // points before the right edge and is right aligned.
    auto caption = addDetailLabel(*cell, CGRectMake(kDetailSide, 0, 70, DetailTitleTextCell::cellHeight), 14, false,
                                  NSTextAlignment::Left, UIViewAutoresizingNone);
    auto text = addDetailLabel(
        *cell,
        CGRectMake(kDetailSide + 75, 0, kDetailCellWidth - 2 * kDetailSide - 75, DetailTitleTextCell::cellHeight), 14,
        false, NSTextAlignment::Right);
    cell->titleL = caption.get();
    cell->textL = text.get();
    // The disclosure arrow marks these rows, which the adaptor uses for the organization and
    // notice taps.
    cell->setAccessoryType(UITableViewCellAccessoryType::DisclosureIndicator);
    return PrototypeCell::woken(cell);
}

std::shared_ptr<UITableViewCell> makeCountCell() {
    auto cell = makeCell<DetailCountCell>(DetailCountCell::cellHeight);
    // The row is split into halves, with captions at the top and values 30 points down. The left
    // pair keeps its left edge and the right pair its right edge as the width changes.
    const double half = kDetailCellWidth / 2;
    const UIViewAutoresizing halfWidth = UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleRightMargin;
    const UIViewAutoresizing rightHalf = UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleLeftMargin;
    auto amountCaption =
        addDetailLabel(*cell, CGRectMake(0, 8, half, 20), 12, false, NSTextAlignment::Center, halfWidth);
    auto amount = addDetailLabel(*cell, CGRectMake(0, 30, half, 22), 16, false, NSTextAlignment::Center, halfWidth);
    auto supportersCaption =
        addDetailLabel(*cell, CGRectMake(half, 8, half, 20), 12, false, NSTextAlignment::Center, rightHalf);
    auto supporters =
        addDetailLabel(*cell, CGRectMake(half, 30, half, 22), 16, false, NSTextAlignment::Center, rightHalf);
    amountCaption->setText("已筹金额");
    supportersCaption->setText("支持人次");
    // The labels are connected before the cell wakes, since awakeFromNib colours each label only
    // when its field is set.
    cell->collectionCountTitleL = amountCaption.get();
    cell->collectionCountL = amount.get();
    cell->supportCountTitleL = supportersCaption.get();
    cell->supportCountL = supporters.get();
    return PrototypeCell::woken(cell);
}

std::shared_ptr<UITableViewCell> makeContentTitleCell() {
    auto cell = makeCell<DetailContentTitleCell>(DetailContentTitleCell::cellHeight);
    auto caption = addDetailLabel(
        *cell, CGRectMake(kDetailSide, 0, kDetailCellWidth - 2 * kDetailSide, DetailContentTitleCell::cellHeight), 15,
        true);
    caption->setText("项目详情");
    cell->titleL = caption.get();
    return PrototypeCell::woken(cell);
}

}  // namespace

void registerDetailPrototypeCells(UITableView& table) {
    // Each factory ignores the identifier it is given; there is one factory per reuse identifier.
    table.registerClass([](const std::string&) { return makeTitleCell(); }, DetailTitleCell::kReuseIdentifier);
    table.registerClass([](const std::string&) { return makeTitleTextCell(); }, DetailTitleTextCell::kReuseIdentifier);
    table.registerClass([](const std::string&) { return makeCountCell(); }, DetailCountCell::kReuseIdentifier);
    table.registerClass([](const std::string&) { return makeContentTitleCell(); },
                        DetailContentTitleCell::kReuseIdentifier);
}
