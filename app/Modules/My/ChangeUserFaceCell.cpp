/*
 * A table cell that shows a title on the left and the user's face on the right, as a round
 * 60-point image beside a disclosure arrow. The constructor builds and constrains both views once,
 * and configureCell fills them from a model.
 */
#include "Modules/My/ChangeUserFaceCell.h"

#include "Common/AppTheme.h"
#include "Common/UIKitHelpers.h"
#include "Common/Views/XPImageView.h"
#include "Common/Views/XPImageViewRequestor.h"
#include "Modules/My/ChangeUserFaceCellModel.h"
#include "UIKit/LayoutBuilder.h"
#include "UIKit/UIImage.h"
#include "UIKit/UILabel.h"

namespace {

constexpr double kChangeFaceSide = 60;

}  // namespace

const std::string& ChangeUserFaceCell::identifier() {
    static const std::string value = "ChangeUserFaceCell";
    return value;
}

ChangeUserFaceCell::ChangeUserFaceCell(UITableViewCellStyle style, std::string reuseIdentifier)
    : UITableViewCell(style, std::move(reuseIdentifier)) {
    setAccessoryType(UITableViewCellAccessoryType::DisclosureIndicator);
    textL_ = makeLabel(AppTheme::darkTextColor(), defaultFont(15));
    contentView()->addSubview(textL_);
    faceV_ = XPImageView::create();
    // A corner radius of half the side, with masking on, turns the square 60×60 image into a
    // circle.
    faceV_->setCornerRadius(kChangeFaceSide / 2);
    faceV_->setMasksToBounds(true);
    faceV_->setContentMode(UIViewContentMode::ScaleAspectFill);
    contentView()->addSubview(faceV_);

    Layout::setDimensions(faceV_, {kChangeFaceSide, kChangeFaceSide});
    Layout::pinEdgeToSuperview(faceV_, LayoutEdge::Trailing, 30);
    Layout::alignAxisToSuperview(faceV_, LayoutAxis::CenterY);
    Layout::pinEdgeToSuperview(textL_, LayoutEdge::Top);
    Layout::pinEdgeToSuperview(textL_, LayoutEdge::Leading, 15);
    Layout::pinEdgeToSuperview(textL_, LayoutEdge::Bottom);
    // The label ends 10 points before the face, which sits 30 points from the trailing edge, so a
    // long title stops short of the image.
    Layout::pinEdge(textL_, LayoutEdge::Trailing, LayoutEdge::Leading, faceV_, 10);
}

void ChangeUserFaceCell::configureCell(const std::shared_ptr<ChangeUserFaceCellModel>& model) {
    // A null model leaves the cell's previous text and image as they were.
    if (!model) return;
    textL_->setText(model->title);
    auto requestor = XPImageViewRequestor::create(model->userFace);
    requestor->asyncLoadImage = false;
    requestor->defaultImage = UIImage::imageNamed("face.png");
    faceV_->setRequestor(requestor);
}
