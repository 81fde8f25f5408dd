#include "Modules/My/ChangePwdViewController.h"

#include "Common/AppConst.h"
#include "Common/CommonParamManager.h"
#include "Common/Request/UpdatePasswordRequest.h"
#include "Common/Request/UpdatePasswordRequestResponse.h"
#include "Common/ScreenOverlays.h"
#include "Common/UserManager.h"
#include "Common/Views/CustomLoadingView.h"
#include "Foundation/WeakBind.h"
#include "Modules/My/ChangePwdViewManager.h"
#include "UIKit/UINavigationController.h"

void ChangePwdViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle("更改密码");
    viewsManager_ = ChangePwdViewManager::create(*this);
    viewsManager_->setDelegate(weakAs<ChangePwdViewController>());
    viewsManager_->buildViews();
}

void ChangePwdViewController::didClickOkButton(ChangePwdViewManager&, const std::string& originPwd,
                                               const std::string& newPwd) {
    CustomLoadingView::showLoadingViewAddToView(view(), true);
    auto request = std::make_shared<UpdatePasswordRequest>(UserManager::defaultManager()->accessToken(),
                                                           CommonParamManager::defaultManager()->deviceId(), originPwd,
                                                           newPwd);
    request->setSuccessCallBack(weakBind(this, &ChangePwdViewController::changeAnswered));
    request->setFailureCallBack(
        weakBind(this, [](ChangePwdViewController& self, const NSError&) { self.changeFailed(); }));
    request->sendRequest();
}

void ChangePwdViewController::changeAnswered(const JSON& answer) {
    CustomLoadingView::hideLoadingViewForView(view());
    UpdatePasswordRequestResponse response;
    if (!response.parseWithJsonObject(answer)) return ScreenOverlays::showMessage(AppConst::serverDataParseErrorString());
    if (!response.success.boolValue()) return ScreenOverlays::showMessage(AppConst::serverDataFailureString());
    if (!response.data.boolValue())
        return ScreenOverlays::showMessage(response.isOldPwdError() ? "旧密码错误" : "未知错误");
    ScreenOverlays::showMessage("修改成功");
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void ChangePwdViewController::changeFailed() {
    CustomLoadingView::hideLoadingViewForView(view());
    ScreenOverlays::showMessage(AppConst::networkFailureString());
}
