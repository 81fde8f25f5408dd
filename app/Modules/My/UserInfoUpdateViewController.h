#pragma once
#include <memory>
#include <string>

#include "Common/BaseViewController.h"
#include "Common/Request/UpdateMyFaceModel.h"
#include "Foundation/NSError.h"
#include "Foundation/NSJSONSerialization.h"
#include "UIKit/UIActionSheet.h"
#include "UIKit/UIImagePickerController.h"
#include "UIKit/UITableView.h"

class ChangeUserFaceCellModel;
class ChangeUserNickNameCellModel;
class DateView;

// "个人信息": the signed-in user's avatar, nickname, gender and birthday as the stored profile holds them.
// The avatar comes from the camera or the photo library, cropped, and is uploaded; the nickname opens its
// editor; the gender is chosen in a sheet and the birthday on the date overlay, each sent to the platform.
// A value is written into the stored profile, and shown, only once the platform confirmed it.
class UserInfoUpdateViewController : public BaseViewController,
                                     public UITableViewDataSource,
                                     public UITableViewDelegate,
                                     public UIImagePickerControllerDelegate,
                                     public UIActionSheetDelegate {
public:
    using UpdateMyFaceModel = ::UpdateMyFaceModel;

    enum Row : int64_t { FaceRow = 0, NicknameRow = 1, GenderRow = 2, BrithdayRow = 3, RowCount = 4 };

    UserInfoUpdateViewController() = default;
    ~UserInfoUpdateViewController() override;

    void viewDidLoad() override;

    int64_t numberOfRowsInSection(UITableView&, int64_t section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table, const NSIndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView& table, const NSIndexPath& indexPath) override;

    void showDateView();
    void selectPicture();
    void actionSheet_clickedButtonAtIndex(UIActionSheet& actionSheet, int64_t buttonIndex) override;
    void imagePickerController_didFinishPickingMediaWithInfo(UIImagePickerController& picker,
                                                             const UIImagePickerInfo& info) override;
    void imagePickerControllerDidCancel(UIImagePickerController& picker) override;

    std::shared_ptr<UITableView> tableView() const { return tableView_; }
    std::shared_ptr<UIImagePickerController> imagePicker() const { return imagePicker_.lock(); }
    std::shared_ptr<UIActionSheet> genderActionSheet() const { return genderActionSheet_; }
    std::shared_ptr<UIActionSheet> faceImgActionSheet() const { return faceImgActionSheet_; }
    std::shared_ptr<DateView> dateChangeView() const { return dateChangeView_; }

private:
    void handleNotif(const NSNotification& notification);
    void showGenderSheet();
    void pickPictureFrom(UIImagePickerControllerSourceType sourceType);
    void uploadFace(const std::shared_ptr<UIImage>& image);
    void handleFaceAnswer(const JSON& answer);
    void handleFaceFailure(const NSError& error);
    void chooseGender(int64_t buttonIndex);
    void handleGenderAnswer(const JSON& answer, const std::string& gender);
    void sendBrithday(const std::string& day);
    void handleBrithdayAnswer(const JSON& answer, const std::string& day);
    void hideDateView();
    void reloadRow(Row row);

    std::shared_ptr<UITableView> tableView_;
    std::shared_ptr<ChangeUserFaceCellModel> userFaceModel_;
    std::shared_ptr<ChangeUserNickNameCellModel> userNicknameModel_;
    std::shared_ptr<ChangeUserNickNameCellModel> userGenderModel_;
    std::shared_ptr<ChangeUserNickNameCellModel> userBrithdayModel_;
    std::weak_ptr<UIImagePickerController> imagePicker_;
    std::shared_ptr<UIActionSheet> genderActionSheet_;
    std::shared_ptr<UIActionSheet> faceImgActionSheet_;
    std::shared_ptr<DateView> dateChangeView_;
};
