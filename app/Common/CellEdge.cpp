/*
 * Applies separator insets to table cells, adding layout margins only where the system supports
 * them, and derives an inset that hides a separator.
 */
#include "Common/CellEdge.h"

#include "Common/AppTheme.h"
#include "Common/SystemVersion.h"
#include "UIKit/UIScreen.h"
#include "UIKit/UITableViewCell.h"

void applyCellEdge(UITableViewCell& cell, UIEdgeInsets insets) {
    cell.setSeparatorInset(insets);
    if (systemHasLayoutMargins()) cell.setLayoutMargins(insets);
}

void applyCommonTableEdge(UITableViewCell& cell) { applyCellEdge(cell, AppTheme::commonTableEdge()); }

UIEdgeInsets hiddenSeparatorInsets() {
    const double half = UIScreen::mainScreen()->bounds().size.width / 2;
    // For example, a 375-point screen gives 187.5 on each side, leaving the separator zero width.
    return UIEdgeInsets{0, half, 0, half};
}
