/*
 * Gives a row the app's table edge as its separator inset and, on system 8 or later, as its layout
 * margins.
 */
#include "Modules/My/MyCellStyle.h"

#include <cstdlib>

#include "Common/AppTheme.h"
#include "UIKit/UIDevice.h"
#include "UIKit/UITableViewCell.h"

void applyCommonTableEdge(UITableViewCell& cell) {
    cell.setSeparatorInset(AppTheme::commonTableEdge());
    // strtol reads only the leading integer. "10.3" gives 10 and sets the margins, "7.1" gives 7
    // and skips them, and an empty version gives 0.
    const long major = std::strtol(UIDevice::currentDevice()->systemVersion().c_str(), nullptr, 10);
    if (major >= 8) cell.setLayoutMargins(AppTheme::commonTableEdge());
}
