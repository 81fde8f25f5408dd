/*
 * Sets up the project title row: fixed colours when it loads from the nib, then the title and a
 * running or stopped badge from its model. Its height is measured from the title in bold 18,
 * across the screen width less the side space.
 */
#include "Modules/Detail/DetailTitleCell.h"

#include <limits>

#include "Common/AppStringHelpers.h"
#include "Common/AppTheme.h"
#include "Common/CellEdge.h"
#include "Common/UIKitHelpers.h"
#include "Modules/Detail/DetailTitleCellModel.h"
#include "UIKit/UIColor.h"
#include "UIKit/UILabel.h"
#include "UIKit/UIScreen.h"

namespace {

constexpr double kTitleSideSpace = 79;

}  // namespace

void DetailTitleCell::awakeFromNib() {
    UITableViewCell::awakeFromNib();
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    if (titleL) titleL->setTextColor(AppTheme::darkTextColor());
    if (statusL) {
        statusL->setTextColor(UIColor::whiteColor());
        statusL->setBackgroundColor(AppTheme::themeColor());
    }
    applyCommonTableEdge(*this);
}

void DetailTitleCell::configureCell(const DetailTitleCellModel& model) {
    if (titleL) titleL->setText(model.title);
    // Only Published reads as running; every other status shows the stopped text.
    if (statusL) statusL->setText(model.status == DetailStatus::Published ? "进行中" : "已停止");
}

float DetailTitleCell::cellHeightForModel(const DetailTitleCellModel& model) {
    const double width = UIScreen::mainScreen()->bounds().size.width - kTitleSideSpace;
    const double measured =
        AppStringHelpers::multiLineSizeWithFont(model.title, boldFont(18), width, std::numeric_limits<float>::max())
            .height;
    const float height = static_cast<float>(measured);
    // Example: a measured height of 60 gives 65, while 40 gives the fixed 45.
    return height > cellHeight ? height + 5 : cellHeight;
}
