#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "UIKit/NSIndexPath.h"
#include "UIKit/UITableViewCell.h"

class CooperateCellModel;

// One row of the cooperating-organization grid: three tiles as wide as a third of the row less the
// 1-point gaps between them, 1 point below the row's top, on the grey of the screen.
class CooperateCell : public UITableViewCell {
public:
    static constexpr const char* identifier = "cooperateCellId";
    static constexpr long kBackgroundColor = 0xEFEFF4;
    // Height of the tile below its square picture: the name's 20 points, 10 of margins and one gap.
    static constexpr double kTileExtraHeight = 20 + 10;
    static constexpr double kDefaultSpace = 1;

    using UITableViewCell::UITableViewCell;

    // Replaces the row's tiles with those of the model's organizations; `indexPath.row` is the row's place
    // in the grid, so the tile in column c reports the list index row × 3 + c.
    void configCell(const CooperateCellModel& model, const NSIndexPath& indexPath);
    // (screen width − 2 gaps) / 3 + 1 + 30: the tile's width plus the gap above and its name area.
    static double cellHeight();

    std::function<void(int64_t index)> orgItemBack;
    // The gap between two tiles and above them.
    double space = kDefaultSpace;
};
