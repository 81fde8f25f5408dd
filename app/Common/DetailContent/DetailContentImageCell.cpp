/*
 * Configures the image cell from its model's address and computes its height from the image's
 * aspect ratio at the screen width inside the table edge.
 */
#include "Common/DetailContent/DetailContentImageCell.h"

#include <cmath>

#include "Common/AppTheme.h"
#include "Common/CellEdge.h"
#include "Common/DetailContent/DetailContentImageCellModel.h"
#include "Common/Views/XPImageView.h"
#include "Common/Views/XPImageViewRequestor.h"
#include "UIKit/UIScreen.h"

namespace {

// A size that is non-finite, zero or negative is replaced by kMissingSize.
float usableSize(float size) { return std::isfinite(size) && size > 0 ? size : DetailContentImageCell::kMissingSize; }

}  // namespace

void DetailContentImageCell::awakeFromNib() {
    UITableViewCell::awakeFromNib();
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    // The separator is hidden using half-screen insets.
    applyCellEdge(*this, hiddenSeparatorInsets());
}

void DetailContentImageCell::configureCell(const DetailContentImageCellModel& model) {
    if (imageV) imageV->setRequestor(XPImageViewRequestor::create(model.imageurl));
}

float DetailContentImageCell::cellHeight(const DetailContentImageCellModel& model) {
    const UIEdgeInsets edge = AppTheme::commonTableEdge();
    const float width = static_cast<float>(UIScreen::mainScreen()->bounds().size.width - edge.left - edge.right);
    // For example, with 15-point edges on a 375-point screen the width is 345, so a 200×100 image
    // gives 172.5 plus the vertical margin.
    const float height = width * usableSize(model.height) / usableSize(model.width) + kVerticalMargin;
    // A height that is non-finite or not positive falls back to the margin alone.
    return std::isfinite(height) && height > 0 ? height : kVerticalMargin;
}
