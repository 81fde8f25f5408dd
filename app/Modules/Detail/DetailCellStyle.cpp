/*
 * Sets detail cell edges: the separator inset on every system, and layout margins only where the
 * system version has them.
 */
#include "Modules/Detail/DetailCellStyle.h"

#include <cstdlib>

#include "UIKit/UIDevice.h"
#include "UIKit/UIScreen.h"
#include "UIKit/UITableViewCell.h"

namespace {

bool systemHasLayoutMargins() {
    const std::string version = UIDevice::currentDevice()->systemVersion();
    // Only the leading number counts: "7.1" gives 7 and false, "8.0" gives 8 and true.
    return std::strtol(version.c_str(), nullptr, 10) >= 8;
}

}  // namespace

void applyCellEdge(UITableViewCell& cell, UIEdgeInsets insets) {
    cell.setSeparatorInset(insets);
    if (systemHasLayoutMargins()) cell.setLayoutMargins(insets);
}

UIEdgeInsets hiddenSeparatorInsets() {
    // On a 320-point screen this gives insets of 160 on each side, leaving the separator no
    // length.
    const double half = UIScreen::mainScreen()->bounds().size.width / 2;
    return UIEdgeInsets{0, half, 0, half};
}
