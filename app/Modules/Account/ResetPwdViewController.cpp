#include "Modules/Account/ResetPwdViewController.h"

#include "Common/AppConst.h"
#include "Common/LoadingBoxRequest.h"
#include "Common/Request/ResetPwdRequest.h"
#include "Common/Request/ResetPwdResponse.h"
#include "Common/Request/SendCaptchaResponse.h"
#include "Common/Request/SendVerificationCodeRequest.h"
#include "Common/ScreenOverlays.h"
#include "Foundation/WeakBind.h"
#include "Modules/Account/ResetPwdViewControllerViewManager.h"
#include "UIKit/UINavigationController.h"

namespace {

std::string refusalMessage(ResetPwdResponseErrorType type) {
    switch (type) {
        case ResetPwdResponseErrorType::VerificationError: return "验证码错误";
        case ResetPwdResponseErrorType::UserNotFound: return "用户不存在";
        case ResetPwdResponseErrorType::Unknown: break;
    }
    return "遇到未知错误，重设密码失败，请重试";
}

}  // namespace

ResetPwdViewController::~ResetPwdViewController() {
    if (viewsManager_) viewsManager_->stopTimer();
}

void ResetPwdViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle("忘记密码");
    viewsManager_ = ResetPwdViewControllerViewManager::create(*this);
    viewsManager_->setDelegate(weakAs<ResetPwdViewController>());
    viewsManager_->buildViews();
}

void ResetPwdViewController::sendVerificationCodeButtonClick(ResetPwdViewControllerViewManager& manager,
                                                             const std::string& phoneNumber) {
    manager.resignKeyboard();
    LoadingBoxRequest::send(
        *this, std::make_shared<SendVerificationCodeRequest>(phoneNumber, SendVerificationCodeType::resetPassword),
        weakBind(this, &ResetPwdViewController::handleCodeAnswer), {.failureMessage = "由于网络原因发送失败，请重试"});
}

void ResetPwdViewController::handleCodeAnswer(const JSON& answer) {
    SendCaptchaResponse response;
    if (!response.parseWithJsonObject(answer)) {
        ScreenOverlays::showMessage(AppConst::serverDataParseErrorString());
    } else if (response.success.boolValue() && response.data.boolValue()) {
        viewsManager_->startTimer();
        ScreenOverlays::showMessage("发送验证码成功，请注意查收");
    } else {
        ScreenOverlays::showMessage("发送验证码失败");
    }
}

void ResetPwdViewController::okButtonClick(ResetPwdViewControllerViewManager& manager, const std::string& phoneNumber,
                                           const std::string& captchaNumber, const std::string& pwd) {
    manager.resignKeyboard();
    LoadingBoxRequest::send(*this, std::make_shared<ResetPwdRequest>(phoneNumber, captchaNumber, pwd),
                            weakBind(this, &ResetPwdViewController::handleResetAnswer));
}

void ResetPwdViewController::handleResetAnswer(const JSON& answer) {
    ResetPwdResponse response;
    if (!response.parseWithJsonObject(answer)) {
        ScreenOverlays::showMessage(AppConst::serverDataParseErrorString());
    } else if (!response.success.boolValue()) {
        ScreenOverlays::showMessage(AppConst::serverDataFailureString());
    } else if (response.data.boolValue()) {
        ScreenOverlays::showMessage("重设密码成功");
        if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
    } else {
        ScreenOverlays::showMessage(refusalMessage(response.errorType()));
    }
}
