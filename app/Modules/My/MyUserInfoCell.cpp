/*
 * Styles the logged-in user's row when it is woken and fills it from a MyUserInfoCellModel. Any
 * outlet that is not connected is skipped.
 */
#include "Modules/My/MyUserInfoCell.h"

#include "Common/AppTheme.h"
#include "Common/CellEdge.h"
#include "Common/Views/XPImageView.h"
#include "Common/Views/XPImageViewRequestor.h"
#include "Modules/My/MyUserInfoCellModel.h"
#include "UIKit/UIImage.h"
#include "UIKit/UILabel.h"

namespace {

constexpr double kMyUserInfoCellHeight = 80.0;
constexpr double kUserFaceCornerRadius = 30.0;

}  // namespace

double MyUserInfoCell::cellHeight() { return kMyUserInfoCellHeight; }

void MyUserInfoCell::awakeFromNib() {
    UITableViewCell::awakeFromNib();
    if (faceV) {
        faceV->setCornerRadius(kUserFaceCornerRadius);
        faceV->setClipsToBounds(true);
    }
    if (nicknameL) nicknameL->setTextColor(AppTheme::darkTextColor());
    if (cellphoneL) cellphoneL->setTextColor(AppTheme::lightTextColor());
    applyCommonTableEdge(*this);
}

void MyUserInfoCell::configureCell(const MyUserInfoCellModel& model) {
    // A new requestor is made on every configuration, even when faceV is null. It has "face.png"
    // as its default image and asynchronous loading switched off.
    auto requestor = XPImageViewRequestor::create(model.faceurl);
    requestor->defaultImage = UIImage::imageNamed("face.png");
    requestor->asyncLoadImage = false;
    if (faceV) faceV->setRequestor(requestor);
    // The name and phone number are shown as stored in the model, without formatting.
    if (nicknameL) nicknameL->setText(model.nickname);
    if (cellphoneL) cellphoneL->setText(model.cellphone);
}
