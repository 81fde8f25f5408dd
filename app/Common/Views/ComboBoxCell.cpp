/*
 * A centred, 14-point text cell for the combo box, on a clear background with the table's common
 * edge. Marking a row switches its title from the dark text colour to the theme colour, and
 * unmarking switches it back.
 */
#include "ComboBoxCell.h"

#include "Common/AppTheme.h"
#include "Common/CellEdge.h"
#include "Common/UIKitHelpers.h"
#include "UIKit/UIColor.h"
#include "UIKit/UILabel.h"

ComboBoxCell::ComboBoxCell(UITableViewCellStyle style, std::string reuseIdentifier)
    : UITableViewCell(style, std::move(reuseIdentifier)) {
    setBackgroundColor(UIColor::clearColor());
    applyCommonTableEdge(*this);
    auto label = textLabel();
    label->setTextAlignment(NSTextAlignment::Center);
    label->setFont(defaultFont(14));
    label->setTextColor(AppTheme::darkTextColor());
}

void ComboBoxCell::setTitle(const std::string& title) {
    title_ = title;
    textLabel()->setText(title);
}

void ComboBoxCell::setMarked(bool marked) {
    marked_ = marked;
    textLabel()->setTextColor(marked ? AppTheme::themeColor() : AppTheme::darkTextColor());
}
