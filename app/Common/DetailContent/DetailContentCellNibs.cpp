/*
 * Builds the two detail-content cell prototypes in code and registers each builder under its
 * cell's reuse identifier. Each builder makes a cell at the prototype width and 44 points tall,
 * adds its single subview to the content view and stores a raw pointer to that view in the cell.
 * The sender argument is ignored.
 */
#include "Common/DetailContent/DetailContentCellNibs.h"

#include "Common/AppTheme.h"
#include "Common/DetailContent/DetailContentImageCell.h"
#include "Common/DetailContent/DetailContentTextCell.h"
#include "Common/UIKitHelpers.h"
#include "Common/Views/PrototypeCell.h"
#include "Common/Views/XPImageView.h"
#include "UIKit/UILabel.h"
#include "UIKit/UINib.h"

namespace {

constexpr double kNibWidth = PrototypeCell::kWidth;
constexpr double kNibHeight = 44;

UINib::Objects buildTextCell(const std::shared_ptr<NSObject>&) {
    auto cell = PrototypeCell::make<DetailContentTextCell>(DetailContentTextCell::kReuseIdentifier, kNibHeight);
    auto label = makeLabel(AppTheme::darkTextColor(), defaultFont(14), NSTextAlignment::Left, false, true);
    cell->contentView()->addSubview(label);
    cell->textL = label.get();
    return {cell};
}

UINib::Objects buildImageCell(const std::shared_ptr<NSObject>&) {
    auto cell = PrototypeCell::make<DetailContentImageCell>(DetailContentImageCell::kReuseIdentifier, kNibHeight);
    const UIEdgeInsets edge = AppTheme::commonTableEdge();
    // Half the vertical margin goes above the picture and half below; its width is the nib width
    // less the common table edge on both sides.
    const double margin = DetailContentImageCell::kVerticalMargin / 2;
    auto picture =
        XPImageView::create(CGRectMake(edge.left, margin, kNibWidth - edge.left - edge.right, kNibHeight - 2 * margin));
    // The flexible masks let the picture follow the cell when it is resized from 44 points to its
    // computed height.
    picture->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    cell->contentView()->addSubview(picture);
    cell->imageV = picture.get();
    return {cell};
}

}  // namespace

void registerDetailContentCellNibs() {
    // Both builders are registered under the reuse identifiers that the cells use.
    UINib::registerNib(DetailContentTextCell::kReuseIdentifier, buildTextCell);
    UINib::registerNib(DetailContentImageCell::kReuseIdentifier, buildImageCell);
}
