#pragma once
#include <memory>
#include <string>

#include "UIKit/TextMeasurer.h"
#include "UIKit/UITableViewCell.h"

class UIColor;
class UIFont;
class UILabel;

// The pieces the scenes and nibs build their table cells from in code: a cell laid out at the prototype
// width, labels in its content view, and the wake-up a nib gives once the outlets are connected.
class PrototypeCell {
public:
    PrototypeCell() = delete;

    static constexpr double kWidth = 320;

    // A cell of class `Cell` in the default style, `kWidth` wide and `height` high.
    template <class Cell>
    static std::shared_ptr<Cell> make(const std::string& reuseIdentifier, double height) {
        auto cell = std::make_shared<Cell>(UITableViewCellStyle::Default, reuseIdentifier);
        cell->setFrame(CGRectMake(0, 0, kWidth, height));
        return cell;
    }

    // A label at `frame` in the cell's content view, with the colour, font and alignment, resizing as
    // `resizing` says.
    static std::shared_ptr<UILabel> addLabel(UITableViewCell& cell, CGRect frame, std::shared_ptr<UIColor> color,
                                             std::shared_ptr<UIFont> font,
                                             NSTextAlignment alignment = NSTextAlignment::Left,
                                             UIViewAutoresizing resizing = UIViewAutoresizingFlexibleWidth);

    // Wakes every view of the cell (awakeFromNib), as a nib does, and hands the cell on.
    static std::shared_ptr<UITableViewCell> woken(const std::shared_ptr<UITableViewCell>& cell);
};
