/*
 * Edits the signed-in user's nickname. viewDidLoad builds a scroll view that holds one text field,
 * filled in from UserManager's name, and viewWillAppear focuses that field. done checks the
 * trimmed text, keeps it in nickName_, disables the bar button, covers the view and sends an
 * UpdateMyInfoRequest. The request answers through weakBind callbacks into handleAnswer or
 * handleFailure. Both handlers hide the loading view and end with endRequest, which clears
 * nickName_ and enables the button again.
 */
#include "Modules/My/UserNickNameModifyViewController.h"

#include "Common/AppNotifications.h"
#include "Common/CommonParamManager.h"
#include "Common/Request/UpdateMyInfoRequest.h"
#include "Common/Request/UpdateMyInfoResponse.h"
#include "Common/ScreenOverlays.h"
#include "Common/UserManager.h"
#include "Common/Views/CommonTextField.h"
#include "Common/Views/CustomLoadingView.h"
#include "Foundation/NSNotificationCenter.h"
#include "Foundation/StringHelpers.h"
#include "Foundation/WeakBind.h"
#include "UIKit/LayoutBuilder.h"
#include "UIKit/UIBarButtonItem.h"
#include "UIKit/UINavigationController.h"
#include "UIKit/UINavigationItem.h"
#include "UIKit/UIScrollView.h"

namespace {

// Margin on the field's leading, top and trailing edges, also taken twice off the view width at
// 50.
constexpr double kFieldInset = 20;
constexpr double kFieldHeight = 35;
// Toast shown when the trimmed text is empty.
const char* const kNameMissing = "请输入昵称";

}  // namespace

void UserNickNameModifyViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle("修改昵称");
    // The right bar button calls done through weakBind.
    navigationItem()->setRightBarButtonItem(UIBarButtonItem::itemWithTitle(
        "完成", UIBarButtonItemStyle::Plain,
        weakBind(this, [](UserNickNameModifyViewController& self, UIBarButtonItem&) { self.done(); })));

    // Starts with a zero frame; pinEdgesToSuperview at 46 gives it its size.
    scrollView_ = std::make_shared<UIScrollView>(CGRectZero);
    // Lets the scroll view be dragged even when its content fits, so the OnDrag dismissal at 39
    // can take effect.
    scrollView_->setAlwaysBounceVertical(true);
    view()->addSubview(scrollView_);
    scrollView_->setKeyboardDismissMode(UIScrollViewKeyboardDismissMode::OnDrag);

    nickNameTf_ = CommonTextField::newInstance();
    scrollView_->addSubview(nickNameTf_);
    nickNameTf_->setPlaceholder("昵称");
    nickNameTf_->setText(UserManager::defaultManager()->name());

    Layout::pinEdgesToSuperview(scrollView_);
    Layout::pinEdgeToSuperview(nickNameTf_, LayoutEdge::Leading, kFieldInset);
    Layout::pinEdgeToSuperview(nickNameTf_, LayoutEdge::Top, kFieldInset);
    Layout::pinEdgeToSuperview(nickNameTf_, LayoutEdge::Trailing, kFieldInset);
    // The width comes from the view's bounds at load time: a view 375 points wide gives a 335 by
    // 35 field, which does not follow later changes to the bounds.
    Layout::setDimensions(nickNameTf_, {view()->bounds().size.width - 2 * kFieldInset, kFieldHeight});
}

// The keyboard is up whenever the screen comes into view (the field takes it as it enters the window).
void UserNickNameModifyViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    nickNameTf_->becomeFirstResponder();
}

void UserNickNameModifyViewController::done() {
    // Text made only of spaces trims to empty. It is refused at 62 with nothing sent and the
    // button left enabled.
    const std::string name = trimWhitespace(nickNameTf_->text());
    if (name.empty()) {
        ScreenOverlays::showMessage(kNameMissing);
        return;
    }
    nickNameTf_->resignFirstResponder();
    // Kept until endRequest so that handleAnswer stores exactly the text that was sent, not what
    // the field holds later.
    nickName_ = name;
    // Disabled while the request runs, so a second tap cannot send a second request.
    if (auto item = navigationItem()->rightBarButtonItem()) item->setEnabled(false);
    CustomLoadingView::showLoadingViewAddToView(view(), true);
    // The access token and device id are read when the button is tapped.
    auto request = UpdateMyInfoRequest::withName(UserManager::defaultManager()->accessToken(),
                                                 CommonParamManager::defaultManager()->deviceId(), name);
    request->setSuccessCallBack(weakBind(this, &UserNickNameModifyViewController::handleAnswer));
    request->setFailureCallBack(weakBind(this, &UserNickNameModifyViewController::handleFailure));
    request->sendRequest();
}

void UserNickNameModifyViewController::handleAnswer(const JSON& answer) {
    CustomLoadingView::hideLoadingViewForView(view());
    // A refusal in the answer is shown and the screen stays open with the button enabled again, so
    // the person can retry.
    if (auto refusal = UpdateMyInfoResponse::refusalMessage(answer)) {
        ScreenOverlays::showMessage(*refusal);
    } else if (nickName_) {
        // A name that could not be stored is told by the store; the profile behind still shows the kept one.
        if (UserManager::defaultManager()->setName(*nickName_))
            NSNotificationCenter::defaultCenter().postNotificationName(
                AppNotifications::userNickNameChangeNotification());
        // Goes back after an accepted answer whether or not setName stored the name.
        if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
    }
    // Runs on every answer path, including after the pop.
    endRequest();
}

// The error itself is ignored: every transport failure gives the same retry toast.
void UserNickNameModifyViewController::handleFailure(const NSError&) {
    CustomLoadingView::hideLoadingViewForView(view());
    ScreenOverlays::showMessage("修改失败，请重试");
    endRequest();
}

// Ends any request: nickName_ becomes empty, so a late answer stores nothing and does not pop.
void UserNickNameModifyViewController::endRequest() {
    nickName_.reset();
    if (auto item = navigationItem()->rightBarButtonItem()) item->setEnabled(true);
}
