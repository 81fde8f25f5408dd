/*
 * Gives the login row a fixed 80-point height and, once the cell is woken from its view tree,
 * styles whichever outlets are connected, skipping any that is null.
 */
#include "Modules/My/MyLoginCell.h"

#include "Common/AppTheme.h"
#include "Common/CellEdge.h"
#include "UIKit/UIImage.h"
#include "UIKit/UIImageView.h"
#include "UIKit/UILabel.h"

namespace {

constexpr double kMyLoginCellHeight = 80.0;
constexpr double kFaceCornerRadius = 30.0;

}  // namespace

double MyLoginCell::cellHeight() { return kMyLoginCellHeight; }

void MyLoginCell::awakeFromNib() {
    UITableViewCell::awakeFromNib();
    if (imageV) {
        // A radius of 30 is half the 60-point face frame that MyScene builds, so the clipped image
        // shows as a circle.
        imageV->setCornerRadius(kFaceCornerRadius);
        imageV->setClipsToBounds(true);
        imageV->setImage(UIImage::imageNamed("face.png"));
    }
    if (titleL) titleL->setTextColor(AppTheme::darkTextColor());
    applyCommonTableEdge(*this);
}
