/*
 * Helpers for building cells in code: addLabel places a styled label in a cell's content view, and
 * woken runs the nib wake-up over a finished cell.
 */
#include "Common/Views/PrototypeCell.h"

#include "Common/UIKitHelpers.h"
#include "UIKit/UILabel.h"
#include "UIKit/UINib.h"

std::shared_ptr<UILabel> PrototypeCell::addLabel(UITableViewCell& cell, CGRect frame, std::shared_ptr<UIColor> color,
                                                 std::shared_ptr<UIFont> font, NSTextAlignment alignment,
                                                 UIViewAutoresizing resizing) {
    auto label = makeLabel(std::move(color), std::move(font), alignment);
    label->setFrame(frame);
    label->setAutoresizingMask(resizing);
    cell.contentView()->addSubview(label);
    return label;
}

std::shared_ptr<UITableViewCell> PrototypeCell::woken(const std::shared_ptr<UITableViewCell>& cell) {
    // The same cell is returned, so the call can wrap a cell's construction.
    UINib::awakeViewTree(cell);
    return cell;
}
