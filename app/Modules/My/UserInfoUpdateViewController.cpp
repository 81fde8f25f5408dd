/*
 * Shows and edits the signed-in user's avatar, nickname, gender and birthday in a four-row table
 * backed by four cell models taken from UserManager at load. Selecting a row opens its editor: an
 * action sheet then an image picker for the avatar, the nickname screen, a gender sheet, or the
 * reused date overlay. Each request's success callback parses the answer, writes the value into
 * UserManager and refreshes the matching model and row. Avatar and nickname changes come back
 * through notifications that rebuild both of those models and reload the whole table, while gender
 * and birthday reload only their own row.
 */
#include "Modules/My/UserInfoUpdateViewController.h"

#include <array>

#include "Common/AppConst.h"
#include "Common/AppNotifications.h"
#include "Common/BaseModel.h"
#include "Common/CommonParamManager.h"
#include "Common/Logging.h"
#include "Common/PageJumpManager.h"
#include "Common/Request/UpdateMyInfoRequest.h"
#include "Common/Request/UpdateUserFaceRequest.h"
#include "Common/ScreenOverlays.h"
#include "Common/UserManager.h"
#include "Common/Views/CustomLoadingView.h"
#include "Foundation/NSNotificationCenter.h"
#include "Foundation/NSUserDefaults.h"
#include "Foundation/WeakBind.h"
#include "Modules/My/ChangeUserFaceCell.h"
#include "Modules/My/ChangeUserFaceCellModel.h"
#include "Modules/My/ChangeUserNickNameCell.h"
#include "Modules/My/ChangeUserNickNameCellModel.h"
#include "Modules/My/DateView.h"
#include "UIKit/LayoutBuilder.h"
#include "UIKit/UIImage.h"

namespace {

// Shared by the gender and birthday flows for their confirmation and failure messages.
const char* const kChanged = "修改成功";
const char* const kChangeFailed = "修改失败";

// Built fresh from the stored picture each time, both at load and whenever a face or nickname
// notification arrives.
std::shared_ptr<ChangeUserFaceCellModel> storedFaceModel() {
    auto model = std::make_shared<ChangeUserFaceCellModel>();
    model->userFace = UserManager::defaultManager()->picture();
    model->title = "头像";
    return model;
}

// Plain title/text model used by the nickname, gender and birthday rows.
std::shared_ptr<ChangeUserNickNameCellModel> textModel(const std::string& title, const std::string& text) {
    auto model = std::make_shared<ChangeUserNickNameCellModel>();
    model->title = title;
    model->text = text;
    return model;
}

// Gender and birthday answers count as confirmed only with a readable envelope whose "success" is 1.
bool confirmsChange(const JSON& answer) {
    // Example: an answer whose "success" is 1 passes; "success" 0, or an answer that does not
    // parse, gives false, and the callers then store and show nothing.
    BaseModel model;
    return model.parseWithJsonObject(answer) && model.success == NSNumber::numberWithInteger(1);
}

}  // namespace

// Removes the same two observers that viewDidLoad adds.
UserInfoUpdateViewController::~UserInfoUpdateViewController() {
    removeNotification(AppNotifications::userFaceImageChangeNotification());
    removeNotification(AppNotifications::userNickNameChangeNotification());
}

void UserInfoUpdateViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle("个人信息");
    // Both names go to one handler, which refreshes the face and nickname models together.
    addNotification(AppNotifications::userFaceImageChangeNotification(), &UserInfoUpdateViewController::handleNotif);
    addNotification(AppNotifications::userNickNameChangeNotification(), &UserInfoUpdateViewController::handleNotif);

    auto user = UserManager::defaultManager();
    // The models capture the stored profile as it is now; afterwards each is replaced or updated
    // only by its own flow.
    userFaceModel_ = storedFaceModel();
    userNicknameModel_ = textModel("昵称", user->name());
    userGenderModel_ = textModel("性别", user->gender());
    userBrithdayModel_ = textModel("生日", user->brithday());

    tableView_ = std::make_shared<UITableView>(CGRectZero, UITableViewStyle::Plain);
    view()->addSubview(tableView_);
    Layout::pinEdgesToSuperview(tableView_);
    tableView_->registerClass(
        [](const std::string& identifier) {
            return std::make_shared<ChangeUserFaceCell>(UITableViewCellStyle::Default, identifier);
        },
        ChangeUserFaceCell::identifier());
    tableView_->registerClass(
        [](const std::string& identifier) {
            // The text rows use the Value1 style; the face row uses Default.
            return std::make_shared<ChangeUserNickNameCell>(UITableViewCellStyle::Value1, identifier);
        },
        ChangeUserNickNameCell::identifier());
    auto self = sharedAs<UserInfoUpdateViewController>();
    tableView_->setDataSource(self);
    tableView_->setDelegate(self);
    // An empty footer view ends the table after the last row, so no empty rows are drawn below it.
    tableView_->setTableFooterView(std::make_shared<UIView>(CGRectZero));
}

// --- Table --------------------------------------------------------------------------------------------

int64_t UserInfoUpdateViewController::numberOfRowsInSection(UITableView&, int64_t) { return RowCount; }

std::shared_ptr<UITableViewCell> UserInfoUpdateViewController::cellForRowAtIndexPath(UITableView& table,
                                                                                     const NSIndexPath& indexPath) {
    // Row 0 is the face cell; rows 1 to 3 map to the text models by row minus NicknameRow.
    // Example: row 2 gives index 1, the gender model. Any other row, or a failed cast, falls
    // through to a blank cell.
    if (indexPath.row == FaceRow) {
        auto cell = std::dynamic_pointer_cast<ChangeUserFaceCell>(
            table.dequeueReusableCellWithIdentifier(ChangeUserFaceCell::identifier(), indexPath));
        if (cell) {
            cell->configureCell(userFaceModel_);
            return cell;
        }
    } else if (indexPath.row > FaceRow && indexPath.row < RowCount) {
        auto cell = std::dynamic_pointer_cast<ChangeUserNickNameCell>(
            table.dequeueReusableCellWithIdentifier(ChangeUserNickNameCell::identifier(), indexPath));
        if (cell) {
            // The array is built on every call, so it picks up models that handleNotif has
            // replaced since the last call.
            const auto& models = std::array{userNicknameModel_, userGenderModel_, userBrithdayModel_};
            cell->configureCell(models[static_cast<size_t>(indexPath.row - NicknameRow)]);
            return cell;
        }
    }
    return std::make_shared<UITableViewCell>(UITableViewCellStyle::Default);
}

std::optional<double> UserInfoUpdateViewController::heightForRowAtIndexPath(UITableView&,
                                                                            const NSIndexPath& indexPath) {
    // Rows outside 0 to 3 get height 0, matching the blank cells returned for them.
    if (indexPath.row == FaceRow) return ChangeUserFaceCell::cellHeight();
    if (indexPath.row > FaceRow && indexPath.row < RowCount) return ChangeUserNickNameCell::cellHeight();
    return 0.0;
}

void UserInfoUpdateViewController::didSelectRowAtIndexPath(UITableView& table, const NSIndexPath& indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
    // Each row opens its own editor; unknown rows do nothing beyond the deselection.
    switch (indexPath.row) {
        case FaceRow: selectPicture(); break;
        case NicknameRow: PageJumpManager::goToUserNameUpdate(this); break;
        case GenderRow: showGenderSheet(); break;
        case BrithdayRow: showDateView(); break;
        default: break;
    }
}

void UserInfoUpdateViewController::reloadRow(Row row) {
    // The table has a single section, 0, and reloads the row without animation.
    tableView_->reloadRowsAtIndexPaths({NSIndexPath::indexPathForRow(row, 0)}, UITableViewRowAnimation::None);
}

// Any other notification name is ignored; the gender and birthday models are left untouched here.
void UserInfoUpdateViewController::handleNotif(const NSNotification& notification) {
    if (notification.name != AppNotifications::userFaceImageChangeNotification() &&
        notification.name != AppNotifications::userNickNameChangeNotification()) {
        return;
    }
    // Reloads the whole table because two models may have changed.
    userFaceModel_ = storedFaceModel();
    userNicknameModel_ = textModel("昵称", UserManager::defaultManager()->name());
    tableView_->reloadData();
}

// --- Sheets -------------------------------------------------------------------------------------------

void UserInfoUpdateViewController::actionSheet_clickedButtonAtIndex(UIActionSheet& actionSheet, int64_t buttonIndex) {
    // The two sheets are told apart by identity against the stored pointers; each show replaces
    // its field, so only the latest sheet of each kind is recognised.
    if (&actionSheet == faceImgActionSheet_.get()) {
        // Button 0 is the camera and 1 the library; 2, 取消, falls through and does nothing.
        if (buttonIndex == 0)
            pickPictureFrom(UIImagePickerControllerSourceType::Camera);
        else if (buttonIndex == 1)
            pickPictureFrom(UIImagePickerControllerSourceType::PhotoLibrary);
    } else if (&actionSheet == genderActionSheet_.get()) {
        chooseGender(buttonIndex);
    }
}

// --- Avatar -------------------------------------------------------------------------------------------

void UserInfoUpdateViewController::selectPicture() {
    // The sheet has no cancel button: 取消 is an ordinary third button, index 2.
    faceImgActionSheet_ = UIActionSheet::create("选取图片", weakAs<UserInfoUpdateViewController>(), std::nullopt,
                                                std::nullopt, {"拍照", "从手机相册选择", "取消"});
    faceImgActionSheet_->showInView(view());
}

void UserInfoUpdateViewController::pickPictureFrom(UIImagePickerControllerSourceType sourceType) {
    // An unavailable source shows a message and presents no picker.
    if (!UIImagePickerController::isSourceTypeAvailable(sourceType)) {
        ScreenOverlays::showMessage(sourceType == UIImagePickerControllerSourceType::Camera ? "您的设备不支持拍照"
                                                                                            : "找不到相册");
        return;
    }
    auto picker = std::make_shared<UIImagePickerController>();
    picker->setDelegate(weakAs<UserInfoUpdateViewController>());
    picker->setSourceType(sourceType);
    // Editing is allowed because only the edited (cropped) image is uploaded.
    picker->setAllowsEditing(true);
    // The picker is kept only weakly and the reference is dropped when it is dismissed or
    // cancelled.
    imagePicker_ = picker;
    presentViewController(picker, true);
}

void UserInfoUpdateViewController::imagePickerController_didFinishPickingMediaWithInfo(UIImagePickerController& picker,
                                                                                       const UIImagePickerInfo& info) {
    // No edited image, or one that is not a UIImage, means no upload; the picker is dismissed
    // either way.
    auto edited = info.find(UIImagePickerControllerEditedImage);
    if (auto image = edited == info.end() ? nullptr : std::dynamic_pointer_cast<UIImage>(edited->second)) {
        // Shown before the upload; both handleFaceAnswer and handleFaceFailure hide it.
        CustomLoadingView::showLoadingViewAddToView(view(), true);
        uploadFace(image);
    }
    picker.dismissViewControllerAnimated(true);
    imagePicker_.reset();
}

void UserInfoUpdateViewController::imagePickerControllerDidCancel(UIImagePickerController& picker) {
    picker.dismissViewControllerAnimated(true);
    imagePicker_.reset();
}

void UserInfoUpdateViewController::uploadFace(const std::shared_ptr<UIImage>& image) {
    auto request = std::make_shared<UpdateUserFaceRequest>(image);
    request->setSuccessCallBack(weakBind(this, &UserInfoUpdateViewController::handleFaceAnswer));
    request->setFailureCallBack(weakBind(this, &UserInfoUpdateViewController::handleFaceFailure));
    request->sendRequest();
}

void UserInfoUpdateViewController::handleFaceAnswer(const JSON& answer) {
    CustomLoadingView::hideLoadingViewForView(view());
    UpdateMyFaceModel model;
    // Three outcomes: unparsable gives the parse-error message; success false or empty data gives
    // the failure message; otherwise the picture is stored, and only a true return from setPicture
    // shows the message and posts the notification.
    if (!model.parseWithJsonObject(answer)) {
        ScreenOverlays::showMessage(AppConst::serverDataParseErrorString());
    } else if (!model.success.boolValue() || model.data.empty()) {
        // An answer without the picture's address stored nothing that could be shown.
        ScreenOverlays::showMessage(AppConst::serverDataFailureString());
    } else if (UserManager::defaultManager()->setPicture(model.data)) {
        ScreenOverlays::showMessage("修改头像成功");
        // Posting it makes handleNotif here rebuild the face model from the stored picture and
        // reload the table.
        NSNotificationCenter::defaultCenter().postNotificationName(AppNotifications::userFaceImageChangeNotification());
    }
}

// The error's details are not shown; every failure gets the same retry message.
void UserInfoUpdateViewController::handleFaceFailure(const NSError&) {
    CustomLoadingView::hideLoadingViewForView(view());
    ScreenOverlays::showMessage("上传失败，请重试");
}

// --- Gender -------------------------------------------------------------------------------------------

void UserInfoUpdateViewController::showGenderSheet() {
    genderActionSheet_ = UIActionSheet::create("请选择", weakAs<UserInfoUpdateViewController>(), std::nullopt,
                                               std::nullopt, {"男", "女"});
    genderActionSheet_->showInView(view());
}

void UserInfoUpdateViewController::chooseGender(int64_t buttonIndex) {
    // Only 0 (男) and 1 (女) are handled; any other index, such as a dismissed sheet's, sends
    // nothing.
    if (buttonIndex != 0 && buttonIndex != 1) return;
    const std::string gender = buttonIndex == 0 ? "男" : "女";
    // The platform gets the code "1" for 男 and "0" for 女, while the stored profile keeps the
    // Chinese label.
    auto request =
        UpdateMyInfoRequest::withGender(UserManager::defaultManager()->accessToken(),
                                        CommonParamManager::defaultManager()->deviceId(), buttonIndex == 0 ? "1" : "0");
    // The label is captured so the answer handler stores what was chosen, not what the platform
    // returns.
    request->setSuccessCallBack(weakBind(this, [gender](UserInfoUpdateViewController& self, const JSON& answer) {
        self.handleGenderAnswer(answer, gender);
    }));
    request->setFailureCallBack(weakBind(
        this, [](UserInfoUpdateViewController&, const NSError&) { ScreenOverlays::showMessage(kChangeFailed); }));
    request->sendRequest();
}

void UserInfoUpdateViewController::handleGenderAnswer(const JSON& answer, const std::string& gender) {
    // An unconfirmed answer is dropped silently: nothing is stored or shown.
    if (!confirmsChange(answer)) return;
    auto user = UserManager::defaultManager();
    // The message appears only when setGender returns true, but the row is always refreshed from
    // the stored value, so it shows whatever the store holds.
    if (user->setGender(gender)) ScreenOverlays::showMessage(kChanged);
    userGenderModel_->text = user->gender();
    reloadRow(GenderRow);
}

// --- Birthday -----------------------------------------------------------------------------------------

void UserInfoUpdateViewController::showDateView() {
    // The overlay is made once and reused by unhiding it; only the first opening writes the stored
    // birthday under DateView::kSetDateKey.
    if (dateChangeView_) {
        dateChangeView_->setHidden(false);
        return;
    }
    const std::string stored = UserManager::defaultManager()->brithday();
    // Written before DateView::create is called.
    NSUserDefaults::standardUserDefaults().setString(stored, DateView::kSetDateKey);
    XPLog("setDate: " + stored);
    dateChangeView_ = DateView::create(view()->frame());
    // Done sends the chosen day; a tap hides the overlay without sending.
    dateChangeView_->doneBack = weakBind(this, &UserInfoUpdateViewController::sendBrithday);
    dateChangeView_->tapBack = weakBind(this, [](UserInfoUpdateViewController& self) { self.hideDateView(); });
    view()->addSubview(dateChangeView_);
}

void UserInfoUpdateViewController::sendBrithday(const std::string& day) {
    auto request = UpdateMyInfoRequest::withBrithday(UserManager::defaultManager()->accessToken(),
                                                     CommonParamManager::defaultManager()->deviceId(), day);
    request->setSuccessCallBack(weakBind(this, [day](UserInfoUpdateViewController& self, const JSON& answer) {
        self.handleBrithdayAnswer(answer, day);
    }));
    // A failed request shows the message and hides the overlay.
    request->setFailureCallBack(weakBind(this, [](UserInfoUpdateViewController& self, const NSError&) {
        ScreenOverlays::showMessage(kChangeFailed);
        self.hideDateView();
    }));
    request->sendRequest();
}

void UserInfoUpdateViewController::handleBrithdayAnswer(const JSON& answer, const std::string& day) {
    // Like gender: a confirmed answer stores the day and refreshes the row from the stored value.
    if (confirmsChange(answer)) {
        auto user = UserManager::defaultManager();
        if (user->setBrithday(day)) ScreenOverlays::showMessage(kChanged);
        userBrithdayModel_->text = user->brithday();
        reloadRow(BrithdayRow);
    }
    // Hidden whether or not the answer confirmed the change; an unconfirmed answer shows no
    // message.
    hideDateView();
}

void UserInfoUpdateViewController::hideDateView() {
    // Hidden rather than removed, so the next showDateView reuses the same overlay.
    if (dateChangeView_) dateChangeView_->setHidden(true);
}
