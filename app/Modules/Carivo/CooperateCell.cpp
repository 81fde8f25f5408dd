/*
 * Lays out one row of the cooperating-organization grid: three columns of organization tiles
 * separated by one-point gaps. configCell drops the previous tiles and builds new ones from the
 * model, each reporting its list index when tapped. The row height comes from the screen width, so
 * the tiles stay square above their name.
 */
#include "Modules/Carivo/CooperateCell.h"

#include "Common/UIKitHelpers.h"
#include "Foundation/WeakBind.h"
#include "Modules/Carivo/CooperateCellModel.h"
#include "Modules/Carivo/OrganizationView.h"
#include "UIKit/UIScreen.h"

namespace {

constexpr double kColumns = 3;

}  // namespace

double CooperateCell::cellHeight() {
    const double width = UIScreen::mainScreen()->bounds().size.width;
    // On a 375-point screen: (375 − 2) / 3 ≈ 124.33, plus 1 and 30, gives about 155.33 points.
    return (width - (kColumns - 1) * kDefaultSpace) / kColumns + kDefaultSpace + kTileExtraHeight;
}

void CooperateCell::configCell(const CooperateCellModel& model, const NSIndexPath& indexPath) {
    auto content = contentView();
    const auto previous = content->subviews();
    // Iterates over a copy of the subview list, because removing a view changes the content view's
    // own list.
    for (const auto& view : previous) view->removeFromSuperview();
    content->setBackgroundColor(colorWithHexValue(kBackgroundColor));

    // Uses the content view's current width, so the cell needs its final frame before this runs.
    const double tileWidth = (content->bounds().size.width - (kColumns - 1) * space) / kColumns;
    for (size_t column = 0; column < model.coopetates.size(); ++column) {
        // Row 2, column 1 gives 2 × 3 + 1 = 7, the organization's place in the whole list.
        const int64_t index = indexPath.row * static_cast<int64_t>(kColumns) + static_cast<int64_t>(column);
        auto tile = OrganizationView::newInstance(model.coopetates[column], NSIndexPath::indexPathForRow(index, 0));
        tile->setFrame(CGRectMake(static_cast<double>(column) * (tileWidth + space), space, tileWidth,
                                  tileWidth + space + kTileExtraHeight));
        content->addSubview(tile);
        // Bound weakly, so a tap on a tile of a freed cell is ignored.
        tile->clickOrgBack = weakBind(this, [](CooperateCell& self, int64_t tapped) {
            if (self.orgItemBack) self.orgItemBack(tapped);
        });
    }
}
